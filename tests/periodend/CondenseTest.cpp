// Condensing: the statements as of the condense date and later are the same
// before and after, stock carried exactly (negative stock, value without
// quantity), open and still-settled invoices and memos kept as opening
// documents, the file checks clean, and a refusal writes nothing.
#include "LedgerFixture.h"

#include "framework/DocumentFamily.h"
#include "ledger/LedgerVerifier.h"
#include "periodend/dmCondense.h"
#include "periodend/dmFreeze.h"
#include "reports/dmBS.h"
#include "reports/dmBalAsOf.h"
#include "reports/dmTB.h"

using namespace ledgertest;
using testsupport::messageOf;

namespace {

// Account ids used by the fixture's postings; SetUp makes 17 (Retained) the retained-earnings
// account, and every stock movement posts between Inventory and AP.
enum : int {
    Bank = 12,
    AR = 13,
    Inventory = 14,
    AP = 15,
    Retained = 17,
    Capital = 18,
    Sales = 19,
    Rent = 29
};

class CondenseTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        execSql("update Preference set RetainedEarningsAcctId = 17 where Id = 1");
        dmApp->RefreshSharedTables();
        // History on both sides of the 2026-02-28 condense date. Customer 1 nets 300 - 200 = 100
        // by February, the rent falls after the date, and customer 3's 40.00 is dated on the last
        // month end checked. Customer 2 has no postings and reads zero throughout.
        at({2026, 1, 10}, {Dr(Bank, "5000"), Cr(Capital, "5000")});
        at({2026, 1, 31}, {Dr(AR, "300", 1), Cr(Sales, "300")});
        at({2026, 2, 14}, {Dr(Bank, "200"), Cr(AR, "200", 1)});
        at({2026, 3, 1}, {Dr(Rent, "200"), Cr(Bank, "200")});
        at({2026, 3, 31}, {Dr(AR, "40", 3), Cr(Sales, "40")});
        // Item 1 bought 10 for 100, sold 12 (two short, valued -20); item 2
        // bought 3 at 10.00, sold 1, 2 returned at 5.00: 1.67 left without
        // quantity.
        stock({2026, 1, 20}, {{0, 1, 10, "100"}, {0, 2, 3, "30"}});
        // Item 1 after February is 10 - 12 = -2 at 100 - 120 = -20. Item 2 after the kind-2 line
        // of 2026-02-20 is 3 - 1 - 2 = 0 at 30 - 10 - 18.33 = 1.67, which is the
        // value-without-quantity case. The 2026-03-31 line adds 1 at 5.00 after the date.
        stock({2026, 2, 5}, {{1, 1, -12, "-120"}, {1, 2, -1, "-10"}});
        stock({2026, 2, 20}, {{2, 2, -2, "-18.33"}});
        stock({2026, 3, 31}, {{0, 2, 1, "5"}});
    }

    int at(QDate date, const std::vector<Amount>& amounts) {
        return post(amounts, "Test posting", date);
    }
    // One ItemTransLine: kind goes to the Kind column as given, qty is signed, and cog is a
    // decimal string whose sign also picks the ledger side in stock().
    struct Move {
        int kind, item;
        double qty;
        const char* cog;
    };
    // A stock movement with its ledger lines: the item's value against AP.
    void stock(QDate date, const std::vector<Move>& moves) {
        // The next ItemTrans id is max + 1, or 1 on an empty table. The header is written with
        // SourceKind 0, and its lines are numbered from 1.
        const int id = scalar("select coalesce(max(Id), 0) + 1 from ItemTrans").toInt();
        execSql("insert into ItemTrans (Id, Version, Date_, SourceKind) values (:Id, 1, :D, 0)",
                {{"Id", id}, {"D", date.startOfDay()}});
        int line = 0;
        std::vector<Amount> ledger;
        for (const Move& m : moves) {
            execSql("insert into ItemTransLine (MasterId, LineNo_, Version, Kind, ItemId, Qty, "
                    "Cog) values (:M, :L, 1, :K, :I, :Q, :C)",
                    {{"M", id},
                     {"L", ++line},
                     {"K", m.kind},
                     {"I", m.item},
                     {"Q", m.qty},
                     {"C", MV(m.cog)}});
            const Money v = M(m.cog);
            // Dr and Cr are given the absolute amount, and the sign of cog chooses the side. For
            // example, "-120" for item 1 becomes Cr Inventory 120.0000 for item 1 and Dr AP
            // 120.0000 for vendor 1. A cog of exactly zero falls to the else branch.
            const QByteArray a = (v < Money() ? Money() - v : v).toString().toLatin1();
            if (v > Money()) {
                ledger.push_back(Dr(Inventory, a.constData(), m.item, AcctKind::Item));
                ledger.push_back(Cr(AP, a.constData(), 1, AcctKind::Vendor));
            } else {
                ledger.push_back(Cr(Inventory, a.constData(), m.item, AcctKind::Item));
                ledger.push_back(Dr(AP, a.constData(), 1, AcctKind::Vendor));
            }
        }
        // All the movements of one date are posted as a single entry. Each move adds an equal
        // debit and credit, so the entry balances.
        at(date, ledger);
    }

    // The trial balance, balance sheet and the parties' and items' net
    // balances (with quantity; the sums of each side are history) as of the condense date and each
    // later month end.
    QString statements() {
        QString out;
        // Flattens a report into one '|'-joined line per row, so two runs compare as plain text.
        auto dump = [&](const TReportTable& t) {
            for (const TReportRow& r : t.Rows) {
                QStringList cells;
                for (const TReportCell& c : r.Cells)
                    cells << c.Text;
                out += cells.join('|') + '\n';
            }
        };
        // The condense date and the two later month ends; the condensed history must give
        // identical reports for each of them.
        for (QDate end : {QDate(2026, 2, 28), QDate(2026, 3, 31), QDate(2026, 4, 30)}) {
            TdmTB tb;
            tb.Run(end);
            dump(tb.Rows());
            TdmBS bs;
            bs.Run(end);
            dump(bs.Rows());
            TdmBalAsOf bal;
            for (int sub : {1, 2, 3}) {
                const auto c = bal.BalanceAsOf(AcctKind::Customer, sub, end);
                // Net balances as debit minus credit, so customer 1 at 2026-02-28 reads 100.00.
                out += QString("customer %1: %2\n").arg(sub).arg((c.Debit - c.Credit).toString());
            }
            for (int item : {1, 2}) {
                const auto i = bal.BalanceAsOf(AcctKind::Item, item, end);
                // Items also print the quantity, so the -2 short of item 1 and the 0 quantity with
                // 1.67 of item 2 must survive the condense.
                out += QString("item %1: %2 %3\n")
                           .arg(item)
                           .arg((i.Debit - i.Credit).toString())
                           .arg(i.Qty);
            }
            const auto v = bal.BalanceAsOf(AcctKind::Vendor, 1, end);
            out += QString("vendor 1: %1\n").arg((v.Debit - v.Credit).toString());
        }
        // The stored Balance columns are compared as well, so the condense must leave every
        // account's running balance as it was.
        out += testsupport::dumpRows("select Id, Balance from GLAcct order by Id") +
               testsupport::dumpRows("select Id, Balance from CustAcct order by Id") +
               testsupport::dumpRows("select Id, Balance from VendAcct order by Id") +
               testsupport::dumpRows("select Id, Balance from ItemAcct order by Id");
        return out;
    }
    QStringList problems() {
        // Both verifiers' messages together; an empty list means both checks passed.
        QStringList p = TFreezeVerifier().Run();
        p << TLedgerVerifier().Run();
        return p;
    }
    // Writes a document header straight into the table with party 1. Memo tables take the paid
    // figure as AmountApplied, tables starting with Sales and CreditMemo use CustAcctId, and the
    // rest use VendAcctId. For example, ("PurcInv", 6, ...) gets Ref "PurcInv-6".
    void invoice(const char* table, int id, QDate date, int kind, const char* total,
                 const char* paid, bool closed) {
        const bool memo = QString(table).endsWith("Memo");
        const QString party = QString(table).startsWith("Sales") || QString(table) == "CreditMemo"
                                  ? "CustAcctId"
                                  : "VendAcctId";
        execSql(QString("insert into %1 (Id, Version, Ref, CreationDate, LastModifiedDate, Date_, "
                        "Kind, %2, Total, %3, IsClosed, TransId) values (:Id, 1, :Ref, :D, :D, "
                        ":D, :K, 1, :T, :P, :C, 999)")
                    .arg(table, party, memo ? "AmountApplied" : "AmountPaid"),
                {{"Id", id},
                 {"Ref", QString("%1-%2").arg(table).arg(id)},
                 {"D", date.startOfDay()},
                 {"K", kind},
                 {"T", MV(total)},
                 {"P", MV(paid)},
                 {"C", closed ? "T" : "F"}});
    }
};

