// Sales and purchase invoices imported through the command line: posted with
// their ledger, stock and tax rows, refused as a whole on any error.

#include "CliFixture.h"

#include <gtest/gtest.h>

using namespace clitest;

namespace {

// Every test starts with a service item, negative stock forbidden, a credit limit of 10000 for
// customer 1, and a bill, B-1, that buys 8 of item 1 at 2.00.
class InvoiceImport : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        // A first-in, first-out stock item and a service.
        addStockItem();
        withDataFile([](db::Database& db, db::Transaction& tr) {
            db::exec(db, tr,
                     "insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                     "SalesPrice, CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                     "values (2, 1, 0, 'Repair', 'Repair', 'T', 50, 20, 19, 27, 'T')");
            // With negative quantities forbidden, an issue beyond the stock on hand is refused;
            // the stock and dry-run cases rely on this.
            db::exec(db, tr, "update Preference set AllowNegativeQty = 'F' where Id = 1");
            db::exec(db, tr, "update CustAcct set CreditLimit = 10000 where Id = 1");
        });
        const CliRun bought =
            cli({"import", "purchase-invoices",
                 write("bill.json", R"({"invoices": [{"date": "2026-03-01", "vendor": 1,
                     "ref": "B-1", "lines": [{"item": 1, "qty": 8, "unitPrice": "2.00"}]}]})"),
                 file_});
        // A fatal failure here stops the test body from running, since every test counts on the 8
        // units and on B-1.
        ASSERT_EQ(bought.code, 0) << bought.err.toStdString();
        ASSERT_TRUE(bought.out.contains("Saved record 1 as B-1")) << bought.out.toStdString();
    }
    // Returns counts of invoice, ledger, stock and tax rows together with customer 1's balance and
    // item 1's quantity. Comparing two calls shows whether a refusal left anything behind.
    QStringList counts() {
        return rows("select (select count(*) from SalesInv), (select count(*) from SalesInvLine), "
                    "(select count(*) from Trans), (select count(*) from ItemTrans), "
                    "(select count(*) from Taxable), (select Balance from CustAcct where Id = 1), "
                    "(select QtyOnHand from ItemAcct where Id = 1) from rdb$database");
    }
};

TEST_F(InvoiceImport, SalesInvoicesArePostedToLedgerStockAndTax) {
    // Invoice 1 is 3 × 10.00 plus 1 Repair at its sales price of 50, making 80, plus 10% tax of 8.
    // Invoice 2 is 2 × 40.00 = 80 with no tax.
    const QString csv = write("sales.csv", "Invoice,Date,Customer,Tax,Item,Qty,Unit Price\n"
                                           "1,2026-03-10,1,10,1,3,10.00\n"
                                           "1,,,,2,1,\n"
                                           "2,2026-03-11,1,,2,2,40.00\n");
    const CliRun r = cli({"import", "sales-invoices", csv, file_});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Saved record 1 as INV-00001\nSaved record 2 as INV-00002\n"))
        << r.out.toStdString();
    // The Cogs of 6.00 is 3 units at the bill's 2.00; the invoice with only the service item has
    // none.
    EXPECT_EQ(rows("select Ref, Total, Cogs, IsClosed from SalesInv order by Id"),
              (QStringList{"INV-00001|88.00|6.00|F", "INV-00002|80.00|0.00|F"}));
    // 88 + 80 = 168.00. Item 1 keeps 8 − 3 = 5 units, worth 5 × 2.00 = 10.00.
    EXPECT_EQ(rows("select Balance from CustAcct"), QStringList{"168.00"});
    EXPECT_EQ(rows("select QtyOnHand, Balance from ItemAcct where Id = 1"), QStringList{"5|10.00"});
    EXPECT_EQ(rows("select SourceRef, Kind, Tax, Taxable from Taxable where Kind = 'S'"),
              QStringList{"INV-00001|S|8.00|80.00"});
    // One ledger transaction per invoice (and the bill); one stock movement
    // for the bill and the invoice with a stock line.
    EXPECT_EQ(rows("select count(*) from Trans"), QStringList{"3"});
    EXPECT_EQ(rows("select count(*) from ItemTrans"), QStringList{"2"});
    const CliRun v = cli({"verify", file_});
    EXPECT_EQ(v.code, 0) << v.out.toStdString() << v.err.toStdString();
}

