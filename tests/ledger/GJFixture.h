#pragma once
// General-journal entries typed line by line through TboGJ, as the window
// types them, over the ledger fixture's customers and vendors and two tax
// items.

#include "LedgerFixture.h"

#include "ledger/GJBO.h"

#include <QProcess>

#include <cstdio>

namespace gjtest {

using namespace ledgertest;

// Tax items: 10 at 10 %, 11 at 7 %.
inline constexpr int kTax10 = 10;
inline constexpr int kTax7 = 11;

// One journal line as the user types it: account type and account, then the
// tax item and type, then the amount.
struct JL {
    int kind; // 0 GL account, 1 customer, 2 vendor
    int account;
    const char* debit = nullptr;
    const char* credit = nullptr;
    int tax = 0;
    const char* taxKind = nullptr;
};
inline JL GLDr(int account, const char* amount) {
    return {0, account, amount, nullptr};
}
inline JL GLCr(int account, const char* amount) {
    return {0, account, nullptr, amount};
}

inline void typeLine(TboGJ& gj, const JL& l) {
    DataSet& t = gj.tblLine;
    t.Append();
    t.FieldByName("AccountKind").setValue(l.kind);
    t.FieldByName(l.kind == 0   ? "GLAcctId"
                  : l.kind == 1 ? "CustAcctId"
                                : "VendAcctId")
        .setValue(l.account);
    if (l.tax)
        t.FieldByName("TaxId").setValue(l.tax);
    if (l.taxKind)
        t.FieldByName("TaxKind").setValue(l.taxKind);
    if (l.debit)
        t.FieldByName("Debit").setValue(MV(l.debit));
    if (l.credit)
        t.FieldByName("Credit").setValue(MV(l.credit));
    t.Post();
}

// A new entry with these lines in the buffer, not saved.
inline void typeEntry(TboGJ& gj, const std::vector<JL>& lines, int kind = 0,
                      const QString& description = "Journal") {
    gj.StartAppend();
    gj.Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
    gj.Table.FieldByName("Description").setValue(description);
    gj.Table.FieldByName("Kind").setValue(kind);
    for (const JL& l : lines)
        typeLine(gj, l);
}

class GJTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
                "values (10, 1, 6, 'Tax 10', 10, 'T')");
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
                "values (11, 1, 6, 'Tax 7', 7, 'T')");
        gj_ = std::make_unique<TboGJ>();
    }
    void TearDown() override {
        gj_.reset();
        LedgerTest::TearDown();
    }

    // Long runs: what they show does not depend on each commit reaching the
    // disk, so the test's copy of the data file drops forced writes (a commit
    // then costs no flush). The journal object is made afresh for the new
    // attachment.
    void dropForcedWrites() {
        gj_.reset();
        app_->CloseDataFile();
        QProcess gfix;
        gfix.start(QStringLiteral("gfix"),
                   {QStringLiteral("-write"), QStringLiteral("async"), file_});
        const bool ran = gfix.waitForFinished(30000) && gfix.exitCode() == 0;
        app_->OpenDataFile(file_);
        gj_ = std::make_unique<TboGJ>();
        if (!ran)
            std::fprintf(stderr, "gfix did not run; the test runs with forced writes\n");
    }

    // Saves a new entry and reloads it; returns its id.
    int postEntry(const std::vector<JL>& lines, int kind = 0) {
        typeEntry(*gj_, lines, kind);
        gj_->Save();
        const int id = gj_->Table.FieldByName("Id").asInteger();
        gj_->Load(id);
        return id;
    }
    int gjTransId(int id) {
        return scalar("select TransId from GJ where Id = :Id", {{"Id", id}}).toInt();
    }

    // The journal tables and counters as text, beside the ledger's.
    QString journalState() {
        QString out = everything();
        const char* const queries[] = {
            "select * from GJ order by Id",
            "select * from GJLine order by MasterId, LineNo_",
            "select * from Taxable order by SourceKind, SourceId, LineNo_",
            "select Doc, LastId from DocRef order by Doc",
        };
        for (const char* q : queries)
            for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), q)) {
                QStringList values;
                for (const QString& n : r.names()) {
                    const QVariant v = r.value(n);
                    values << (v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(4)
                                                                    : v.toString());
                }
                out += QString::fromLatin1(q) + ": " + values.join('|') + '\n';
            }
        return out;
    }

    std::unique_ptr<TboGJ> gj_;
};

} // namespace gjtest
