// Settlements imported and corrected from the command line: refusals that
// name the row and the field, money rounded to cents as the window rounds
// it, and stored documents replaced, deleted or voided through their
// windows' paths with verify clean after each.

#include "CliFixture.h"

#include <gtest/gtest.h>

using namespace clitest;

namespace {

class CorrectionCli : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        withDataFile([](db::Database& db, db::Transaction& tr) {
            db::exec(db, tr,
                     "insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                     "SalesPrice, CostPrice, SalesAcctId, SalesReturnAcctId, PurcAcctId, "
                     "IsActive) values (2, 1, 0, 'Repair', 'Repair', 'F', 50, 20, 19, 20, 27, "
                     "'T')");
            db::exec(db, tr, "update CustAcct set CreditLimit = 10000 where Id = 1");
        });
        // INV-00001 of 100.00, INV-00002 of 50.00, CM-00001 of 10.00.
        const CliRun sold = cli({"import", "sales-invoices",
                                 write("sales.csv", "Invoice,Date,Customer,Item,Qty,Unit Price\n"
                                                    "1,2026-03-10,1,2,2,50.00\n"
                                                    "2,2026-03-10,1,2,1,50.00\n"),
                                 file_});
        ASSERT_EQ(sold.code, 0) << sold.err.toStdString();
        const CliRun memo = cli({"import", "credit-memos",
                                 write("memo.csv", "Memo,Date,Customer,Item,Qty,Unit Price\n"
                                                   "1,2026-03-11,1,2,1,10.00\n"),
                                 file_});
        ASSERT_EQ(memo.code, 0) << memo.err.toStdString();
    }
    CliRun receipts(const QString& name, const QString& csv, QStringList options = {}) {
        return cli(QStringList{"import", "cash-receipts", write(name, csv.toUtf8()), file_} +
                   options);
    }
    QStringList invoices() {
        return rows("select Ref, AmountPaid, IsClosed from SalesInv order by Id");
    }
    void verifyClean() {
        const CliRun v = cli({"verify", file_});
        EXPECT_EQ(v.code, 0) << v.out.toStdString() << v.err.toStdString();
    }
};