// A vendor's bill number is told apart as the invoice tells it, case and
// blanks ignored: --skip-existing skips what a save would refuse.
TEST_F(InvoiceImport, SkipExistingKnowsAVendorNumberInAnyCase) {
    // The Ref " b-1 " differs from B-1 only in case and blanks, and the refusal reports it as b-1.
    const QString bill = write("again.csv", "Invoice,Date,Vendor,Ref,Item,Qty,Unit Price\n"
                                            "1,2026-03-02,1, b-1 ,2,1,20.00\n");
    const CliRun refused = cli({"import", "purchase-invoices", bill, file_});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Invoice No b-1 already exists!"))
        << refused.err.toStdString();
    const CliRun skipped = cli({"import", "purchase-invoices", bill, file_, "--skip-existing"});
    EXPECT_EQ(skipped.code, 0) << skipped.err.toStdString();
    EXPECT_TRUE(skipped.out.contains("Skipped record 1")) << skipped.out.toStdString();
    // Only the bill from SetUp remains.
    EXPECT_EQ(rows("select Ref from PurcInv"), QStringList{"B-1"});
}

TEST_F(InvoiceImport, OverTheCreditLimitOnlyWithYesCredit) {
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "update CustAcct set CreditLimit = 100 where Id = 1");
    });
    // 4 × 30.00 = 120, which is over the limit of 100.
    const QString csv = write("big.csv", "Invoice,Date,Customer,Item,Qty,Unit Price\n"
                                         "1,2026-03-10,1,1,4,30.00\n");
    const QStringList before = counts();
    const CliRun refused = cli({"import", "sales-invoices", csv, file_});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Record 1: line 2: Credit limit exceeded! Proceed anyway?"))
        << refused.err.toStdString();
    // The refusal left every count and the balance as they were.
    EXPECT_EQ(counts(), before);

    // --yes-credit answers the credit question, so the same file saves.
    const CliRun saved = cli({"import", "sales-invoices", csv, file_, "--yes-credit"});
    EXPECT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.out.contains("Saved record 1 as INV-00001")) << saved.out.toStdString();
    EXPECT_EQ(rows("select Balance from CustAcct"), QStringList{"120.00"});
}

TEST_F(InvoiceImport, ABadInvoiceIsReportedByNumberAndLeavesNothing) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* report;
    };
    // The qty case is refused on the text "two", and the party case names a customer that does not
    // exist.
    const Case cases[] = {
        // More than is in stock on the second line: the first line's issue
        // is undone with it.
        {"stock.csv", "Invoice,Date,Customer,Item,Qty\n1,2026-03-10,1,1,2\n1,,,1,7\n",
         "Record 1: "},
        {"qty.csv", "Invoice,Date,Customer,Item,Qty\n1,2026-03-10,1,1,two\n",
         "Record 1: line 2: Qty 'two'"},
        {"party.json", R"({"invoices": [{"customer": 99, "lines": [{"item": 2, "qty": 1}]}]})",
         "Record 1: "},
    };
    const QStringList before = counts();
    for (const Case& c : cases) {
        const CliRun r = cli({"import", "sales-invoices", write(c.name, c.text), file_});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.report)))
            << c.name << ": " << r.err.toStdString();
        // Each file holds one invoice, and none of them is saved.
        EXPECT_TRUE(r.out.contains("Saved 0 of 1 records.")) << c.name;
        EXPECT_EQ(counts(), before) << c.name;
    }
}

