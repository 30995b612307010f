// The freeze: which months are summarized, the summary rows against the
// lines, the statements before and after, documents on the freeze date, the
// refusals that change nothing and the check of the summaries.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"
#include "periodend/dmFreeze.h"
#include "reports/dmBS.h"
#include "reports/dmBalAsOf.h"
#include "reports/dmTB.h"

using namespace ledgertest;
using testsupport::messageOf;

namespace {

// Account ids for the postings below. The summary and check queries use some of them by number: 11
// is Cash, 12 is Bank, 18 is Capital and 29 is Rent.
enum : int {
    Cash = 11,
    Bank = 12,
    AR = 13,
    Inventory = 14,
    AP = 15,
    Capital = 18,
    Sales = 19,
    Rent = 29
};

// The range runs in whole months, each given by its first day. It starts with the month of the
// first transaction, or the month after the old freeze's last complete month, and ends with the
// last month the new date fully covers. For example, new 2026-03-15 with no old freeze and first
// 2026-01-10 gives 2026-01-01 to 2026-02-01, because March is not yet complete.
TEST(FreezeMonths, CompleteMonthsFromTheFirstTransactionOrTheLastFreeze) {
    // from and to are the first days of the first and last month to summarize.
    struct Case {
        QDate newDate, oldDate, first;
        QDate from, to; // null: nothing to summarize
    } cases[] = {
        // First freeze mid-March, transactions from 10 January: January, February.
        {{2026, 3, 15}, {}, {2026, 1, 10}, {2026, 1, 1}, {2026, 2, 1}},
        // Forward from mid-March to the end of March: March.
        {{2026, 3, 31}, {2026, 3, 15}, {2026, 1, 10}, {2026, 3, 1}, {2026, 3, 1}},
        // Forward from a month end: from the following month.
        {{2026, 5, 31}, {2026, 3, 31}, {2026, 1, 10}, {2026, 4, 1}, {2026, 5, 1}},
        // Forward inside the same incomplete month: nothing.
        {{2026, 3, 20}, {2026, 3, 15}, {2026, 1, 10}, {}, {}},
        // A freeze before the first transaction, or with none: nothing.
        {{2025, 12, 31}, {}, {2026, 1, 10}, {}, {}},
        {{2026, 3, 31}, {}, {}, {}, {}},
        // The first transaction on the first of a month, freeze at its end.
        {{2026, 1, 31}, {}, {2026, 1, 1}, {2026, 1, 1}, {2026, 1, 1}},
    };
    // Each case is checked on its own, so one failing case does not hide the others.
    for (const Case& c : cases) {
        const auto m = TdmFreeze::MonthsToSummarize(c.newDate, c.oldDate, c.first);
        // A null QDate prints as an empty string, so the label still shows which dates were
        // missing.
        const QString label = c.newDate.toString(Qt::ISODate) + " from " +
                              c.oldDate.toString(Qt::ISODate) + " first " +
                              c.first.toString(Qt::ISODate);
        // A null expected start means the range must be empty, and First and Last are then not
        // compared.
        if (c.from.isNull()) {
            EXPECT_TRUE(m.IsEmpty()) << label.toStdString();
        } else {
            EXPECT_EQ(m.First, c.from) << label.toStdString();
            EXPECT_EQ(m.Last, c.to) << label.toStdString();
        }
    }
}

// A ledger with postings from January to April, four stock documents, and helpers to freeze,
// snapshot and check it.
class FreezeTest : public LedgerTest {
protected:
    // The base SetUp runs first so the database exists before anything is posted. Several postings
    // fall exactly on the freeze dates the tests use (2026-03-15 and 2026-03-31), or on month ends
    // and month starts, to test the boundaries.
    void SetUp() override {
        LedgerTest::SetUp();
        // A year of mixed postings: capital, sales on account and their
        // receipts, purchases on account and payments, rent, stock.
        at({2026, 1, 10}, {Dr(Bank, "5000"), Cr(Capital, "5000")});
        at({2026, 1, 31}, {Dr(AR, "300", 1), Cr(Sales, "300")});
        at({2026, 2, 1}, {Dr(Inventory, "120", 1, 3), Cr(AP, "120", 1, 2)});
        at({2026, 2, 14}, {Dr(Bank, "300"), Cr(AR, "300", 1)});
        // Posted on the last day of February, so it belongs in February's summary; the test later
        // reads back 75.55 from the 2026-02-01 row.
        at({2026, 2, 28}, {Dr(AR, "75.55", 2), Cr(Sales, "75.55")});
        // One debit against two credits, so the summary rows for March hold different accounts on
        // each side.
        at({2026, 3, 1}, {Dr(Rent, "200"), Cr(Bank, "150"), Cr(Cash, "50")});
        at({2026, 3, 15}, {Dr(AP, "120", 1, 2), Cr(Bank, "120")});
        // Dated on the second freeze date, so the freeze at 2026-03-31 must include it in March.
        at({2026, 3, 31}, {Dr(AR, "40", 3), Cr(Sales, "40")});
        // April stays after every freeze date used here, so its lines are never summarized.
        at({2026, 4, 2}, {Dr(Bank, "40"), Cr(AR, "40", 3)});
        // Item 1 gets a quantity of 10 in January, then -3 and -1 in February. The February sum of
        // -4 is what the first test expects.
        stock(1, {2026, 1, 20}, {{0, 1, 10, "100"}, {0, 2, 4, "20"}});
        stock(2, {2026, 2, 5}, {{1, 1, -3, "-30"}, {1, 1, -1, "-10"}});
        // Item 2's receipt on 31 March, with a cost of 5, is the March stock row the tests check.
        stock(3, {2026, 3, 31}, {{0, 2, 1, "5"}});
        stock(4, {2026, 4, 1}, {{1, 2, -2, "-10"}});
    }

