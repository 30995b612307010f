// quillon-cli print: a posted journal entry printed into a PDF whose text
// (pdftotext) holds the entry; bad requests write nothing. quillon-cli report
// --format pdf: the printed statements and taxable journal.
#include "CliFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace clitest;

namespace {

// Runs pdftotext with -layout, writing to stdout ("-"), and waits up to a minute. If the tool
// cannot start or fails, the result is an empty string, so each later contains() check fails and
// prints the empty text instead of crashing.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test starts from a data file holding one imported general journal entry, whose Id is kept
// in id_ for the print commands.
class PrintCli : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        // The entry balances: the debits 1500.00 and 34.56 add up to the single credit of 1534.56,
        // which is the "Total 1,534.56 1,534.56" the first test expects on both sides.
        const QString entries = write("entries.json",
                                      R"({"entries": [
                {"date": "2026-03-10", "description": "Rent and fees for March",
                 "lines": [
                   {"accountType": "GL", "account": 29, "debit": "1500.00",
                    "description": "Office rent March"},
                   {"accountType": "Vendor", "account": 1, "debit": "34.56",
                    "description": "Courier account"},
                   {"accountType": "GL", "account": 12, "credit": "1534.56",
                    "description": "Paid from the bank"}]}]})");
        // An ASSERT in SetUp ends the test before its body runs if the import is refused.
        ASSERT_EQ(cli({"import", "gj", entries, file_}).code, 0);
        // If GJ is empty, value(0) gives an empty string, toInt() gives 0, and the prints would
        // then ask for Id 0.
        id_ = rows("select Id from GJ").value(0).toInt();
    }
    int id_ = 0;
};

} // namespace