// A dry run judges each invoice as the import then does, the stock one
// left for the invoices after it included, and leaves the data file as it
// was, its number counters too.
TEST_F(InvoiceImport, DryRunReportsWhatTheImportThenDoesAndWritesNothing) {
    // 8 in stock: invoice 2 is refused only because invoice 1 took 5 of them,
    // and invoice 3 can take the last 3 only if the refused invoice left
    // nothing behind; invoice 4 names an item that does not exist.
    const QString csv = write("mixed.csv", "Invoice,Date,Customer,Item,Qty\n"
                                           "1,2026-03-10,1,1,5\n"
                                           "2,2026-03-10,1,1,2\n"
                                           "2,,,1,2\n"
                                           "3,2026-03-11,1,1,3\n"
                                           "3,,,2,1\n"
                                           "4,2026-03-11,1,77,1\n");
    // Besides the counts, the number counters, the nonzero ledger balances and the stock layers
    // must all be left as they were.
    const auto state = [&] {
        return counts() + rows("select Doc, LastId from DocRef order by Doc") +
               rows("select Id, Balance from GLAcct where Balance <> 0 order by Id") +
               rows("select ItemId, LineNo_, Qty, COG from Bucket order by ItemId, LineNo_");
    };
    const QStringList before = state();
    const CliRun dry = cli({"import", "sales-invoices", csv, file_, "--dry-run"});
    EXPECT_EQ(state(), before);
    // Only records 1 and 3 are reported as would-be saves; records 2 and 4 go to the error output.
    EXPECT_TRUE(dry.out.contains("Checked record 1: it would be saved\n"
                                 "Checked record 3: it would be saved\n"))
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains("Dry run: 2 of 4 records would be saved; nothing was saved."))
        << dry.out.toStdString();

    const CliRun real = cli({"import", "sales-invoices", csv, file_});
    EXPECT_EQ(real.code, 1);
    // The same exit code and the same error text show that the dry run refuses exactly what the
    // real run refuses.
    EXPECT_EQ(dry.code, real.code);
    EXPECT_EQ(dry.err, real.err);
    EXPECT_TRUE(real.err.contains("Record 2: ")) << real.err.toStdString();
    EXPECT_TRUE(real.err.contains("Record 4: line 7: ")) << real.err.toStdString();
    // Record 3 gets INV-00002, because the refused record 2 drew no number.
    EXPECT_TRUE(real.out.contains("Saved record 1 as INV-00001\nSaved record 3 as INV-00002\n"))
        << real.out.toStdString();
    // 8 − 5 − 3 = 0, so record 2's lines left no stock issue behind.
    EXPECT_EQ(rows("select QtyOnHand from ItemAcct where Id = 1"), QStringList{"0"});
}

// One invoice of 3 × 10.00 with 10% tax gives a total of 33.00 and tax of 3.00, which the broken
// cases below are measured against.
TEST_F(InvoiceImport, VerifyNamesAnInvoiceWhosePostingsWereBroken) {
    const QString csv = write("one.csv", "Invoice,Date,Customer,Tax,Item,Qty,Unit Price\n"
                                         "1,2026-03-10,1,10,1,3,10.00\n");
    ASSERT_EQ(cli({"import", "sales-invoices", csv, file_}).code, 0);
    ASSERT_EQ(cli({"verify", file_}).code, 0);
    struct Case {
        const char* name;
        const char* breakIt;
        const char* report;
    };
    // The balance of 28.00 is 33.00 less the 5 paid by hand. Moving the ledger row's source to 99
    // leaves the invoice without its transaction. A second ItemTrans row for the same source makes
    // two.
    const Case cases[] = {
        {"paid by hand", "update SalesInv set AmountPaid = 5",
         "Sales invoice INV-00001 (Id 1): balance 28.00, its total less what was applied"},
        {"ledger gone", "update Trans set SourceId = 99 where SourceKind = 1",
         "Sales invoice INV-00001 (Id 1): its ledger transaction is missing"},
        {"stock twice",
         "insert into ItemTrans (Id, Version, SourceKind, SourceId) values (900, 1, 1, 1)",
         "Sales invoice INV-00001 (Id 1): 2 stock movement rows"},
        {"tax changed", "update Taxable set Tax = 1 where SourceKind = 1 and Tax <> 0",
         "Sales invoice INV-00001 (Id 1): tax 3.00, its tax rows hold 1.00"},
    };
    // A copy of the good file restores it before each case, so one case's damage does not reach
    // the next. QFile::copy does not overwrite an existing file, hence the remove first.
    const QString good = dir_.path() + "/good.gdb";
    ASSERT_TRUE(QFile::copy(file_, good));
    for (const Case& c : cases) {
        QFile::remove(file_);
        ASSERT_TRUE(QFile::copy(good, file_));
        // The damage is done directly in SQL against the restored file.
        withDataFile([&](db::Database& db, db::Transaction& tr) { db::exec(db, tr, c.breakIt); });
        const CliRun v = cli({"verify", file_});
        EXPECT_EQ(v.code, 1) << c.name;
        EXPECT_TRUE(v.out.contains(QString::fromLatin1(c.report)))
            << c.name << ": " << v.out.toStdString();
    }
}

} // namespace