TEST_F(CondenseTest, StatementsStockAndOpenDocumentsStayTheSame) {
    // Invoices and memos up to the condense date: open, closed, closed by a
    // receipt after the date, a cash refund that never closes.
    invoice("SalesInv", 1, {2026, 1, 31}, 0, "300", "200", false);
    // Closed before the date with nothing later pointing at it, so it goes.
    invoice("SalesInv", 2, {2026, 1, 15}, 0, "50", "50", true);
    // Closed only by receipt 7 of 2026-03-05, so it must stay for that receipt's line to keep a
    // source.
    invoice("SalesInv", 3, {2026, 2, 1}, 0, "80", "80", true);
    // Memo 4 (kind 0) stays and is expected as Kind 2; memo 5 (kind 1) is the cash refund that
    // goes.
    invoice("CreditMemo", 4, {2026, 2, 2}, 0, "10", "0", false);
    invoice("CreditMemo", 5, {2026, 2, 3}, 1, "15", "0", false);
    invoice("PurcInv", 6, {2026, 2, 10}, 0, "120", "0", false);
    // The kept invoice's line is removed; the check at count zero below depends on it.
    execSql(
        "insert into SalesInvLine (MasterId, LineNo_, Version, Kind, Qty) values (1, 1, 1, 0, 1)");
    execSql(
        "insert into CashReceipt (Id, Version, Ref, CreationDate, LastModifiedDate, Date_, "
        "Kind, PaymentMethodId, CustAcctId, ReceiptAcctId, Amount) values (7, 1, 'R7', :D, :D, :D, "
        "0, 1, 1, 12, 80)",
        {{"D", QDate(2026, 3, 5).startOfDay()}});
    execSql("insert into CashReceiptLine (MasterId, SourceKind, SourceId, Version, Payment) "
            "values (7, 1, 3, 1, 80)");
    // A receipt of money lines only, before the date: both its line tables go.
    execSql("insert into CashReceipt (Id, Version, Ref, CreationDate, LastModifiedDate, Date_, "
            "Kind, PaymentMethodId, ReceiptAcctId, Amount) values (8, 1, 'R8', :D, :D, :D, 2, 1, "
            "12, 0)",
            {{"D", QDate(2026, 2, 15).startOfDay()}});
    execSql(
        "insert into CashReceiptLine2 (MasterId, LineNo_, Version, GLAcctId, Amount) values (8, 1, "
        "1, 19, 0)");
    TdmFreeze freeze;
    // Freezing at 2026-03-31, after the condense date, builds summaries the condense must keep
    // consistent; the freeze date is expected unchanged afterwards.
    freeze.RunFreeze(true, {2026, 3, 31});
    const QString before = statements();
    // ASSERT rather than EXPECT: a setup that already fails the verifiers would make the later
    // comparisons meaningless.
    ASSERT_EQ(problems(), QStringList());

    QStringList progress;
    TdmCondense condense;
    // Collects each progress text so the per-family removal message can be checked.
    condense.OnProgress = [&](const QString& text) { progress << text; };
    const auto r = condense.RunCondense("OB1", "", {2026, 2, 28});
    // Both a journal entry and an inventory adjustment are expected to be created.
    EXPECT_GT(r.GJId, 0);
    EXPECT_GT(r.InvAdjId, 0);
    EXPECT_TRUE(progress.contains("Removing data from Sales Invoice ..."));

    EXPECT_EQ(statements(), before);
    EXPECT_EQ(problems(), QStringList());
    // No transaction is left before the condense date, so the earliest remaining one is dated on
    // it.
    EXPECT_EQ(scalar("select min(Date_) from Trans").toDateTime().date(), QDate(2026, 2, 28));
    EXPECT_EQ(scalar("select FreezeDate from Protect where Id = 1").toDateTime().date(),
              QDate(2026, 3, 31));
    // Stock carried exactly: two short at -20, and 1.67 without quantity.
    EXPECT_EQ(testsupport::dumpRows("select ItemId, Qty, Cog from ItemTransLine l join ItemTrans "
                                    "t on t.Id = l.MasterId where t.Date_ < '2026-03-01' order "
                                    "by ItemId"),
              testsupport::dumpRows("select 1 as ItemId, cast(-2 as double precision) as Qty, "
                                    "cast(-20 as numeric(18,4)) as Cog from rdb$database union "
                                    "all select 2, 0, 1.67 from rdb$database"));
    // Open documents and the one a later receipt settles stay, as opening
    // documents without lines or postings, their figures unchanged; the
    // closed invoice and the cash refund go.
    EXPECT_EQ(testsupport::dumpRows("select Id, Kind, Total, AmountPaid, IsClosed, TransId from "
                                    "SalesInv order by Id"),
              testsupport::dumpRows("select 1 as Id, 1 as Kind, 300.0000 as Total, 200.0000 as "
                                    "AmountPaid, 'F' as IsClosed, cast(null as integer) as "
                                    "TransId from rdb$database union all select 3, 1, 80, 80, "
                                    "'T', null from rdb$database"));
    EXPECT_EQ(scalar("select count(*) from SalesInvLine").toInt(), 0);
    EXPECT_EQ(testsupport::dumpRows("select Id, Kind from CreditMemo order by Id"),
              testsupport::dumpRows("select 4 as Id, 2 as Kind from rdb$database"));
    EXPECT_EQ(scalar("select Kind from PurcInv where Id = 6").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from CashReceiptLine").toInt(), 1);
    EXPECT_EQ(testsupport::dumpRows("select Id from CashReceipt") +
                  testsupport::dumpRows("select count(*) from CashReceiptLine2"),
              "7\n0\n");
}

// Open quotations stay with their lines until they are closed; closed ones
// go like any document.
TEST_F(CondenseTest, OpenQuotationsStay) {
    TDocumentFamily quote;
    quote.name = "Quote";
    quote.caption = "Quotation";
    quote.table = "Quote";
    quote.lineTables = {{"QuoteLine", "Quotation Lines"}};
    // A family is registered only for this test and unregistered after the condense, so other
    // tests' condenses do not see the Quote table.
    DocumentFamilies::Register(quote);
    // Both quotations are dated before the condense date, so only IsClosed decides their fate:
    // quotation 1 keeps its header and line, and quotation 2 goes.
    for (const auto& [id, closed] : {std::pair{1, "F"}, std::pair{2, "T"}}) {
        execSql("insert into Quote (Id, Version, Date_, CustAcctId, IsClosed) values (:Id, 1, "
                "'2026-02-01', 1, :C)",
                {{"Id", id}, {"C", closed}});
        execSql("insert into QuoteLine (MasterId, LineNo_, Version, Kind) values (:Id, 1, 1, 0)",
                {{"Id", id}});
    }
    TdmCondense().RunCondense("", "", {2026, 2, 28});
    DocumentFamilies::Unregister("Quote");
    EXPECT_EQ(testsupport::dumpRows("select Id from Quote") +
                  testsupport::dumpRows("select MasterId from QuoteLine"),
              "1\n1\n");
}

TEST_F(CondenseTest, RefusalsWriteNothing) {
    // The snapshot is taken before the LoginInfo rows, which are deleted again, so the final
    // comparison covers all three refusals.
    const QString before = everything();
    // Two logged-in users trigger the first refusal.
    execSql("insert into LoginInfo (IPAddress, UserId) values ('10.0.0.1', 'A')");
    execSql("insert into LoginInfo (IPAddress, UserId) values ('10.0.0.2', 'B')");
    EXPECT_EQ(messageOf([] {
                  TdmCondense().RunCondense("", "", {2026, 2, 28});
              }),
              "More than one user have logged into the system!");
    execSql("delete from LoginInfo");
    // A null date is refused.
    EXPECT_EQ(messageOf([] { TdmCondense().RunCondense("", "", {}); }),
              "Condense date is required!");
    // No retained earnings account: refused inside the transaction.
    execSql("update Preference set RetainedEarningsAcctId = null where Id = 1");
    dmApp->RefreshSharedTables();
    // This refusal comes inside the transaction, so whatever the condense had begun must be rolled
    // back for the snapshot to match.
    EXPECT_EQ(messageOf([] {
                  TdmCondense().RunCondense("", "", {2026, 2, 28});
              }),
              "Posting account for retained Earnings not defined!");
    EXPECT_EQ(everything(), before);
}

} // namespace