// The text is simplified() before matching, which collapses the layout's runs of spaces and
// newlines. A printed table row then reads as one spaced line, such as "Total 1,534.56 1,534.56".
TEST_F(PrintCli, JournalEntryPrintsItsNumberDateLinesAndTotals) {
    const QString pdf = dir_.path() + "/entry.pdf";
    const CliRun r = cli({"print", "0", QString::number(id_), file_, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Besides writing the PDF, print reports its page count on stdout.
    EXPECT_TRUE(r.out.contains("(1 page)")) << r.out.toStdString();
    const QString text = pdfText(pdf).simplified();
    for (const char* expected :
         {"JOURNAL ENTRY", "GJ-00001", "10 Mar 2026", "Rent and fees for March",
          "General Ledger Rent Office rent March 1,500.00", "Vendor Supply Courier account 34.56",
          "Bank Account Paid from the bank 1,534.56", "Total 1,534.56 1,534.56", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(expected)) << expected << " in:\n" << text.toStdString();
}

// Only the first command names a template; the bad requests below go through the same print path.
TEST_F(PrintCli, ANamedTemplateIsUsedAndBadRequestsWriteNothing) {
    const QString a4 = dir_.path() + "/a4.pdf";
    ASSERT_EQ(cli({"print", "0", QString::number(id_), file_, "--pdf", a4, "--template",
                   "General Journal Entry (A4)"})
                  .code,
              0);
    // pdfinfo lists the page size and, for a standard size, names it in brackets, so "(A4)" shows
    // that the named template's page setup was used.
    QProcess info;
    info.start("pdfinfo", {a4});
    info.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("(A4)"));

    // All seven bad requests aim at the same none.pdf, so the single existence check after the
    // loop covers every one of them.
    const QString pdf = dir_.path() + "/none.pdf";
    const QString id = QString::number(id_);
    // In these cases, exit code 1 goes with what the data cannot give: an unknown record or
    // template, a missing data file or an unwritable path. Exit code 2 goes with a malformed
    // request: an unknown kind, a kind not printable here, or no --pdf.
    struct Case {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{"print", "0", "999", file_, "--pdf", pdf}, 1, "Record not found!"},
        {{"print", "0", id, file_, "--pdf", pdf, "--template", "Nope"}, 1, "Record not found!"},
        {{"print", "23", id, file_, "--pdf", pdf}, 2, "Unknown report kind 23"},
        {{"print", "16", id, file_, "--pdf", pdf}, 2, "cannot be printed from the command line"},
        {{"print", "0", id, file_}, 2, "Usage:"},
        {{"print", "0", id, dir_.path() + "/missing.gdb", "--pdf", pdf}, 1, "Data file not found"},
        {{"print", "0", id, file_, "--pdf", dir_.path() + "/no/such/dir/x.pdf"}, 1, "Cannot write"},
    };
    // Each case must give both the expected code and its message on stderr.
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // A stored template that is not JSON is named in the message.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // Every stored template of kind 0, including the default one used without --template, is
        // cut off to "{"title": [". The print below must then fail and name that template.
        db::exec(db, tr, "update ReportTemplate set Template = '{\"title\": [' where Kind = 0");
    });
    const CliRun bad = cli({"print", "0", id, file_, "--pdf", pdf});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("Report template \"General Journal Entry\": not valid JSON"))
        << bad.err.toStdString();
    // A template that fails to parse also leaves no PDF behind.
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// A sales and a purchase invoice print through the default forms of their
// kinds: the party, the number, the lines with their items and the totals.
TEST_F(PrintCli, InvoicesPrintTheirPartyLinesAndTotals) {
    // Both invoices use item 1, created here.
    addStockItem("Blue widget");
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // The party names and address set here are what the expected print text looks for.
        db::exec(db, tr,
                 "update CustAcct set CreditLimit = 10000, PrintedName = 'Acme Trading Ltd', "
                 "BillToAddress = '12 Harbour Road' where Id = 1");
        db::exec(db, tr, "update VendAcct set PrintedName = 'Northwind Supply' where Id = 1");
    });
    // The purchase comes first: 8 units at 2.00 give the 16.00 line and total, and they put stock
    // on hand before the sale of 3.
    ASSERT_EQ(cli({"import", "purchase-invoices",
                   write("bill.json", R"({"invoices": [{"date": "2026-03-01", "vendor": 1,
                     "ref": "B-77", "lines": [{"item": 1, "qty": 8, "unitPrice": "2.00"}]}]})"),
                   file_})
                  .code,
              0);
    // The sale is 3 × 10.00 = 30.00, and tax of 10 on it gives 3.00, hence "Tax 3.00 Total Due
    // 33.00".
    ASSERT_EQ(cli({"import", "sales-invoices",
                   write("sale.json", R"({"invoices": [{"date": "2026-03-10", "customer": 1,
                     "tax": 10, "lines": [{"item": 1, "qty": 3, "unitPrice": "10.00"}]}]})"),
                   file_})
                  .code,
              0);
    // Print kind "1" takes a sales invoice and "2" a purchase invoice; the table names where to
    // find each Id.
    const struct {
        const char* kind;
        const char* table;
        QStringList expected;
    } docs[] = {
        {"1", "SalesInv", {"INVOICE", "INV-00001", "10 Mar 2026", "Acme Trading Ltd", "12 Harbour Road",
          "Widget Blue widget 3.00 10.00 30.00", "Tax 3.00 Total Due 33.00"}},
        {"2", "PurcInv", {"PURCHASE INVOICE", "B-77", "01 Mar 2026", "Northwind Supply",
          "Widget Blue widget 8.00 2.00 16.00", "Total 16.00"}},
    };
    for (const auto& d : docs) {
        // Each table holds exactly one invoice here, so the first Id is the one just imported.
        const QString id = rows(QStringLiteral("select Id from %1").arg(d.table)).value(0);
        const QString pdf = dir_.path() + "/" + d.table + ".pdf";
        const CliRun r = cli({"print", d.kind, id, file_, "--pdf", pdf});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString text = pdfText(pdf).simplified();
        for (const QString& expected : d.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                                 << text.toStdString();
        // Neither invoice is voided yet, so neither print may carry the word.
        EXPECT_FALSE(text.contains("VOID")) << d.table;
    }

    // A voided invoice says so on its print.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // The sale is voided by its rows alone: quantities and amounts are zeroed and the invoice
        // is closed, with no command involved.
        db::exec(db, tr, "update SalesInvLine set Qty = 0, Amount = 0");
        db::exec(db, tr, "update SalesInv set IsClosed = 'T', SubTotal = 0, Tax = 0, Total = 0");
    });
    const QString pdf = dir_.path() + "/void.pdf";
    ASSERT_EQ(cli({"print", "1", rows("select Id from SalesInv").value(0), file_, "--pdf", pdf}).code,
              0);
    // No simplify is needed here, since one word is searched for.
    EXPECT_TRUE(pdfText(pdf).contains("VOID"));
}

