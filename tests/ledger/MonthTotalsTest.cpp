// The monthly and daily totals of the GL accounts: kept exact by every save,
// replace, move to another day or month and delete, in the save's
// transaction; exact when two workstations create the same month's row at
// once; built for a data file that predates them; and checked by the
// verifier.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"
#include "ledger/MonthTotals.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace ledgertest;

using MonthTotals = LedgerTest;

// Every totals row as "account month debit credit", in key order.
QString totals() {
    // Rows are ordered by account, then month, with amounts at two decimals, as the expected
    // strings show.
    QStringList out;
    for (const db::Row& r : db::selectRows(
             dmApp->Db(), dmApp->Tr(),
             "select AccountId, FromDate, Debit, Credit from AcctMonthTotal order by 1, 2"))
        out << QString("%1 %2 %3 %4")
                   .arg(r.value(u"AccountId").toInt())
                   .arg(r.value(u"FromDate").toDateTime().date().toString("yyyy-MM"),
                        r.value(u"Debit").value<Money>().toString(),
                        r.value(u"Credit").value<Money>().toString());
    return out.join("; ");
}

// One account's daily totals as "day debit credit", by day.
QString daysOf(int accountId) {
    // Prints one account's daily rows as month-day with debit and credit, ordered by date.
    QStringList out;
    for (const db::Row& r :
         db::selectRows(dmApp->Db(), dmApp->Tr(),
                        "select Date_, Debit, Credit from AcctDayTotal where AccountId = :A "
                        "order by Date_",
                        {{"A", accountId}}))
        out << QString("%1 %2 %3")
                   .arg(r.value(u"Date_").toDateTime().date().toString("MM-dd"),
                        r.value(u"Debit").value<Money>().toString(),
                        r.value(u"Credit").value<Money>().toString());
    return out.join("; ");
}

// Changes only the header date; the lines stay as stored.
void redate(TboTestPost& doc, int id, QDate date) {
    doc.Load(id);
    doc.EnsureEditing();
    doc.Table.FieldByName("Date_").setValue(date);
    doc.Save();
    doc.Load(id);
}