    // Returns the id from post so a test can later remove the document.
    int at(QDate date, const std::vector<Amount>& amounts) {
        return post(amounts, "Test posting", date);
    }
    // Each field goes into one ItemTransLine column: kind to Kind, item to ItemId, qty to Qty and
    // cog to Cog. cog is text and is passed through MV.
    struct Move {
        int kind, item;
        double qty;
        const char* cog;
    };
    // Writes stock documents straight into the tables at Version 1, with the date stored as the
    // start of that day, so the freeze has stock rows to summarize.
    void stock(int id, QDate date, const std::vector<Move>& moves) {
        execSql("insert into ItemTrans (Id, Version, Date_, SourceKind) values (:Id, 1, :D, 0)",
                {{"Id", id}, {"D", date.startOfDay()}});
        // Line numbers restart at 1 for each document, because of the pre-increment.
        int line = 0;
        for (const Move& m : moves)
            execSql("insert into ItemTransLine (MasterId, LineNo_, Version, Kind, ItemId, Qty, "
                    "Cog) values (:M, :L, 1, :K, :I, :Q, :C)",
                    {{"M", id},
                     {"L", ++line},
                     {"K", m.kind},
                     {"I", m.item},
                     {"Q", m.qty},
                     {"C", MV(m.cog)}});
    }