// Memos and payments print through the default forms of their kinds: the
// number, the party, what they settle or spread, the amount, and on the
// receipt and the cheque the amount in words. An Id that names none of them
// is refused and writes nothing.
TEST_F(PrintCli, MemosAndPaymentsPrintWhatTheySettleAndTheAmountInWords) {
    addStockItem("Blue widget");
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr,
                 "update CustAcct set CreditLimit = 10000, PrintedName = 'Acme Trading Ltd', "
                 "BillToAddress = '12 Harbour Road' where Id = 1");
        db::exec(db, tr,
                 "update VendAcct set PrintedName = 'Northwind Supply', Address = '4 Mill Lane' "
                 "where Id = 1");
        db::exec(db, tr, "update ItemAcct set SalesReturnAcctId = 20 where Id = 1");
    });
    // An ASSERT inside this lambda returns only from the lambda. A refused import is reported, but
    // the test goes on.
    const auto import = [&](const char* kind, const char* name, const QByteArray& json) {
        const CliRun r = cli({"import", kind, write(name, json), file_});
        ASSERT_EQ(r.code, 0) << kind << ": " << r.err.toStdString();
    };
    import("purchase-invoices", "bill.json", R"({"invoices": [{"date": "2026-03-01", "vendor": 1,
        "ref": "B-77", "lines": [{"item": 1, "qty": 8, "unitPrice": "2.00"}]}]})");
    import("sales-invoices", "sale.json", R"({"invoices": [{"date": "2026-03-10", "customer": 1,
        "tax": 10, "lines": [{"item": 1, "qty": 3, "unitPrice": "10.00"}]}]})");
    import("credit-memos", "credit.json", R"({"memos": [{"date": "2026-03-11", "customer": 1,
        "lines": [{"item": 1, "qty": 1, "unitPrice": "10.00"}]}]})");
    import("debit-memos", "debit.json", R"({"memos": [{"date": "2026-03-11", "vendor": 1,
        "ref": "DM-5", "lines": [{"item": 1, "qty": 1, "unitPrice": "2.00"}]}]})");
    import("cash-receipts", "receipt.json", R"({"receipts": [{"date": "2026-03-12", "customer": 1,
        "paymentRef": "CHQ 1001", "lines": [{"invoice": "INV-00001", "payment": "33.00"},
        {"memo": "CM-00001", "payment": "10.00"}]}]})");
    import("cash-disbursements", "paid.json", R"({"disbursements": [
        {"date": "2026-03-13", "kind": 1, "vendor": 1, "paymentRef": "CHQ 2002",
         "lines": [{"invoice": "B-77", "payment": "16.00"}, {"memo": "DM-5", "payment": "2.00"}]},
        {"date": "2026-03-14", "kind": 2, "description": "Rent for March",
         "lines": [{"account": 27, "lineAmount": "1234.56", "lineDescription": "Office rent"}]}]})");
    // The payee of the expense payment (kind 2) is set directly, and its voucher must show it.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "update CashDisburse set PayTo = 'City Estates' where Kind = 2");
    });
    // The distribution line is expected under this account's name as stored, trimmed of padding,
    // so the expectation is not tied to one chart of accounts.
    const QString account = rows("select Name from GLAcct where Id = 27").value(0).trimmed();
    ASSERT_FALSE(account.isEmpty());

    // The lambda uses EXPECT rather than ASSERT. A failed print still returns the text of whatever
    // is at the path, usually an empty string.
    const auto print = [&](const QString& kind, const QString& id, const QString& name) {
        const QString pdf = dir_.path() + "/" + name + ".pdf";
        const CliRun r = cli({"print", kind, id, file_, "--pdf", pdf});
        EXPECT_EQ(r.code, 0) << name.toStdString() << ": " << r.err.toStdString();
        return pdfText(pdf).simplified();
    };
    // Ordered by Id, the test takes the first disbursement as the vendor cheque and the second as
    // the expense payment.
    const QStringList disbursements = rows("select Id from CashDisburse order by Id");
    ASSERT_EQ(disbursements.size(), 2);
    // Receipts and cheques that settle documents list them under APPLIED TO or PAYMENT OF, with no
    // DISTRIBUTION. The expense payment spreads to an account instead, so it must not show PAYMENT
    // OF. The net amounts are 33.00 − 10.00 = 23.00 received and 16.00 − 2.00 = 14.00 paid.
    const struct {
        QString kind, id, name;
        QStringList expected, absent;
    } prints[] = {
        {"6",
         rows("select Id from CreditMemo").value(0),
         "credit",
         {"CREDIT MEMO", "CM-00001", "11 Mar 2026", "Acme Trading Ltd", "12 Harbour Road",
          "Credit Account", "Widget Blue widget 1.00 10.00 10.00", "Total Credit 10.00"},
         {}},
        {"8",
         rows("select Id from DebitMemo").value(0),
         "debit",
         {"DEBIT MEMO", "DM-5", "11 Mar 2026", "Northwind Supply", "4 Mill Lane",
          "Widget Blue widget 1.00 2.00 2.00", "Total Debit 2.00"},
         {}},
        {"3",
         rows("select Id from CashReceipt").value(0),
         "receipt",
         {"OFFICIAL RECEIPT", "RCT-00001", "12 Mar 2026", "Acme Trading Ltd", "CHQ 1001",
          "APPLIED TO", "Sales Invoice INV-00001 10 Mar 2026 33.00 0.00 33.00",
          "Credit Memo CM-00001 11 Mar 2026 -10.00 0.00 -10.00", "Amount Received 23.00",
          "Twenty Three and 00/100 Dollars"},
         {"DISTRIBUTION"}},
        {"4",
         disbursements[0],
         "cheque",
         {"PAYMENT VOUCHER", "13 Mar 2026", "Northwind Supply", "CHQ 2002", "PAYMENT OF",
          "Purchase Invoice B-77 01 Mar 2026 16.00 0.00 16.00",
          "Debit Memo DM-5 11 Mar 2026 -2.00 0.00 -2.00", "Amount Paid 14.00",
          "Fourteen and 00/100 Dollars"},
         {"DISTRIBUTION"}},
        {"4",
         disbursements[1],
         "expense",
         {"PAYMENT VOUCHER", "14 Mar 2026", "City Estates", "Rent for March", "DISTRIBUTION",
          account + " Office rent 1,234.56", "Amount Paid 1,234.56",
          "One Thousand Two Hundred Thirty Four and 56/100 Dollars"},
         {"PAYMENT OF"}},
    };
    for (const auto& p : prints) {
        const QString text = print(p.kind, p.id, p.name);
        for (const QString& expected : p.expected)
            EXPECT_TRUE(text.contains(expected))
                << p.name.toStdString() << ": " << expected.toStdString() << " in:\n"
                << text.toStdString();
        for (const QString& absent : p.absent)
            EXPECT_FALSE(text.contains(absent))
                << p.name.toStdString() << ": " << absent.toStdString();
    }

    // The help text must list the four kinds this test prints, by number and name.
    const CliRun help = cli({"print", "--help"});
    for (const char* kind :
         {"3  cash receipt", "4  cash disbursement", "6  credit memo", "8  debit memo"})
        EXPECT_TRUE(help.out.contains(kind)) << kind << " in:\n" << help.out.toStdString();

    const QString none = dir_.path() + "/none.pdf";
    // Id 999 is no record of any of the four kinds, so each print is refused with code 1.
    for (const char* kind : {"3", "4", "6", "8"}) {
        const CliRun r = cli({"print", kind, "999", file_, "--pdf", none});
        EXPECT_EQ(r.code, 1) << kind;
        EXPECT_TRUE(r.err.contains("Record not found!")) << kind << ": " << r.err.toStdString();
    }
    // None of the refused prints leaves the file behind.
    EXPECT_FALSE(QFileInfo::exists(none));
}