// Three documents are posted, then six changes are each checked against every month row, some day
// rows and the verifier. After posting, account 19 has January credits of 140: 100 from a and 40
// from b.
TEST_F(MonthTotals, FollowEverySaveReplaceMoveAndDelete) {
    const int a = post({Dr(13, "100", 1), Cr(19, "100")}, "a", {2026, 1, 31});
    const int b = post({Dr(12, "40"), Cr(19, "40")}, "b", {2026, 1, 5});
    post({Dr(29, "7.5"), Cr(12, "7.5")}, "c", {2026, 2, 1});
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* expected;
        const char* daysOf13 = nullptr; // when given: account 13's daily totals
    } steps[] = {
        {"posted", [] {},
         "12 2026-01 40.00 0.00; 12 2026-02 0.00 7.50; 13 2026-01 100.00 0.00; "
         "19 2026-01 0.00 140.00; 29 2026-02 7.50 0.00"},
        {"an unchanged re-save", [&] { resave(a); },
         "12 2026-01 40.00 0.00; 12 2026-02 0.00 7.50; 13 2026-01 100.00 0.00; "
         "19 2026-01 0.00 140.00; 29 2026-02 7.50 0.00"},
        {"a replacement in the same month: the old lines come off, the new go on",
         [&] {
             // b's credit of 40 on 19 becomes 50 plus 5 on 16. Account 19's January credits go
             // from 140 to 150, and 12's debit goes from 40 to 55.
             replace(b, {Dr(12, "55"), Cr(19, "50"), Cr(16, "5")});
         },
         "12 2026-01 55.00 0.00; 12 2026-02 0.00 7.50; 13 2026-01 100.00 0.00; "
         "16 2026-01 0.00 5.00; 19 2026-01 0.00 150.00; 29 2026-02 7.50 0.00"},
        {"moved to February: no balance changes, both months do",
         [&] {
             // Moving a leaves its January rows at zero rather than removing them; 19 then has 50
             // in January and 100 in February.
             redate(*doc_, a, {2026, 2, 28});
         },
         "12 2026-01 55.00 0.00; 12 2026-02 0.00 7.50; 13 2026-01 0.00 0.00; "
         "13 2026-02 100.00 0.00; 16 2026-01 0.00 5.00; 19 2026-01 0.00 50.00; "
         "19 2026-02 0.00 100.00; 29 2026-02 7.50 0.00",
         "01-31 0.00 0.00; 02-28 100.00 0.00"},
        {"moved inside February: the months stay, the days change",
         [&] {
             // The month rows stay unchanged. Account 13 keeps zero day rows for 31 January and 28
             // February and gains one for 3 February.
             redate(*doc_, a, {2026, 2, 3});
         },
         "12 2026-01 55.00 0.00; 12 2026-02 0.00 7.50; 13 2026-01 0.00 0.00; "
         "13 2026-02 100.00 0.00; 16 2026-01 0.00 5.00; 19 2026-01 0.00 50.00; "
         "19 2026-02 0.00 100.00; 29 2026-02 7.50 0.00",
         "01-31 0.00 0.00; 02-03 100.00 0.00; 02-28 0.00 0.00"},
        {"moved across the year and changed in the same save",
         [&] {
             // The date and two amounts change in one save. b's first line, the debit on 12,
             // becomes 60, and its second, the credit on 19, becomes 55. All of b's January
             // figures drop to zero, and December 2025 gets the new ones.
             doc_->Load(b);
             doc_->EnsureEditing();
             doc_->Table.FieldByName("Date_").setValue(QDate(2025, 12, 31));
             doc_->tblLine.First();
             doc_->tblLine.Edit();
             doc_->tblLine.FieldByName("Debit").setValue(MV("60"));
             doc_->tblLine.Post();
             doc_->tblLine.Next();
             doc_->tblLine.Edit();
             doc_->tblLine.FieldByName("Credit").setValue(MV("55"));
             doc_->tblLine.Post();
             doc_->Save();
         },
         "12 2025-12 60.00 0.00; 12 2026-01 0.00 0.00; 12 2026-02 0.00 7.50; "
         "13 2026-01 0.00 0.00; 13 2026-02 100.00 0.00; 16 2025-12 0.00 5.00; "
         "16 2026-01 0.00 0.00; 19 2025-12 0.00 55.00; 19 2026-01 0.00 0.00; "
         "19 2026-02 0.00 100.00; 29 2026-02 7.50 0.00"},
        {"deleted", [&] { remove(a); },
         "12 2025-12 60.00 0.00; 12 2026-01 0.00 0.00; 12 2026-02 0.00 7.50; "
         "13 2026-01 0.00 0.00; 13 2026-02 0.00 0.00; 16 2025-12 0.00 5.00; "
         "16 2026-01 0.00 0.00; 19 2025-12 0.00 55.00; 19 2026-01 0.00 0.00; "
         "19 2026-02 0.00 0.00; 29 2026-02 7.50 0.00"},
    };
    // Each step runs on top of the ones before, so each expected string includes every earlier
    // change.
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(totals(), s.expected) << s.what;
        if (s.daysOf13) {
            EXPECT_EQ(daysOf(13), s.daysOf13) << s.what;
        }
        // The verifier recomputes the totals from the lines after every step, not only at the end.
        EXPECT_EQ(TLedgerVerifier().CheckMonthTotals(), QStringList()) << s.what;
    }
}

