// The chart as the account list shows it, and the transaction log: current,
// previous and deleted versions with their own lines, the date range, the
// presets and the way back to a source document.
#include "LedgerFixture.h"
#include "ScriptedPrompt.h"

#include "framework/Repository.h"
#include "ledger/GLAcctBO.h"
#include "ledger/GLAcctBOL.h"
#include "ledger/dmTrans.h"

namespace {

using namespace ledgertest;
using Preset = TdmTrans::TDatePreset;

// ---- the chart ----

class Chart : public testsupport::DataFileTest {
protected:
    // Installs a fresh context as the global dmContext, with factories for the GL account business
    // object and its list, both under the name 'GLAcct'.
    void SetUp() override {
        DataFileTest::SetUp();
        context_ = std::make_unique<TdmContext>();
        dmContext = context_.get();
        context_->BusinessObjects.Register("GLAcct", [] { return std::make_unique<TboGLAcct>(); });
        context_->BusinessObjectLists.Register("GLAcct",
                                               [] { return std::make_unique<TbolGLAcct>(); });
    }
    // The global is cleared only after the context it points to is destroyed.
    void TearDown() override {
        context_.reset();
        dmContext = nullptr;
        DataFileTest::TearDown();
    }
    // Acquired on first use and reused afterwards.
    TbolGLAcct& list() {
        if (!list_)
            list_ = context_->BusinessObjectLists.AcquireAs<TbolGLAcct>("GLAcct");
        return *list_;
    }
    // The list's current business object, taken as a GL account.
    TboGLAcct& account() { return *static_cast<TboGLAcct*>(list().BusinessObject); }
    // Fills a new account and saves it through the list, which is then positioned on the new row;
    // the id is read back after the save.
    int addAccount(const QString& name, int parentId, bool group = false) {
        TboGLAcct& a = account();
        a.StartAppend();
        a.Table.FieldByName("Name").setValue(name);
        if (group)
            a.Table.FieldByName("IsGroup").setValue("T");
        a.Table.FieldByName("ParentId").setValue(parentId);
        list().SaveAndLocate();
        return a.Table.FieldByName("Id").asInteger();
    }
    // "Name/level" of the rows, "*" marking groups, in list order.
    QStringList rows() {
        QStringList out;
        DataSet& q = list().Query;
        for (q.First(); !q.Eof(); q.Next())
            out << QString("%1%2/%3")
                       .arg(q.FieldByName("IsGroup").asString() == "T" ? "*" : "")
                       .arg(q.FieldByName("Name").asString())
                       .arg(q.FieldByName("Level_").asInteger());
        return out;
    }

