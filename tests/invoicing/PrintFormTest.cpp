// The payment print forms read the document's buffers as the user left
// them: a distribution line still being typed is posted and printed, and the
// line the user was on stays current.

#include "TradeInvFixture.h"

#include "invoicing/CashDocBO.h"
#include "invoicing/InvoicePrintForms.h"

namespace {

using namespace tradeinv;

// A fixture with no members of its own: these tests get their own suite name on TradeInvTest's
// data.
class PaymentPrintForm : public TradeInvTest {};

TEST_F(PaymentPrintForm, ALineBeingTypedIsPostedAndPrintedAndStaysCurrent) {
    TboCashDisburse expense;
    expense.StartAppend();
    expense.Table.FieldByName("Kind").setValue(2);
    expense.Table.FieldByName("Date_").setValue(QDate(2026, 3, 5).startOfDay());
    expense.Table.FieldByName("PaymentMethodId").setValue(2);
    expense.Table.FieldByName("Description").setValue("March rent and fees");
    // tblLine2 holds the distribution lines, one per ledger account charged.
    DataSet& l = expense.tblLine2;
    // The helper appends a line and fills it but does not post it, so the caller decides whether
    // the line stays in edit.
    const auto line = [&](int account, double amount, const char* text) {
        l.Append();
        l.FieldByName("GLAcctId").setValue(account);
        l.FieldByName("Description").setValue(text);
        l.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(amount)));
    };
    line(27, 1234.56, "Office rent");
    // Only the first line is posted; the second is left in Append state, so the print form has to
    // post it.
    l.Post();
    line(29, 20, "Bank fees"); // still being typed
    ASSERT_TRUE(l.Editing());
    // The header amount is set by hand to 1234.56 + 20 = 1254.56, the figure printed in numbers
    // and words.
    expense.Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(1254.56)));

    TrptCashDisburse form;
    // SetSource takes the document through its TBusinessObject base.
    form.SetSource(static_cast<TBusinessObject*>(&expense));
    form.UseDefaultTemplate();
    const QString text = form.MakeDocument().PageText(0);
    // The expected account names come from the data file rather than from literals.
    const QString rent = scalar("select Name from GLAcct where Id = 27").toString().trimmed();
    const QString fees = scalar("select Name from GLAcct where Id = 29").toString().trimmed();
    for (const QString& expected :
         {QString("PAYMENT VOUCHER"), QString("March rent and fees"), rent, QString("Office rent"),
          QString("1,234.56"), fees, QString("Bank fees"), QString("20.00"), QString("1,254.56"),
          QString("One Thousand Two Hundred Fifty Four and 56/100 Dollars")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n"
                                             << text.toStdString();
    // The voucher has no settlement lines, so the table of invoices paid must not appear.
    EXPECT_FALSE(text.contains("PAYMENT OF")) << "no invoices paid, no table of them";
    // After printing, the typed line is posted, it is the second of two records, and it is still
    // the current one.
    EXPECT_FALSE(l.Editing());
    EXPECT_EQ(l.RecNo(), 2);
    EXPECT_EQ(l.RecordCount(), 2);
}

} // namespace