    // The statements as of every month end and the customers', a vendor's and
    // the items' balances (value and quantity), as text.
    QString statements() {
        // All output goes into one string, so a whole set of reports can be compared with a single
        // equality check.
        QString out;
        // Writes one line per report row, with the cell texts joined by '|'.
        auto dump = [&](const TReportTable& t) {
            for (const TReportRow& r : t.Rows) {
                QStringList cells;
                for (const TReportCell& c : r.Cells)
                    cells << c.Text;
                out += cells.join('|') + '\n';
            }
        };
        // Covers every month that has postings, plus May, which has none.
        for (int month = 1; month <= 5; ++month) {
            const QDate end = LastDayOfMonthOf(2026, month);
            TdmTB tb;
            tb.Run(end);
            dump(tb.Rows());
            TdmBS bs;
            bs.Run(end);
            dump(bs.Rows());
            TdmBalAsOf bal;
            // These are the sub-accounts, items and vendor that the postings and stock documents
            // use.
            for (int sub : {1, 2, 3}) {
                const auto c = bal.BalanceAsOf(AcctKind::Customer, sub, end);
                out += QString("customer %1: %2 %3\n")
                           .arg(sub)
                           .arg(c.Debit.toString(), c.Credit.toString());
            }
            for (int item : {1, 2}) {
                const auto i = bal.BalanceAsOf(AcctKind::Item, item, end);
                out += QString("item %1: %2 %3 %4\n")
                           .arg(item)
                           .arg(i.Debit.toString(), i.Credit.toString())
                           .arg(i.Qty);
            }
            const auto v = bal.BalanceAsOf(AcctKind::Vendor, 1, end);
            out += QString("vendor 1: %1 %2\n").arg(v.Debit.toString(), v.Credit.toString());
        }
        return out;
    }
    // Takes the first of the month, adds one month and goes back one day. For example, (2026, 2)
    // gives 2026-03-01 minus one day, which is 2026-02-28.
    static QDate LastDayOfMonthOf(int year, int month) {
        return QDate(year, month, 1).addMonths(1).addDays(-1);
    }

    // Both queries have a full ORDER BY so the text is stable between calls. The result is empty
    // once the freeze is removed.
    QString summaries() {
        return testsupport::dumpRows(
                   "select AccountKind, AccountId, SubAccountId, FromDate, ToDate, Debit, Credit "
                   "from TransLineSum order by FromDate, AccountKind, AccountId, SubAccountId") +
               testsupport::dumpRows("select Kind, ItemId, FromDate, ToDate, Qty, COG from "
                                     "ItemTransLineSum order by FromDate, Kind, ItemId");
    }
    // A snapshot of the data, the summaries and the Protect row, used to show that a refused or
    // repeated freeze changes nothing.
    QString state() {
        return everything() + summaries() + testsupport::dumpRows("select * from Protect");
    }
    // Protect row 1 holds the freeze date. A null column gives a null QDate, which means no freeze
    // is set.
    QDate freezeDate() {
        const QVariant v = scalar("select FreezeDate from Protect where Id = 1");
        return v.isNull() ? QDate() : v.toDateTime().date();
    }
    void freeze(QDate d) {
        TdmFreeze f;
        f.RunFreeze(true, d);
    }
    // Both checks are run; an empty list means the summaries and the ledger agree.
    QStringList problems() {
        QStringList p = TFreezeVerifier().Run();
        p << TLedgerVerifier().Run();
        return p;
    }
};

// The statements are taken before freezing and compared after each step, so summary rows must give
// exactly the same balances as the lines they stand for.
TEST_F(FreezeTest, SummariesStandForTheLinesAndStatementsStayTheSame) {
    const QString before = statements();

    // The pairs in the expected list match the two months, January and February, that a freeze at
    // 2026-03-15 summarizes.
    std::vector<std::pair<int, int>> progress;
    TdmFreeze f;
    f.OnProgress = [&](int done, int total) { progress.push_back({done, total}); };
    f.RunFreeze(true, {2026, 3, 15});
    EXPECT_EQ(freezeDate(), QDate(2026, 3, 15));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}), progress);
    // January and February only, one row per kind, account and sub-account.
    EXPECT_EQ(testsupport::dumpRows("select AccountKind, AccountId, SubAccountId, FromDate, "
                                    "Debit, Credit from TransLineSum order by 4, 1, 2, 3"),
              testsupport::dumpRows(
                  "select l.AccountKind, l.AccountId, coalesce(l.SubAccountId, 0), "
                  "cast(dateadd(1 - extract(day from t.Date_) day to t.Date_) as timestamp) as F, "
                  "coalesce(sum(l.Debit), 0) as D, coalesce(sum(l.Credit), 0) as C from Trans t "
                  "join TransLine l on l.MasterId = "
                  "t.Id where t.Date_ < '2026-03-01' group by 1, 2, 3, 4 order by 4, 1, 2, 3"));
    // March is incomplete on the 15th, so no summary row may reach past February.
    EXPECT_EQ(scalar("select count(*) from TransLineSum where ToDate > '2026-02-28'").toInt(), 0);
    // Kind 1, sub-account 2 in February holds only the 28 February posting.
    EXPECT_EQ(scalar("select Debit from TransLineSum where AccountKind = 1 and SubAccountId = 2 "
                     "and FromDate = '2026-02-01'")
                  .value<Money>(),
              M("75.55"));
    // Item 1's two February moves: -3 plus -1 gives -4.
    EXPECT_EQ(
        scalar("select sum(Qty) from ItemTransLineSum where ItemId = 1 and Kind = 1").toDouble(),
        -4.0);
    EXPECT_EQ(problems(), QStringList());
    EXPECT_EQ(statements(), before);

    // Forward to the end of March adds March; the same date again changes nothing.
    freeze({2026, 3, 31});
    // January, February and now March.
    EXPECT_EQ(scalar("select count(distinct FromDate) from TransLineSum").toInt(), 3);
    // The only March stock move for item 2 had a cost of 5.
    EXPECT_EQ(scalar("select COG from ItemTransLineSum where ItemId = 2 and FromDate = "
                     "'2026-03-01'")
                  .value<Money>(),
              M("5"));
    // Freezing to the same date again must leave everything unchanged.
    const QString march = state();
    freeze({2026, 3, 31});
    EXPECT_EQ(state(), march);
    EXPECT_EQ(problems(), QStringList());
    EXPECT_EQ(statements(), before);

    // Removing the freeze removes every summary row.
    freeze({});
    EXPECT_TRUE(freezeDate().isNull());
    EXPECT_EQ(summaries(), "");
    EXPECT_EQ(statements(), before);
}