    std::unique_ptr<TdmContext> context_;
    TbolGLAcct* list_ = nullptr;
    testsupport::ScriptedPrompt prompt_;
};

// First the chart the data file starts with, then the rows after two additions. Fixed Assets sits
// under Assets at the same position as Cash on Hand, and is listed first as the later sibling.
// Vehicles lands one level deeper.
TEST_F(Chart, TheListFollowsTheDisplayOrderAndItsRebuilds) {
    EXPECT_EQ(rows().mid(0, 7),
              (QStringList{"*Assets/1", "Cash on Hand/2", "Bank Account/2", "Accounts Receivable/2",
                           "Inventory/2", "*Liabilities/1", "Accounts Payable/2"}));

    // A new group first among the assets, with an account under it; the
    // later of two siblings at the same position comes first.
    const int fixed = addAccount("Fixed Assets", 1, true);
    addAccount("Vehicles", fixed);
    // SaveAndLocate left the list on the account just saved.
    EXPECT_EQ(list().Query.FieldByName("Name").asString(), "Vehicles");
    EXPECT_FALSE(list().CurrentIsGroup());
    EXPECT_EQ(list().Query.FieldByName("Balance").value().value<Money>(), Money());
    EXPECT_EQ(rows().mid(0, 4),
              (QStringList{"*Assets/1", "*Fixed Assets/2", "Vehicles/3", "Cash on Hand/2"}));
}

TEST_F(Chart, TheParentListOffersGroupsByTheAccountsKind) {
    const int equityGroup = addAccount("Reserves", 3, true);
    const int assetGroup = addAccount("Current Assets", 1, true);
    struct Case {
        const char* what;
        int accountId; // 0: a new posting account
        int parentId;
        int parentKind;
        bool offered;
    };
    const Case cases[] = {
        {"a new posting account goes anywhere", 0, 3, 2, true},
        {"a stored group stays with its side", assetGroup, 2, 1, false},
        {"a stored group may move among asset groups", assetGroup, 1, 0, true},
        {"a group is never its own parent", assetGroup, assetGroup, 0, false},
        {"a customer control account stays under assets", 13, 2, 1, false},
        {"a customer control account may move among assets", 13, assetGroup, 0, true},
        {"a vendor control account stays under liabilities", 15, 2, 1, true},
        {"a plain stored account follows any parent", 27, equityGroup, 2, true},
    };
    // parentKind is the kind of the proposed parent. Each case starts from the stored account, or
    // a new one when accountId is 0, and is reverted afterwards so it does not affect the next
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.accountId)
            list().LocateAndLoad({"Id"}, {c.accountId});
        else
            list().NewCurrent();
        EXPECT_EQ(account().ParentOffered(c.parentId, c.parentKind), c.offered);
        list().RevertCurrent();
    }
}

// ---- the transaction log ----

class Log : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        dm_ = std::make_unique<TdmTrans>();
    }
    void TearDown() override {
        dm_.reset();
        LedgerTest::TearDown();
    }
    // Sets both dates and the current-only switch, then reruns the query.
    void show(QDate from, QDate to, bool currentOnly) {
        dm_->SetFromDate(from);
        dm_->SetToDate(to);
        dm_->SetShowCurrentOnly(currentOnly);
        dm_->Refresh();
    }
    // "Id:Version:Status:Src Type:Src Ref" of the rows shown.
    QStringList versions() {
        QStringList out;
        DataSet& t = dm_->qryTrans;
        for (t.First(); !t.Eof(); t.Next())
            out << QString("%1:%2:%3:%4:%5")
                       .arg(t.FieldByName("Id").asInteger())
                       .arg(t.FieldByName("Version").asInteger())
                       .arg(t.FieldByName("Status").asString(), t.FieldByName("SrcType").asString(),
                            t.FieldByName("SourceRef").asString());
        return out;
    }
    // "Account|Sub Account|Debit|Credit|Remark" of the selected version's lines.
    QStringList lines() {
        QStringList out;
        DataSet& l = dm_->qryTransLine;
        // Rows are visited by position from 1 to RecordCount. An empty Debit or Credit prints as
        // an empty field, so a credit line reads "Sales|||90.00|".
        for (int i = 1; i <= l.RecordCount(); ++i) {
            l.MoveTo(i);
            auto amount = [&](const char* f) {
                return l.FieldByName(f).isNull()
                           ? QString()
                           : l.FieldByName(f).value().value<Money>().toString();
            };
            out << QStringList{l.FieldByName("Account").asString(),
                               l.FieldByName("SubAccount").asString(), amount("Debit"),
                               amount("Credit"), l.FieldByName("Remark").asString()}
                       .join('|');
        }
        return out;
    }
    // Fails the test at once when that Id and Version are not among the rows shown.
    void select(int id, int version) {
        ASSERT_TRUE(dm_->qryTrans.Locate(QStringList{"Id", "Version"}, QVariantList{id, version}));
    }

    std::unique_ptr<TdmTrans> dm_;
};

const QDate kDay(2026, 3, 10); // the date of every test posting

