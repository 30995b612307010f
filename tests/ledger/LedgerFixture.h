/*
 * Gives the ledger tests a posting document backed by two test tables, TestPost and its
 * TestPostLine lines, and a fixture that creates those tables and a few sub-ledger accounts in a
 * fresh data file. A test calls post, replace, resave or remove on LedgerTest. Each of these fills
 * TboTestPost's header and line buffers and saves, and the save calls BuildPosting, which hands
 * every line to the shared TLedgerPosting. Dr and Cr build the Amount values those helpers take.
 * The balance, version, transIdOf and everything helpers read the results back with plain SQL.
 * SetUp runs the schema before it constructs the document, and TearDown destroys the document
 * before the base fixture tears down.
 */
#pragma once
// A small posting document over test tables, driven through TLedgerPosting
// exactly as the product's documents drive it, and a fixture with customers,
// vendors and items to post to.

#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "ledger/LedgerKinds.h"
#include "ledger/LedgerPosting.h"
#include "ledger/TransBO.h"
#include "util/Money.h"

#include <QDate>

#include <functional>

namespace ledgertest {

// SetUp runs these in order: the header and line tables, their unique index, then seed rows named
// 'TestPost' in LastId and DocRef. With these rows the saved documents get references such as
// TP-0001 and TP-0002, as LogTest expects.
inline const char* const kTestPostSchema[] = {
    "create table TestPost (Id integer not null primary key, Version integer not null, "
    "Ref varchar(20), Date_ timestamp, CreationDate timestamp, LastModifiedDate timestamp, "
    "Description varchar(100), TransId integer)",
    "create table TestPostLine (MasterId integer not null, LineNo_ smallint not null, "
    "Version integer, Pos smallint, AccountKind smallint, AccountId integer, "
    "SubAccountId integer, Grp smallint, Debit numeric(18,4), Credit numeric(18,4), "
    "primary key (MasterId, LineNo_))",
    // References are unique per kind of document, as in the product's tables.
    "create unique index TestPost_Ref on TestPost (Ref)",
    "insert into LastId (Name, LastId) values ('TestPost', 0)",
    "insert into DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix) "
    "values ('TestPost', 1, 'Test Posting', 0, 4, '0000', 'TP-', null)",
};

// Takes the parse result as present, so callers pass well-formed amount literals such as "7.5" or
// "100".
inline Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}
// The same amount wrapped in a QVariant for setValue on a Currency field, as the tests do when
// they edit Debit or Credit directly.
inline QVariant MV(const char* text) {
    return QVariant::fromValue(M(text));
}

// One amount of a test document: a debit or a credit on an account and
// sub-account (kind 0 general ledger, 1 customer, 2 vendor, 3 item).
struct Amount {
    int accountKind;
    int accountId;
    int subAccountId;
    Money debit;
    Money credit;
    // Goes to the line's Grp column and from there to AddLine's group argument; Dr and Cr always
    // set 1.
    int group = 1;
};
// Without an explicit kind, a non-zero sub-account makes a customer line (kind 1) and none makes a
// general ledger line (kind 0). So Dr(13, "100", 1) debits customer 1 on account 13, and Cr(19,
// "100") credits GL account 19. Pass kind 2 or 3 for vendors and items.
inline Amount Dr(int accountId, const char* amount, int sub = 0, int kind = -1) {
    return {kind >= 0 ? kind : (sub ? 1 : 0), accountId, sub, M(amount), Money(), 1};
}
// Mirror of Dr, with the amount on the credit side and an empty debit.
inline Amount Cr(int accountId, const char* amount, int sub = 0, int kind = -1) {
    return {kind >= 0 ? kind : (sub ? 1 : 0), accountId, sub, Money(), M(amount), 1};
}

class TboTestPost : public TCompositeBusinessObject {
public:
    // The column lists given to TableSql name the same columns as kTestPostSchema and the fields
    // added below; OpenBuffers comes last, once both field sets exist.
    TboTestPost()
        : TCompositeBusinessObject(QStringLiteral("TboTestPost")), Posting(*this),
          header_(TableSql::ForRecord("TestPost", {"Id", "Version", "Ref", "Date_", "CreationDate",
                                                   "LastModifiedDate", "Description", "TransId"})),
          lines_(TableSql::ForLines("TestPostLine",
                                    {"MasterId", "LineNo_", "Version", "Pos", "AccountKind",
                                     "AccountId", "SubAccountId", "Grp", "Debit", "Credit"})) {
        Table.AddField(FieldDef("Ref", FieldType::String, 20));
        Table.AddField(FieldDef("Date_", FieldType::DateTime).setRequired());
        Table.AddField(FieldDef("CreationDate", FieldType::DateTime));
        Table.AddField(FieldDef("LastModifiedDate", FieldType::DateTime));
        Table.AddField(FieldDef("Description", FieldType::String, 100));
        Table.AddField(FieldDef("TransId", FieldType::Integer));
        for (const char* f : {"MasterId", "AccountId", "SubAccountId"})
            tblLine.AddField(FieldDef(f, FieldType::Integer));
        for (const char* f : {"LineNo_", "Pos", "AccountKind", "Grp"})
            tblLine.AddField(FieldDef(f, FieldType::SmallInt));
        tblLine.AddField(FieldDef("Debit", FieldType::Currency));
        tblLine.AddField(FieldDef("Credit", FieldType::Currency));
        // The line buffer numbers LineNo_ and renumbers Pos itself, which is why fillLines sets
        // neither.
        SetDated(true);
        SetAutoRef(true);
        Lines.NumberLines = true;
        Lines.RenumberPositions = true;
        OpenBuffers();
    }