TEST_F(MonthTotals, ARefusedSaveLeavesThemAsTheyWere) {
    const int a = post({Dr(13, "100", 1), Cr(19, "100")}, "a", {2026, 1, 31});
    const QString before = totals();
    // Moved to April and raised above the customer's credit limit (0): the
    // balance change refuses it after the lines went out.
    doc_->Load(a);
    doc_->EnsureEditing();
    doc_->Table.FieldByName("Date_").setValue(QDate(2026, 4, 1));
    doc_->tblLine.First();
    // The first line's Debit and the second line's Credit both become 300, so the document stays
    // balanced.
    for (const char* side : {"Debit", "Credit"}) {
        doc_->tblLine.Edit();
        doc_->tblLine.FieldByName(side).setValue(MV("300"));
        doc_->tblLine.Post();
        doc_->tblLine.Next();
    }
    // Set only now, so the hook runs inside this save's BuildPosting, after every line is in the
    // posting.
    doc_->AfterValidate = [&] { doc_->Posting.CheckCreditOf(1); };
    EXPECT_NE(messageOf([&] { doc_->Save(); }), "(no error)");
    // The totals and a clean verifier show that the month and day changes were undone along with
    // the refused save.
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(TLedgerVerifier().Run(), QStringList());
}

// Documents written without balance changes (as opening entries are) leave
// nothing but the month's rows to order two saves: both insert the rows that
// are not there yet, the second waits for the first and then adds to them.
TEST_F(MonthTotals, TwoWorkstationsCreatingTheSameMonthLeaveExactTotals) {
    // Two more app instances open the same data file as two workstations. Restore puts the
    // fixture's app back as dmApp however the test ends.
    TdmApp a(testsupport::binDir()), b(testsupport::binDir());
    struct Restore {
        TdmApp* app;
        ~Restore() { dmApp = app; }
    } restore{app_.get()};
    a.OpenDataFile(file_);
    b.OpenDataFile(file_);
    // Each document is created while its own app is dmApp.
    dmApp = &a;
    auto docA = std::make_unique<TboTestPost>();
    dmApp = &b;
    auto docB = std::make_unique<TboTestPost>();
    auto fill = [](TboTestPost& doc, QDate date, const char* amount) {
        doc.Posting.SetSkipBalanceUpdate(true);
        doc.StartAppend();
        doc.Table.FieldByName("Date_").setValue(date);
        for (bool debit : {true, false}) {
            doc.tblLine.Append();
            doc.tblLine.FieldByName("AccountKind").setValue(0);
            doc.tblLine.FieldByName("AccountId").setValue(debit ? 29 : 12);
            doc.tblLine.FieldByName("Grp").setValue(1);
            doc.tblLine.FieldByName(debit ? "Debit" : "Credit").setValue(MV(amount));
            doc.tblLine.Post();
        }
    };
    // The leader alternates by month, so each app both waits and is waited on.
    for (int month = 1; month <= 4; ++month) {
        const bool aLeads = month % 2 == 1;
        TdmApp& leader = aLeads ? a : b;
        TdmApp& follower = aLeads ? b : a;
        const QDate date(2026, month, 10);
        dmApp = &leader;
        fill(aLeads ? *docA : *docB, date, "1.25");
        (aLeads ? *docA : *docB).ValidateForSave();
        // The leader saves inside a transaction it keeps open, so its new month rows stay
        // uncommitted until the thread commits.
        leader.StartTrans();
        (aLeads ? *docA : *docB).PrepareForPost();
        (aLeads ? *docA : *docB).Save(false); // holds the new row, uncommitted

        std::atomic<bool> leaderCommitting{false};
        // Commits after 50 ms and raises the flag just before. A follower save that returned
        // without waiting would leave the flag false.
        std::thread committer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            leaderCommitting = true;
            leader.CommitTrans();
        });
        dmApp = &follower;
        // Destroying a joinable std::thread calls std::terminate, so the thread is joined before
        // any exception leaves.
        try {
            fill(aLeads ? *docB : *docA, date, "2.5");
            (aLeads ? *docB : *docA).Save();
        } catch (...) {
            committer.join();
            throw;
        }
        committer.join();
        EXPECT_TRUE(leaderCommitting) << "month " << month << ": the follower did not wait";
    }
    docA.reset();
    docB.reset();
    dmApp = app_.get();
    a.CloseDataFile();
    b.CloseDataFile();
    // Each month, each account has 1.25 from one app and 2.5 from the other, 3.75 in all: debits
    // on 29 and credits on 12.
    EXPECT_EQ(totals(), "12 2026-01 0.00 3.75; 12 2026-02 0.00 3.75; 12 2026-03 0.00 3.75; "
                        "12 2026-04 0.00 3.75; 29 2026-01 3.75 0.00; 29 2026-02 3.75 0.00; "
                        "29 2026-03 3.75 0.00; 29 2026-04 3.75 0.00");
    EXPECT_EQ(TLedgerVerifier().CheckMonthTotals(), QStringList());
}