// With the audit trail on, replacing the lines makes the transaction version 2 and keeps version 1
// as Previous. Deleting adds a version 2 marked Deleted over a Previous version 1.
TEST_F(Log, AnEditAndADeleteShowAsPreviousAndDeletedVersionsWithTheirOwnLines) {
    setAuditTrail(true);
    const int kept = post({Dr(13, "100", 1), Cr(19, "100")}, "Kept");
    replace(kept, {Dr(13, "90", 1), Cr(19, "90")});
    const int gone = post({Dr(27, "40"), Cr(11, "40")}, "Gone");
    const int keptTrans = transIdOf(kept), goneTrans = transIdOf(gone);
    remove(gone);

    show(kDay, kDay, false);
    EXPECT_EQ(versions(),
              (QStringList{QString("%1:2:Current:General Journal:TP-0001").arg(keptTrans),
                           QString("%1:1:Previous:General Journal:TP-0001").arg(keptTrans),
                           QString("%1:2:Deleted:General Journal:TP-0002").arg(goneTrans),
                           QString("%1:1:Previous:General Journal:TP-0002").arg(goneTrans)}));

    select(keptTrans, 2);
    EXPECT_EQ(lines(), (QStringList{"Sales|||90.00|", "Accounts Receivable|Customer 1|90.00||"}));
    select(keptTrans, 1);
    EXPECT_EQ(lines(), (QStringList{"Sales|||100.00|", "Accounts Receivable|Customer 1|100.00||"}));
    select(goneTrans, 2); // the deletion marker carries the lines that went
    EXPECT_EQ(lines().size(), 2);

    // The switch takes effect without a Refresh call, and the line query moves with the selection.
    dm_->SetShowCurrentOnly(true);
    EXPECT_EQ(versions(),
              QStringList{QString("%1:2:Current:General Journal:TP-0001").arg(keptTrans)});
    EXPECT_EQ(lines().size(), 2); // the lines follow the row now selected
}

// With the trail off, the edit leaves only version 2, and the deleted document leaves no row at
// all.
TEST_F(Log, WithoutTheAuditTrailOnlyCurrentTransactionsAreThere) {
    setAuditTrail(false);
    const int doc = post({Dr(13, "100", 1), Cr(19, "100")});
    replace(doc, {Dr(13, "90", 1), Cr(19, "90")});
    remove(post({Dr(27, "40"), Cr(11, "40")}));
    show(kDay, kDay, false);
    EXPECT_EQ(versions(),
              QStringList{QString("%1:2:Current:General Journal:TP-0001").arg(transIdOf(doc))});
}

// The transaction is moved to the last second of kDay. A range ending on kDay still holds it and
// one ending the day before does not, so both ends compare by whole days.
TEST_F(Log, TheRangeTakesBothDaysWhole) {
    post({Dr(27, "40"), Cr(11, "40")});
    execSql("update Trans set Date_ = :D", {{"D", QDateTime(kDay, QTime(23, 59, 59))}});
    struct Case {
        QDate from, to;
        int rows;
    };
    const Case cases[] = {
        {kDay, kDay, 1},
        {kDay.addDays(-30), kDay, 1},
        {kDay, kDay.addDays(1), 1},
        {kDay.addDays(-1), kDay.addDays(-1), 0},
        {kDay.addDays(1), kDay.addDays(5), 0},
    };
    for (const Case& c : cases) {
        show(c.from, c.to, true);
        EXPECT_EQ(dm_->qryTrans.RecordCount(), c.rows)
            << c.from.toString() << ".." << c.to.toString();
    }
}

// 40000 is past 32767, the top of a signed 16-bit integer. The line query must still return both
// lines with their full numbers.
TEST_F(Log, LineNumbersPastTheSmallIntegerRangeShow) {
    // Line numbers go on across the versions of a long-lived transaction.
    const int trans = transIdOf(post({Dr(27, "40"), Cr(11, "40")}));
    execSql("update TransLine set LineNo_ = LineNo_ + 40000 where MasterId = :Id", {{"Id", trans}});
    show(kDay, kDay, true);
    EXPECT_EQ(lines().size(), 2);
    dm_->qryTransLine.First();
    EXPECT_GT(dm_->qryTransLine.FieldByName("LineNo_").asInteger(), 40000);
}