    TLedgerPosting Posting;
    // Passed as the group count to BeginSave; the Amount helpers only ever use group 1.
    int GroupCount = 2;
    std::function<void()> AfterValidate; // runs at the end of BuildPosting

    // Public: a test drives a save's steps inside a transaction it holds.
    using TCompositeBusinessObject::PrepareForPost;

protected:
    // Runs during a save. It opens the posting as a general journal entry with the header's date
    // and description, then adds each buffered line with its kind, account, group, amounts and
    // sub-account. What TLedgerPosting posts therefore comes only from tblLine.
    void BuildPosting() override {
        Posting.BeginSave(Table.FieldByName("Date_").value(),
                          Table.FieldByName("Description").asString(), SourceKind::GeneralJournal,
                          0, GroupCount);
        Lines.ForEachLine([this](DataSet& l) {
            Posting.Lines.AddLine(l.FieldByName("AccountKind").asInteger(),
                                  l.FieldByName("AccountId").asInteger(),
                                  l.FieldByName("Grp").asInteger(), {}, 0,
                                  l.FieldByName("Debit").value().value<Money>(),
                                  l.FieldByName("Credit").value().value<Money>(),
                                  l.FieldByName("SubAccountId").asInteger());
        });
        // Lets a test run a check once every line is in the posting, such as a credit-limit check
        // that must refuse the save.
        if (AfterValidate)
            AfterValidate();
    }

    // Loading, posting and deleting all go through the header and line TableSql pair built in the
    // constructor.
    void LoadRecord(int id) override { LoadWithLines(header_, lines_, id); }
    void DoPost() override { PostWithLines(header_, lines_); }
    void DeleteRecord() override { DeleteWithLines(header_, lines_); }

private:
    TableSql header_, lines_;
};

// Customers 1 to 3 under control account 13, vendors 1 and 2 under 15,
// items 1 and 2 under 14, all with zero balances.
class LedgerTest : public testsupport::DataFileTest {
protected:
    // Schema first, then three customers, two vendors and two items, all at balance 0, and only
    // then the document.
    void SetUp() override {
        DataFileTest::SetUp();
        for (const char* sql : kTestPostSchema)
            execSql(sql);
        for (int id = 1; id <= 3; ++id)
            execSql(
                "insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
                "TermsId, TaxAfterDisc) values (:Id, 1, :Name, 13, 0, 0, 2, 'F')",
                {{"Id", id}, {"Name", QString("Customer %1").arg(id)}});
        for (int id = 1; id <= 2; ++id)
            execSql(
                "insert into VendAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
                "TermsId, TaxAfterDisc) values (:Id, 1, :Name, 15, 0, 0, 2, 'F')",
                {{"Id", id}, {"Name", QString("Vendor %1").arg(id)}});
        for (int id = 1; id <= 2; ++id)
            execSql("insert into ItemAcct (Id, Version, Kind, Name, ControlAccountId, Balance) "
                    "values (:Id, 1, 2, :Name, 14, 0)",
                    {{"Id", id}, {"Name", QString("Item %1").arg(id)}});
        doc_ = std::make_unique<TboTestPost>();
    }
    // The document is destroyed before the base fixture tears the data file down.
    void TearDown() override {
        doc_.reset();
        DataFileTest::TearDown();
    }

    // Writes the preference as 'T' or 'F', then has the app reread its shared tables so that the
    // next save sees the change.
    void setAuditTrail(bool on) {
        execSql("update Preference set UseAuditTrail = :On where Id = 1", {{"On", on ? "T" : "F"}});
        dmApp->RefreshSharedTables();
    }