// The rows of a save go in blocks of 8 or 32: short, exact and over-full
// blocks, first inserting the rows, then adding to them.
TEST_F(MonthTotals, EveryRowOfASaveIsAddedOnceWhateverBlockItFallsIn) {
    StatementCache sql;
    for (const int n : {1, 8, 9, 41}) {
        SCOPED_TRACE(n);
        // Each n uses its own account range starting at 1000 n, so the sums below count only its
        // rows.
        const int first = 1000 * n;
        TMonthTotals::TChanges changes;
        // Each account gets a May debit on day 1, 2 or 3 and a June 30 credit.
        for (int i = 0; i < n; ++i) {
            TMonthTotals::Add(changes, first + i, QDate(2026, 5, 1 + i % 3), *Money::parse(u"1.25"), Money());
            TMonthTotals::Add(changes, first + i, QDate(2026, 6, 30), Money(), *Money::parse(u"2"));
        }
        // The first round inserts the rows, and the second adds to the same keys.
        for (int round = 0; round < 2; ++round) {
            dmApp->StartTrans();
            TMonthTotals::Write(changes, sql, dmApp->Tr());
            dmApp->CommitTrans();
        }
        const auto sums = [&](const char* table) {
            return testsupport::dumpRows(QString("select count(*), sum(Debit) as D, sum(Credit) as C "
                                                 "from %1 where AccountId between %2 and %3")
                                             .arg(table)
                                             .arg(first)
                                             .arg(first + n - 1));
        };
        // Each account: May 1.25 and June 2.00, twice; a row a month and a day.
        const QString expected = QString("%1|%2|%3\n")
                                     .arg(2 * n)
                                     .arg(QString::number(2.5 * n, 'f', 4))
                                     .arg(QString::number(4.0 * n, 'f', 4));
        // For n = 9 this expects 18 rows, debits 22.5000 and credits 36.0000. The day table holds
        // the same figures, with one May day and one June day per account.
        EXPECT_EQ(sums("AcctMonthTotal"), expected);
        EXPECT_EQ(sums("AcctDayTotal"), expected);
    }
}

// After three postings, the data file is closed, stripped of the totals in two ways, and reopened.
// Each reopening must restore the same month and day rows and both indexes.
TEST_F(MonthTotals, ADataFileWithoutThemGetsThemAtItsNextOpening) {
    post({Dr(13, "100", 1), Cr(19, "100")}, "a", {2026, 1, 31});
    post({Dr(12, "40"), Cr(19, "40")}, "b", {2026, 3, 5});
    post({Dr(12, "2"), Cr(19, "2")}, "c", {2026, 3, 5});
    const QString kept = totals();
    const QString keptDays = daysOf(19);
    ASSERT_EQ(keptDays, "01-31 0.00 100.00; 03-05 0.00 42.00");
    // As files made by earlier builds: one kept the monthly totals only, an
    // older one had neither table nor the index by kind.
    const std::vector<const char*> drops[] = {
        {"drop table AcctDayTotal"},
        {"drop table AcctDayTotal", "drop table AcctMonthTotal", "drop index Trans_Kind_Date_"},
    };
    for (const auto& drop : drops) {
        // The document is destroyed before the data file closes, and a new one is made after
        // reopening.
        doc_.reset();
        app_->CloseDataFile();
        {
            db::Database db;
            db.attach(file_, {}, {});
            // Each statement runs and commits in its own transaction on a separate connection.
            for (const char* sql : drop) {
                db::Transaction tr(db);
                tr.start();
                db::exec(db, tr, sql);
                tr.commit();
            }
            db.detach();
        }
        app_->OpenDataFile(file_);
        doc_ = std::make_unique<TboTestPost>();
        EXPECT_EQ(totals(), kept) << drop.size();
        EXPECT_EQ(daysOf(19), keptDays) << drop.size();
        // Names are given in upper case, the form rdb$indices holds for unquoted names.
        EXPECT_EQ(scalar("select count(*) from rdb$indices where rdb$index_name in "
                         "('TRANS_KIND_DATE_', 'ACCTDAYTOTAL_DATE_')")
                      .toInt(),
                  2);
    }
    // A later save, then the full verifier run against the rebuilt tables.
    post({Dr(12, "1"), Cr(19, "1")}, "d", {2026, 3, 6});
    EXPECT_EQ(TLedgerVerifier().Run(), QStringList());
}