// Payment method 2 and reference 000123 are set on the cash line; its remark shows the method's
// name followed by the reference.
TEST_F(Log, RemarkIsThePaymentMethodAndTheReference) {
    const int trans = transIdOf(post({Dr(27, "40"), Cr(11, "40")}));
    execSql("update TransLine set PmtMethodId = 2, PmtRef = '000123' "
            "where MasterId = :Id and AccountId = 11",
            {{"Id", trans}});
    show(kDay, kDay, true);
    EXPECT_TRUE(lines().contains("Cash on Hand|||40.00|Cheque 000123")) << lines().join('\n');
}

TEST_F(Log, PresetsEndTodayAndADateTypedByHandIsCustom) {
    struct Case {
        Preset preset;
        QDate today, from;
    };
    // Each preset ends on the given today. Previous month to date from 15 January starts on 1
    // December of the year before.
    const Case cases[] = {
        {Preset::Today, QDate(2026, 3, 10), QDate(2026, 3, 10)},
        {Preset::MonthToDate, QDate(2026, 3, 10), QDate(2026, 3, 1)},
        {Preset::PreviousMonthToDate, QDate(2026, 3, 10), QDate(2026, 2, 1)},
        {Preset::PreviousMonthToDate, QDate(2026, 1, 15), QDate(2025, 12, 1)},
        {Preset::YearToDate, QDate(2026, 3, 10), QDate(2026, 1, 1)},
        {Preset::PreviousYearToDate, QDate(2026, 3, 10), QDate(2025, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TdmTrans::PresetNames().at(int(c.preset)));
        dm_->SetPreset(c.preset, c.today);
        EXPECT_EQ(dm_->FromDate(), c.from);
        EXPECT_EQ(dm_->ToDate(), c.today);
        EXPECT_EQ(dm_->Preset(), c.preset);
    }
    // Typing an end date switches the preset to Custom and keeps the start date the last preset
    // set, 1 January 2025.
    dm_->SetToDate(QDate(2026, 4, 1));
    EXPECT_EQ(dm_->Preset(), Preset::Custom);
    EXPECT_EQ(dm_->FromDate(), QDate(2025, 1, 1));

    // Opening resets the preset to Today and the view to current versions only.
    dm_->Open(kDay);
    EXPECT_EQ(dm_->Preset(), Preset::Today);
    EXPECT_TRUE(dm_->ShowCurrentOnly());
    EXPECT_EQ(dm_->FromDate(), kDay);
}

// After a re-save with the trail on, version 2 is current and leads back to the document by item
// name and id. Version 1 raises an error. A range with no rows gives no document.
TEST_F(Log, OnlyACurrentVersionLeadsToItsSourceDocument) {
    setAuditTrail(true);
    const int doc = post({Dr(27, "40"), Cr(11, "40")});
    resave(doc);
    show(kDay, kDay, false);
    const int trans = transIdOf(doc);

    select(trans, 2);
    const auto source = dm_->SourceDocument();
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->ItemName, "GJ");
    EXPECT_EQ(source->Id, doc);

    select(trans, 1);
    EXPECT_EQ(messageOf([&] { dm_->SourceDocument(); }),
              "No source document for previous and deleted transactions!");

    show(kDay.addDays(1), kDay.addDays(1), false);
    EXPECT_FALSE(dm_->SourceDocument().has_value());
}

TEST_F(Log, OpeningNeedsTheViewRightOnTheLog) {
    // The rights function is asked per item. Denying only "Trans" is enough to refuse Open, and
    // clearing the function lets Open succeed.
    dmApp->SetRightsFunction([](const QString& item, int) { return item != "Trans"; });
    EXPECT_EQ(messageOf([&] { dm_->Open(); }), "View right required!");
    dmApp->SetRightsFunction(nullptr);
    EXPECT_EQ(messageOf([&] { dm_->Open(); }), "(no error)");
}

} // namespace