TEST_F(FreezeTest, DocumentsOnOrBeforeTheFreezeDateAreRefused) {
    // Dated before the freeze, so once the freeze is set this document can no longer be deleted.
    const int id = at({2026, 3, 10}, {Dr(Bank, "1"), Cr(Sales, "1")});
    freeze({2026, 3, 15});
    const QString frozen = state();
    // Both the freeze date itself and a date in a summarized month are refused.
    for (QDate d : {QDate(2026, 3, 15), QDate(2026, 1, 1)})
        EXPECT_EQ(messageOf([&] {
                      at(d, {Dr(Bank, "9"), Cr(Sales, "9")});
                  }),
                  "new TestPost: Cannot update data that are before the freeze date!")
            << d.toString(Qt::ISODate).toStdString();
    // Only the end of the message is checked.
    EXPECT_TRUE(messageOf([&] {
                    remove(id);
                }).endsWith(": Cannot delete data that are before data freeze date!"));
    // The refused post and delete must leave the data and summaries as they were.
    EXPECT_EQ(state(), frozen);
    // Posting on the day after the freeze date must still succeed.
    at({2026, 3, 16}, {Dr(Bank, "9"), Cr(Sales, "9")}); // the day after is open
}

TEST_F(FreezeTest, BadInputIsRefusedAndChangesNothing) {
    // Sets a freeze date, which the earlier-date case below has to respect.
    freeze({2026, 2, 28});
    const QString frozen = state();
    struct Case {
        QDate date;
        const char* message;
    } cases[] = {
        {QDate::currentDate().addDays(1), "Freeze date cannot be later than today!"},
        {{2026, 2, 27}, "Freeze date cannot be earlier than the prevailing freeze date - "},
    };
    // freeze is called a second time only to print the actual message if the check fails. The
    // state check then proves that neither call changed anything.
    for (const Case& c : cases) {
        EXPECT_TRUE(messageOf([&] { freeze(c.date); }).startsWith(c.message))
            << messageOf([&] { freeze(c.date); }).toStdString();
        EXPECT_EQ(state(), frozen);
    }

    // A second workstation signed in.
    execSql("insert into LoginInfo (IPAddress, UserId) values ('10.0.0.1', 'A')");
    execSql("insert into LoginInfo (IPAddress, UserId) values ('10.0.0.2', 'B')");
    EXPECT_EQ(messageOf([&] {
                  freeze({2026, 3, 31});
              }),
              "More than one user have logged into the system!");
    EXPECT_EQ(state(), frozen);
    // Clears the sign-ins so the next refusal comes only from the stray summary row.
    execSql("delete from LoginInfo");

    // A summary row already there for March: the whole freeze rolls back.
    execSql("insert into TransLineSum (AccountKind, AccountId, SubAccountId, FromDate, ToDate, "
            "Debit, Credit) values (0, 11, 0, '2026-03-01', '2026-03-31', 0, 50)");
    // This snapshot includes the stray row, so the check below proves that nothing was added or
    // removed around it.
    const QString withStray = state();
    // Freezing to March has to add a row for account 11 in March, and that row already exists. The
    // whole freeze is undone, so the date stays at 2026-02-28.
    EXPECT_EQ(messageOf([&] { freeze({2026, 3, 31}); }), "Error in adding summary data");
    EXPECT_EQ(state(), withStray);
    EXPECT_EQ(freezeDate(), QDate(2026, 2, 28));
}

