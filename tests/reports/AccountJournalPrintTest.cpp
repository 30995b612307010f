// The account journal printed through the shipped account-journal template:
// the header pipeline, the lines with their running balance, and the current
// line kept.
#include "LedgerFixture.h"

#include "reports/ReportPrintForms.h"
#include "reports/dmAccountJournal.h"

using namespace ledgertest;

namespace {

// Account ids used in the postings: the bank, the owner's capital and rent.
enum : int { Bank = 12, Capital = 18, Rent = 29 };

class AccountJournalPrintTest : public LedgerTest {};

TEST_F(AccountJournalPrintTest, PrintsTheLinesAndKeepsTheCurrentLine) {
    // Only the January posting falls before the February period, so it forms the previous balance
    // of 1,000.00.
    post({Dr(Bank, "1000"), Cr(Capital, "1000")}, "Capital", {2026, 1, 5});
    post({Dr(Rent, "300"), Cr(Bank, "300")}, "Rent paid", {2026, 2, 15});
    post({Dr(Rent, "40"), Cr(Bank, "40")}, "Bank fees", {2026, 2, 20});
    TdmAccountJournal j;
    j.OpenJournal(0, Bank, {2026, 2, 1}, {2026, 2, 28});
    // A current line is chosen before printing so the test can show that printing leaves it in
    // place.
    j.tblLine.MoveTo(3);

    TrptAccountJournal form;
    form.SetSource(&j);
    form.UseDefaultTemplate();
    const QString text = form.MakeDocument().PageText(0);
    // The running balance goes 1,000.00, less 300.00 to 700.00, less 40.00 to 660.00, and the
    // period's change is 340.00.
    for (const QString& expected :
         {QString("ACCOUNT JOURNAL"), j.AccountName(), QString("Previous Balance"),
          QString("1,000.00"), QString("Rent paid"), QString("700.00"), QString("Bank fees"),
          QString("660.00"), QString("Change"), QString("340.00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                             << text.toStdString();
    EXPECT_EQ(j.tblLine.RecNo(), 3);
}

} // namespace