// Each refusal names the row it comes from and what to mend; nothing of the
// refused receipt is written.
TEST_F(CorrectionCli, ReceiptRefusalsNameTheRowAndTheField) {
    struct Case {
        const char* csv;
        const char* message;
    } cases[] = {
        {"Document,Date,Customer,Invoice,Payment\n"
         "1,2026-03-12,1,INV-00001,40.00\n"
         "1,,,INV-00002,10.00\n"
         "1,,,INV-00001,20.00\n",
         "Record 1: line 4: Invoice INV-00001 is on this receipt twice (lines 2 and 4)"},
        {"Document,Date,Customer,Invoice,Payment\n"
         "1,2026-03-12,1,INV-00001,40.00\n"
         "1,,,INV-00002,60.00\n",
         "Record 1: line 3: Sales invoice INV-00002, amount paid (60.00) + discount (0.00) is "
         "greater than total (50.00) !"},
        {"Document,Date,Customer,Invoice,Discount,Payment\n"
         "1,2026-03-12,1,INV-00001,,40.00\n"
         "1,,,INV-00002,-1.00,10.00\n",
         "Record 1: line 3: Sales Invoice INV-00002: Discount must be a positive value!"},
        {"Document,Date,Customer,Amount\n"
         "1,2026-03-12,1,0.00\n",
         "Record 1: line 2: new Cash Receipt: Amount must be greater than 0!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const CliRun r = receipts("bad.csv", c.csv);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_EQ(rows("select count(*) from CashReceipt"), QStringList{"0"});
    EXPECT_EQ(invoices(), (QStringList{"INV-00001|0.00|F", "INV-00002|0.00|F"}));
}

// A memo's credit used may be written positive, as the import's help has
// it, or negative, as the window's grid shows it; a receipt of nothing that
// only sets the memo against an invoice is kept. Money is rounded to cents
// as it is read.
TEST_F(CorrectionCli, MemoCreditWithEitherSignAndCentsAtEntry) {
    const CliRun r = receipts("memo.csv", "Document,Date,Customer,Invoice,Memo,Payment\n"
                                          "1,2026-03-12,1,INV-00002,,5.00\n"
                                          "1,,,,CM-00001,-5.00\n"
                                          "2,2026-03-13,1,INV-00002,,5.00\n"
                                          "2,,,,CM-00001,5.00\n"
                                          "3,2026-03-14,1,INV-00001,,0.005\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(rows("select Amount, Payment from CashReceipt order by Id"),
              (QStringList{"0.00|0.00", "0.00|0.00", "0.01|0.01"}));
    EXPECT_EQ(rows("select AmountApplied, IsClosed from CreditMemo"), QStringList{"10.00|T"});
    // As stored: four decimals, not the two the listing shows.
    EXPECT_EQ(rows("select cast(l.Payment as varchar(20)), cast(r.Amount as varchar(20)) from "
                   "CashReceiptLine l join CashReceipt r on r.Id = l.MasterId where "
                   "l.SourceKind = 1 and l.SourceId = 1"),
              QStringList{"0.0100|0.0100"});
    verifyClean();
}

// A receipt of two invoices replaced by one that pays the first only: the
// second reopens, the first stays paid. Deleting it reopens both; a memo
// whose credit was used stays; a new invoice is voided. Verify is clean
// after each.
TEST_F(CorrectionCli, ReplaceDeleteAndVoidThroughTheWindowsPaths) {
    ASSERT_EQ(receipts("pay.csv", "Document,Date,Customer,Invoice,Payment\n"
                                  "1,2026-03-12,1,INV-00001,100.00\n"
                                  "1,,,INV-00002,50.00\n")
                  .code,
              0);
    EXPECT_EQ(invoices(), (QStringList{"INV-00001|100.00|T", "INV-00002|50.00|T"}));

    const QString fix = "Document,Date,Customer,Ref,Invoice,Payment\n"
                        "1,2026-03-12,1,RCT-00001,INV-00001,100.00\n";
    const CliRun refused = receipts("fix.csv", fix);
    EXPECT_EQ(refused.code, 1); // the same Ref twice, without --replace
    const CliRun replaced = receipts("fix.csv", fix, {"--replace"});
    ASSERT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.out.contains("Replaced record 1: RCT-00001 (Id "))
        << replaced.out.toStdString();
    EXPECT_EQ(invoices(), (QStringList{"INV-00001|100.00|T", "INV-00002|0.00|F"}));
    EXPECT_EQ(rows("select Ref, Amount, Payment from CashReceipt"),
              QStringList{"RCT-00001|100.00|100.00"});
    EXPECT_EQ(rows("select Balance from CustAcct where Id = 1"), QStringList{"40.00"});
    verifyClean();

    const CliRun deleted = cli({"delete", "cash-receipts", "RCT-00001", file_});
    ASSERT_EQ(deleted.code, 0) << deleted.err.toStdString();
    EXPECT_TRUE(deleted.out.contains("Deleted cash-receipts RCT-00001"))
        << deleted.out.toStdString();
    EXPECT_EQ(invoices(), (QStringList{"INV-00001|0.00|F", "INV-00002|0.00|F"}));
    EXPECT_EQ(rows("select count(*) from CashReceipt"), QStringList{"0"});
    verifyClean();
    EXPECT_EQ(cli({"delete", "cash-receipts", "RCT-00001", file_}).code, 1);

    // The memo's credit used on the second invoice keeps the memo.
    ASSERT_EQ(receipts("use.csv", "Document,Date,Customer,Invoice,Memo,Payment\n"
                                  "1,2026-03-13,1,INV-00002,,10.00\n"
                                  "1,,,,CM-00001,10.00\n")
                  .code,
              0);
    const CliRun kept = cli({"delete", "credit-memos", "CM-00001", file_});
    EXPECT_EQ(kept.code, 1);
    EXPECT_TRUE(kept.err.contains(
        "There are payament records for this credit memo, deletion is not allowed!"))
        << kept.err.toStdString();
    EXPECT_EQ(rows("select count(*) from CreditMemo"), QStringList{"1"});
    verifyClean();

    const CliRun voided = cli({"void", "sales-invoices", "INV-00001", file_});
    ASSERT_EQ(voided.code, 0) << voided.err.toStdString();
    EXPECT_TRUE(voided.out.contains("Voided sales-invoices INV-00001")) << voided.out.toStdString();
    EXPECT_EQ(rows("select Total, IsClosed from SalesInv where Ref = 'INV-00001'"),
              QStringList{"0.00|T"});
    verifyClean();
    EXPECT_EQ(cli({"void", "cash-receipts", "RCT-00002", file_}).code, 2);
    EXPECT_EQ(cli({"import", "items", "x.csv", file_, "--replace"}).code, 2);
}

} // namespace