TEST_F(MonthTotals, TheVerifierNamesAMonthOrADayThatDisagreesWithItsLines) {
    post({Dr(13, "100", 1), Cr(19, "100")}, "a", {2026, 1, 31});
    struct Case {
        const char* breakSql;
        const char* repairSql;
        const char* problem;
    } cases[] = {
        {"update AcctMonthTotal set Credit = Credit + 0.0001 where AccountId = 19",
         "update AcctMonthTotal set Credit = Credit - 0.0001 where AccountId = 19",
         "Monthly totals of GL account 19 for 2026-01 are debits 0.00, credits 100.0001; its "
         "lines add up to debits 0.00, credits 100.00"},
        {"delete from AcctMonthTotal where AccountId = 13",
         "insert into AcctMonthTotal (AccountId, FromDate, Debit, Credit) "
         "values (13, '2026-01-01', 100, 0)",
         "Monthly totals of GL account 13 for 2026-01 are debits 0.00, credits 0.00; its lines "
         "add up to debits 100.00, credits 0.00"},
        {"insert into AcctMonthTotal (AccountId, FromDate, Debit, Credit) "
         "values (12, '2026-05-01', 3, 0)",
         "delete from AcctMonthTotal where AccountId = 12",
         "Monthly totals of GL account 12 for 2026-05 are debits 3.00, credits 0.00; its lines "
         "add up to debits 0.00, credits 0.00"},
        {"update AcctDayTotal set Debit = Debit + 0.0001 where AccountId = 13",
         "update AcctDayTotal set Debit = Debit - 0.0001 where AccountId = 13",
         "Daily totals of GL account 13 for 2026-01-31 are debits 100.0001, credits 0.00; its "
         "lines add up to debits 100.00, credits 0.00"},
        {"delete from AcctDayTotal where AccountId = 19",
         "insert into AcctDayTotal (AccountId, Date_, Debit, Credit) "
         "values (19, '2026-01-31', 0, 100)",
         "Daily totals of GL account 19 for 2026-01-31 are debits 0.00, credits 0.00; its lines "
         "add up to debits 0.00, credits 100.00"},
        {"insert into AcctDayTotal (AccountId, Date_, Debit, Credit) "
         "values (19, '2026-01-30', 0, 2)",
         "delete from AcctDayTotal where AccountId = 19 and Date_ = '2026-01-30'",
         "Daily totals of GL account 19 for 2026-01-30 are debits 0.00, credits 2.00; its lines "
         "add up to debits 0.00, credits 0.00"},
    };
    // Each case breaks one row, expects exactly that one problem, and repairs it so the next case
    // starts clean. A difference of 0.0001 is already reported.
    for (const Case& c : cases) {
        execSql(c.breakSql);
        EXPECT_EQ(TLedgerVerifier().Run(), QStringList{c.problem});
        execSql(c.repairSql);
        EXPECT_EQ(TLedgerVerifier().Run(), QStringList());
    }
}

} // namespace