// Cash sales and purchases come in through the import and print through the
// default forms of kinds 5 and 7: the lines, the totals, the tender and the
// change of the sale.
TEST_F(PrintCli, CashSalesAndPurchasesImportAndPrint) {
    addStockItem("Blue widget");
    const auto import = [&](const char* kind, const char* name, const QByteArray& json) {
        const CliRun r = cli({"import", kind, write(name, json), file_});
        ASSERT_EQ(r.code, 0) << kind << ": " << r.err.toStdString();
    };
    import("cash-purchases", "bought.json", R"({"purchases": [{"date": "2026-03-01",
        "name": "Corner Supplies", "ref": "CP-9", "lines": [{"item": 1, "qty": 8, "unitPrice": "2.00"}]}]})");
    import("cash-sales", "sold.json", R"({"sales": [{"date": "2026-03-10", "name": "Walk-in",
        "tax": 10, "tender": "50.00", "lines": [{"item": 1, "qty": 3, "unitPrice": "10.00"}]}]})");
    // Change is tender minus total: 50.00 − 33.00 = 17.00. It is stored with four decimals, as the
    // concatenation shows.
    EXPECT_EQ(rows("select Ref || ' ' || Total || ' ' || Change from CashSales"),
              QStringList{"CS-00001 33.0000 17.0000"});

    const struct {
        const char* kind;
        const char* table;
        QStringList expected;
    } docs[] = {
        {"5",
         "CashSales",
         {"CASH SALE", "CS-00001", "10 Mar 2026", "Walk-in", "Widget Blue widget 3.00 10.00 30.00",
          "Tax 3.00", "Total 33.00", "Tendered 50.00", "Change 17.00"}},
        {"7",
         "CashPurc",
         {"CASH PURCHASE", "CP-9", "01 Mar 2026", "Corner Supplies",
          "Widget Blue widget 8.00 2.00 16.00", "Total Paid 16.00"}},
    };
    for (const auto& d : docs) {
        const QString id = rows(QStringLiteral("select Id from %1").arg(d.table)).value(0);
        const QString pdf = dir_.path() + "/" + d.table + ".pdf";
        const CliRun r = cli({"print", d.kind, id, file_, "--pdf", pdf});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString text = pdfText(pdf).simplified();
        for (const QString& expected : d.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                                 << text.toStdString();
    }
    // Verify must accept the file after both cash documents have posted.
    const CliRun verify = cli({"verify", file_});
    EXPECT_EQ(verify.code, 0) << verify.out.toStdString() << verify.err.toStdString();

    // Voided, the sale keeps its number and posts nothing; deleted, the
    // purchase takes its stock back.
    const CliRun voided = cli({"void", "cash-sales", "CS-00001", file_});
    // Voiding the sale must succeed before the purchase is deleted.
    EXPECT_EQ(voided.code, 0) << voided.err.toStdString();
    const CliRun deleted = cli({"delete", "cash-purchases", "CP-9", file_});
    EXPECT_EQ(deleted.code, 0) << deleted.err.toStdString();
    // The voided sale keeps its number CS-00001 but its total drops to zero.
    EXPECT_EQ(rows("select Ref || ' ' || Total from CashSales"), QStringList{"CS-00001 0.0000"});
    EXPECT_EQ(rows("select count(*) from CashPurc"), QStringList{"0"});
    // Stock traced: the purchase brings +8 and the sale −3, leaving 5. The void brings the 3 back,
    // giving 8, and deleting the purchase takes its 8, giving 0.
    EXPECT_EQ(rows("select QtyOnHand from ItemAcct where Id = 1"), QStringList{"0"});
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

// The trial balance as of 2026-03-31 reflects only the SetUp entry: rent 1,500.00 on the debit
// side and totals of 1,534.56 on each side.
TEST_F(PrintCli, StatementsAndTheTaxableJournalPrintToPdf) {
    const QString pdf = dir_.path() + "/tb.pdf";
    const CliRun r =
        cli({"report", "tb", file_, "--as-of", "2026-03-31", "--format", "pdf", "--out", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = pdfText(pdf).simplified();
    // The company name is read from the data file rather than written into the expectation.
    const QString company = rows("select Name from Company").value(0);
    ASSERT_FALSE(company.isEmpty());
    for (const QString& expected :
         {QString("Trial Balance"), company, QString("Debit Credit"), QString("Rent 1,500.00"),
          QString("Total 1,534.56 1,534.56"), QString("Date:"), QString("Page: 1 of 1")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                             << text.toStdString();

    // pdf goes to a file only: without --out nothing is written.
    const CliRun refused = cli({"report", "bs", file_, "--format", "pdf"});
    // A PDF request without --out is a usage error, exit code 2.
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("--format pdf needs --out FILE")) << refused.err.toStdString();
    // Nothing is written to stdout in its place either.
    EXPECT_TRUE(refused.out.isEmpty());
    // tb.pdf remains the only PDF in the directory, so the refused request wrote none.
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.pdf"}), QStringList{"tb.pdf"});

    // The taxable journal prints through its report template.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // This adds tax item 90 (kind 6) at 10 percent, and a taxable row of 200 with tax 20 (10
        // percent) dated inside the requested range.
        db::exec(db, tr,
                 "insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
                 "values (90, 1, 6, 'VAT 10', 10, 'T')");
        db::exec(db, tr,
                 "insert into Taxable (SourceKind, SourceId, LineNo_, SourceRef, Date_, "
                 "Description, Taxable, TaxId, Kind, Tax) values (1, 1, 1, 'SI-1', "
                 "'2026-03-05', 'Chairs', 200, 90, 'S', 20)");
    });
    const QString tax = dir_.path() + "/tax.pdf";
    // The report is filtered to tax 90 over March, so the one row and its totals "200.00 20.00"
    // must appear.
    const CliRun t = cli({"report", "taxable", file_, "--from", "2026-03-01", "--to", "2026-03-31",
                          "--tax", "90", "--format", "pdf", "--out", tax});
    ASSERT_EQ(t.code, 0) << t.err.toStdString();
    const QString taxText = pdfText(tax).simplified();
    for (const char* expected :
         {"TAXABLE JOURNAL", "Tax: VAT 10", "SI-1", "Chairs", "200.00 20.00", "Total 200.00 20.00"})
        EXPECT_TRUE(taxText.contains(expected)) << expected << " in:\n" << taxText.toStdString();
}