TEST_F(FreezeTest, TheCheckFindsSummariesThatDisagree) {
    // Starts from a clean freeze, so the messages below come only from the changes that follow.
    freeze({2026, 3, 31});
    ASSERT_EQ(problems(), QStringList());

    // Bank's February debits are the 300 received on 14 February. Adding 1 makes 301, which both
    // the per-row check and the per-account check report.
    execSql("update TransLineSum set Debit = Debit + 1 where AccountId = 12 and FromDate = "
            "'2026-02-01'");
    // The true March quantity for item 2 is 1.
    execSql("update ItemTransLineSum set Qty = 99 where ItemId = 2 and FromDate = '2026-03-01'");
    // A row for April, which lies after the 2026-03-31 freeze date.
    execSql("insert into TransLineSum (AccountKind, AccountId, SubAccountId, FromDate, ToDate, "
            "Debit, Credit) values (0, 29, 0, '2026-04-01', '2026-04-30', 5, 0)");
    const QStringList p = TFreezeVerifier().Run();
    // Matches on the start of each message only, because the messages go on to state the expected
    // values.
    auto has = [&](const QString& start) {
        for (const QString& s : p)
            if (s.startsWith(start))
                return true;
        return false;
    };
    EXPECT_TRUE(has("Ledger summary of account 12 (kind 0, sub-account 0) for 2026-02 is debits "
                    "301.00"))
        << p.join('\n').toStdString();
    EXPECT_TRUE(has("Ledger summaries of GL account 12 for 2026-02 add up to debits 301.00"));
    EXPECT_TRUE(has("Stock summary of item 2 (kind 0) for 2026-03 is quantity 99"));
    EXPECT_TRUE(has("Ledger summary of account 29 for 2026-04 lies after the freeze date"));

    // Where the lines are gone, the monthly totals still check the sums.
    execSql("update TransLineSum set Debit = Debit - 1 where AccountId = 12 and FromDate = "
            "'2026-02-01'");
    // Undoes the three changes above so that only the next change can be reported.
    execSql("delete from TransLineSum where FromDate = '2026-04-01'");
    execSql("update ItemTransLineSum set Qty = 1 where ItemId = 2 and FromDate = '2026-03-01'");
    // Deletes the January lines and their transactions: the capital posting and the sale on
    // account.
    execSql("delete from TransLine where MasterId in (select Id from Trans where Date_ < "
            "'2026-02-01')");
    execSql("delete from Trans where Date_ < '2026-02-01'");
    // Capital's January credit summary goes from 5000 to 5002.
    execSql("update TransLineSum set Credit = Credit + 2 where AccountId = 18");
    const QStringList after = TFreezeVerifier().Run();
    // Exactly one message is expected: January rows with no lines left are not reported, but the
    // altered account 18 still is.
    ASSERT_EQ(after.size(), 1) << after.join('\n').toStdString();
    EXPECT_TRUE(after[0].startsWith("Ledger summaries of GL account 18 for 2026-01 add up to "
                                    "debits 0.00, credits 5002.00"))
        << after[0].toStdString();
}

} // namespace