    // Appends one buffer line per amount. SubAccountId stays null when the amount has sub-account
    // 0. Debit and Credit are both always written, one of them as an empty Money.
    void fillLines(const std::vector<Amount>& amounts) {
        DataSet& t = doc_->tblLine;
        for (const Amount& a : amounts) {
            t.Append();
            t.FieldByName("AccountKind").setValue(a.accountKind);
            t.FieldByName("AccountId").setValue(a.accountId);
            if (a.subAccountId)
                t.FieldByName("SubAccountId").setValue(a.subAccountId);
            t.FieldByName("Grp").setValue(a.group);
            t.FieldByName("Debit").setValue(QVariant::fromValue(a.debit));
            t.FieldByName("Credit").setValue(QVariant::fromValue(a.credit));
            t.Post();
        }
    }

    // A new document with these amounts, saved and reloaded; returns its id.
    int post(const std::vector<Amount>& amounts, const QString& description = "Test posting",
             QDate date = QDate(2026, 3, 10)) {
        // Starts a new record, so the Id read after Save is the one the save assigned; the reload
        // leaves the document showing what was stored.
        TboTestPost& d = *doc_;
        d.StartAppend();
        d.Table.FieldByName("Date_").setValue(date);
        d.Table.FieldByName("Description").setValue(description);
        fillLines(amounts);
        d.Save();
        const int id = d.Table.FieldByName("Id").asInteger();
        d.Load(id);
        return id;
    }
    // Replaces all the amounts of a stored document and saves it.
    void replace(int id, const std::vector<Amount>& amounts) {
        TboTestPost& d = *doc_;
        d.Load(id);
        d.EnsureEditing();
        // Deletes from the first line until the buffer is empty, going through Lines so the
        // document's own line handling runs, then appends the new amounts.
        while (!d.tblLine.IsEmpty()) {
            d.tblLine.First();
            d.Lines.DeleteCurrent();
        }
        fillLines(amounts);
        d.Save();
        d.Load(id);
    }
    // Saves a stored document as it is.
    void resave(int id) {
        // Load, edit, then save with no change: this shows what a save does to an unchanged
        // document, for example whether it adds a version.
        doc_->Load(id);
        doc_->EnsureEditing();
        doc_->Save();
        doc_->Load(id);
    }
    void remove(int id) {
        doc_->Load(id);
        doc_->Delete();
    }
    // The stored link from a document to its ledger transaction.
    int transIdOf(int docId) {
        return scalar("select TransId from TestPost where Id = :Id", {{"Id", docId}}).toInt();
    }

    // The table name is formatted into the SQL, so only the fixed account tables are passed:
    // GLAcct, CustAcct, VendAcct and ItemAcct.
    Money balance(const QString& table, int id) {
        return scalar(QString("select Balance from %1 where Id = :Id").arg(table), {{"Id", id}})
            .value<Money>();
    }
    Money gl(int id) { return balance("GLAcct", id); }
    Money cust(int id) { return balance("CustAcct", id); }
    Money vend(int id) { return balance("VendAcct", id); }
    Money item(int id) { return balance("ItemAcct", id); }
    int version(const QString& table, int id) {
        return scalar(QString("select Version from %1 where Id = :Id").arg(table), {{"Id", id}})
            .toInt();
    }

    // Everything a save may write, as text, to show that a failure wrote nothing.
    QString everything() {
        // Tests compare two calls to this, before and after a refused save, so the text must cover
        // every table a save writes, each in a fixed order.
        QString out;
        const char* const queries[] = {
            "select Id, Version, Balance from GLAcct order by Id",
            "select Id, Seq, Level_ from GLAcctTree order by Id",
            "select Id, Version, Balance from CustAcct order by Id",
            "select Id, Version, Balance from VendAcct order by Id",
            "select Id, Version, Balance from ItemAcct order by Id",
            "select * from Trans order by Id",
            "select * from TransLine order by MasterId, LineNo_",
            "select * from TransHist order by Id, Version",
            "select * from TransLineHist order by MasterId, MasterVersion, LineNo_",
            "select * from AcctMonthTotal order by AccountId, FromDate",
            "select * from AcctDayTotal order by AccountId, Date_",
            "select * from TestPost order by Id",
            "select * from TestPostLine order by MasterId, LineNo_",
            "select * from LastId order by Name",
        };
        for (const char* q : queries)
            for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), q)) {
                QStringList values;
                for (const QString& n : r.names()) {
                    const QVariant v = r.value(n);
                    // Money values print at four decimals so that a change of 0.0001 shows; other
                    // values use QVariant's own text conversion.
                    values << (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>()
                                   ? v.value<Money>().toString(4)
                                   : v.toString());
                }
                // Each row is prefixed with the fourth space-separated word of its query and
                // carries its values joined by '|'.
                out += QString::fromLatin1(q).section(' ', 3, 3) + ": " + values.join('|') + '\n';
            }
        return out;
    }

    std::unique_ptr<TboTestPost> doc_;
};

using testsupport::messageOf;

} // namespace ledgertest
