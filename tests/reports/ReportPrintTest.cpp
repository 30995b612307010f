// The account journal and the customer statement printed through their
// shipped templates: the header pipeline, the lines with their running
// balance, the statement's aging, and the journal's current line kept.
#include "LedgerFixture.h"

#include "reports/ReportPrintForms.h"
#include "reports/ReportTable.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmAge.h"
#include "reports/dmCustStmt.h"

using namespace ledgertest;

namespace {

enum : int { Bank = 12, Capital = 18, Rent = 29 };

class ReportPrintTest : public LedgerTest {};

// Bank gets 1000 on 2026-01-05, then loses 300 and 40 in February. A journal over February alone
// therefore carries the January posting as its previous balance of 1,000.00 and runs 1,000.00 −
// 300 = 700.00, then 700.00 − 40 = 660.00, with 340.00 as the change over the period.
TEST_F(ReportPrintTest, PrintsTheLinesAndKeepsTheCurrentLine) {
    post({Dr(Bank, "1000"), Cr(Capital, "1000")}, "Capital", {2026, 1, 5});
    post({Dr(Rent, "300"), Cr(Bank, "300")}, "Rent paid", {2026, 2, 15});
    post({Dr(Rent, "40"), Cr(Bank, "40")}, "Bank fees", {2026, 2, 20});
    TdmAccountJournal j;
    j.OpenJournal(0, Bank, {2026, 2, 1}, {2026, 2, 28});
    // Leaves the cursor on a line other than the first, so the last check can show that printing
    // leaves the current line where it was.
    j.tblLine.MoveTo(3);

    TrptAccountJournal form;
    form.SetSource(&j);
    // The form prints through its shipped template, so the expected strings are those of that
    // template's header and lines.
    form.UseDefaultTemplate();
    // Only the first page is read, since this small journal is expected to fit on it.
    const QString text = form.MakeDocument().PageText(0);
    for (const QString& expected :
         {QString("ACCOUNT JOURNAL"), j.AccountName(), QString("Previous Balance"),
          QString("1,000.00"), QString("Rent paid"), QString("700.00"), QString("Bank fees"),
          QString("660.00"), QString("Change"), QString("340.00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                             << text.toStdString();
    EXPECT_EQ(j.tblLine.RecNo(), 3);
}

// The 250 opening debit is dated before the statement's March dates. SI-77 is written straight
// into SalesInv with a total of 100 and 40 paid, so 60.00 stays due on it.
TEST_F(ReportPrintTest, StatementPrintsItsLinesAndAgingThroughItsKindsTemplate) {
    post({Dr(13, "250", 1), Cr(19, "250")}, "Opening", {2026, 2, 10});
    execSql("insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, Total, AmountPaid, "
            "Discount, IsClosed) values (1, 1, 'SI-77', 0, 1, :D, 100, 40, 0, 'F')",
            {{"D", QDate(2026, 3, 5).startOfDay()}});
    // Both kinds run over the same data, and the ReportKind handed to the form picks the template
    // that matches the kind.
    for (int kind : {TdmCustStmt::BalanceForward, TdmCustStmt::OpenItem}) {
        TdmCustStmt s;
        s.BuildStatement(1, kind, {2026, 3, 31}, {2026, 3, 1});
        TrptCustStmt form(s.ReportKind());
        form.SetSource(&s);
        form.UseDefaultTemplate();
        const QString text = form.MakeDocument().PageText(0);
        QStringList expected{"STATEMENT", "Sales Invoice - SI-77", "60.00", "Amount Due"};
        // Only the balance-forward kind prints the brought-forward heading, and its 350.00 equals
        // the 250 opening plus SI-77's total of 100.
        if (kind == TdmCustStmt::BalanceForward)
            expected << "Balance Forward"
                     << "350.00";
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(e)) << kind << ": " << e.toStdString() << " in:\n"
                                          << text.toStdString();
    }
}

// One invoice of 321.50 is dated 2026-05-01 and aged as of 2026-06-30, which makes it 60 days old,
// so it falls under the 31 - 60 day column the summary prints.
TEST_F(ReportPrintTest, AgingSummaryPrintsItsTitleLinesAndRows) {
    execSql("insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, Total, AmountPaid, "
            "Discount, IsClosed) values (1, 1, 'SI-1', 0, 2, :D, 321.5, 0, 0, 'F')",
            {{"D", QDate(2026, 5, 1).startOfDay()}});
    TdmARAge age;
    age.Refresh({2026, 6, 30});
    // The summary has no form of its own here; LayOutReportTable pages its table directly.
    const QString text = LayOutReportTable(age.ToReportTable()).PageText(0);
    for (const QString& expected :
         {QString("AR Aging Report (Summary)"), QString("As Of"), QString("Customer 2"),
          QString("321.50"), QString("31 - 60 day"), QString("Total")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                             << text.toStdString();
}

// Everything a printed listing draws lies on its page.
void expectWithinThePage(const report::TReportDocument& doc, const char* what) {
    // The 0.01 mm allowance absorbs floating-point rounding in the laid-out rectangles.
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const report::TDrawOp& op : doc.Pages[p])
            EXPECT_LE(op.rect.right(), doc.PageSize.width() + 0.01)
                << what << ": \"" << op.text.toStdString() << "\" ends at " << op.rect.right()
                << " mm on a page " << doc.PageSize.width() << " mm wide";
}

// The AR invoice, dated 2026-05-01 and due 2026-05-31, carries a seven-digit amount to stretch the
// columns. The AP invoice, dated 2026-06-20, is 10 days old at 2026-06-30 and so sits in the
// current bucket.
TEST_F(ReportPrintTest, AgingDetailsHeadTheirPrintoutWithThePartyAndThePeriod) {
    execSql("insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, DueDate, Total, "
            "AmountPaid, Discount, IsClosed) values (1, 1, 'SI-1', 0, 2, :D, :Due, 1234567.5, 0, "
            "0, 'F')",
            {{"D", QDate(2026, 5, 1).startOfDay()}, {"Due", QDate(2026, 5, 31).startOfDay()}});
    execSql("insert into PurcInv (Id, Version, Ref, Kind, VendAcctId, Date_, Total, AmountPaid, "
            "Discount, IsClosed) values (1, 1, 'PI-1', 0, 1, :D, 80, 0, 0, 'F')",
            {{"D", QDate(2026, 6, 20).startOfDay()}});
    TdmARAge ar;
    TdmAPAge ap;
    ar.Refresh({2026, 6, 30});
    ap.Refresh({2026, 6, 30});
    // Built with ShortDate so the expected line matches the report's own as-of line character for
    // character.
    const QString asOf = "As Of " + ShortDate({2026, 6, 30});
    // The title's four lines are the report name, the as-of line, the party name and the bucket
    // label; the last two are left empty when party 0 and AllBuckets ask for everything.
    const struct {
        TdmAge* age;
        int party, bucket;
        QStringList title; // the lines under the company
        QString partyHeading;
    } cases[] = {
        {&ar, 0, TdmAge::AllBuckets, {"AR Aging Report (Details)", asOf, "", ""}, "Customer"},
        {&ar,
         2,
         TdmAge::Period1,
         {"AR Aging Report (Details)", asOf, "Customer 2", "31-60 days"},
         "Customer"},
        // A customer with nothing open still has its name.
        {&ar,
         3,
         TdmAge::Period3,
         {"AR Aging Report (Details)", asOf, "Customer 3", ">90 days"},
         "Customer"},
        {&ap,
         1,
         TdmAge::Current,
         {"AP Aging Report (Details)", asOf, "Vendor 1", "0-30 days"},
         "Vendor"},
    };
    for (const auto& c : cases) {
        const TReportTable t = c.age->DetailsToReportTable(c.party, c.bucket);
        EXPECT_EQ(t.Title.split(u'\n'), c.title);
        // Even a party with nothing open gets a first row holding the column headings, so Rows[0]
        // exists once this assert passes.
        ASSERT_FALSE(t.Rows.isEmpty());
        QStringList headings;
        for (const TReportCell& cell : t.Rows[0].Cells)
            headings << cell.Text;
        // The third heading names the side's party: Customer for AR, Vendor for AP.
        EXPECT_EQ(headings, (QStringList{"Date", "Due Date", c.partyHeading, "Source", "Reference",
                                         "Total", "Amount Due", "Days"}));
    }

    // The eight columns and the summary's six fit the paper, the amounts in
    // full; the summary keeps its title.
    const report::TReportDocument details =
        LayOutReportTable(ar.DetailsToReportTable(2, TdmAge::Period1));
    // The 1,234,567.50 amount is the widest cell; it must print in full and still end within the
    // page width.
    expectWithinThePage(details, "details");
    const QString text = details.PageText(0);
    for (const QString& expected :
         {QString("AR Aging Report (Details)"), asOf, QString("Customer 2"), QString("31-60 days"),
          QString("Amount Due"), QString("Reference"), QString("SI-1"), QString("1,234,567.50"),
          QString("60"), QString("Date:"), QString("Page:")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                             << text.toStdString();
    const report::TReportDocument summary = LayOutReportTable(ar.ToReportTable());
    expectWithinThePage(summary, "summary");
    EXPECT_TRUE(summary.PageText(0).contains("AR Aging Report (Summary)"));
    EXPECT_TRUE(summary.PageText(0).contains("1,234,567.50"));
}

} // namespace