// A day of settlements by import: a sale, a customer's return on a credit
// memo, a receipt that uses the memo's credit and pays the rest, a vendor
// paid by a disbursement and a cash expense with tax; verify stays clean.
TEST_F(InvoiceImport, MemosAndPaymentsSettleWhatTheyName) {
    // Item 1 has no sales return account yet, so the memo is refused; setting one on every item
    // then lets the same memo save.
    const CliRun noAccount =
        cli({"import", "credit-memos",
             write("memo0.csv", "Memo,Date,Customer,Item,Qty,Unit Price\n"
                                "1,2026-03-11,1,1,1,10.00\n"),
             file_});
    EXPECT_EQ(noAccount.code, 1);
    EXPECT_TRUE(noAccount.err.contains("Record 1: line 2: new Credit Memo, line 1 (Widget): Item "
                                       "Widget has no sales return account!"))
        << noAccount.err.toStdString();
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "update ItemAcct set SalesReturnAcctId = 20");
    });
    // 2 × 50.00 of the service item becomes INV-00001, for 100.00.
    const CliRun sold =
        cli({"import", "sales-invoices",
             write("sale.json", R"({"invoices": [{"date": "2026-03-10", "customer": 1,
                 "lines": [{"item": 2, "qty": 2, "unitPrice": "50.00"}]}]})"),
             file_});
    ASSERT_EQ(sold.code, 0) << sold.err.toStdString();
    const CliRun returned =
        cli({"import", "credit-memos",
             write("memo.csv", "Memo,Date,Customer,Item,Qty,Unit Price\n"
                               "1,2026-03-11,1,1,1,10.00\n"),
             file_});
    ASSERT_EQ(returned.code, 0) << returned.err.toStdString();
    EXPECT_TRUE(returned.out.contains("Saved record 1 as CM-00001")) << returned.out.toStdString();
    // The widget came back at the cost of the next issue (2.00).
    EXPECT_EQ(rows("select QtyOnHand, Balance from ItemAcct where Id = 1"), QStringList{"9|18.00"});

    // Document 1 applies 100.00 to the invoice and 10.00 of the memo's credit against it.
    const QString receipts = write("receipts.csv",
                                   "Document,Date,Customer,Invoice,Memo,Payment\n"
                                   "1,2026-03-12,1,INV-00001,,100.00\n"
                                   "1,,,,CM-00001,10.00\n");
    const CliRun paid = cli({"import", "cash-receipts", receipts, file_});
    ASSERT_EQ(paid.code, 0) << paid.err.toStdString();
    EXPECT_TRUE(paid.out.contains("Saved record 1 as RCT-00001")) << paid.out.toStdString();
    // The cash paid is 100.00 − 10.00 = 90.00. The invoice, the memo and the customer all close:
    // 100 − 10 − 90 = 0.
    EXPECT_EQ(rows("select Amount, Payment, IsClosed from CashReceipt"),
              QStringList{"90.00|90.00|T"});
    EXPECT_EQ(rows("select AmountPaid, IsClosed from SalesInv"), QStringList{"100.00|T"});
    EXPECT_EQ(rows("select AmountApplied, IsClosed from CreditMemo"), QStringList{"10.00|T"});
    EXPECT_EQ(rows("select Balance from CustAcct where Id = 1"), QStringList{"0.00"});

    // Document 1 (Kind 1) pays bill B-1 its 16.00, the 8 × 2.00 from SetUp. Document 2 (Kind 2)
    // names no vendor and posts 50.00 to account 27 and 5.00 to account 16, 55.00 in all.
    const QString out = write("out.csv",
                              "Document,Date,Kind,Vendor,Invoice,Payment,Account,LineAmount,TaxId,"
                              "TaxKind\n"
                              "1,2026-03-13,1,1,B-1,16.00,,,,\n"
                              "2,2026-03-13,2,,,,27,50.00,,\n"
                              "2,,,,,,16,5.00,,\n");
    const CliRun disbursed = cli({"import", "cash-disbursements", out, file_});
    ASSERT_EQ(disbursed.code, 0) << disbursed.err.toStdString();
    EXPECT_EQ(rows("select AmountPaid, IsClosed from PurcInv"), QStringList{"16.00|T"});
    EXPECT_EQ(rows("select Kind, Amount from CashDisburse order by Id"),
              (QStringList{"1|16.00", "2|55.00"}));
    const CliRun v = cli({"verify", file_});
    EXPECT_EQ(v.code, 0) << v.out.toStdString() << v.err.toStdString();
}
