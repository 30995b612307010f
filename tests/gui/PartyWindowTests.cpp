// The customer window driven as a user would: a new customer typed on its
// pages and saved, and what the data file then holds.
#include "DataFileFixture.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include "framework/BusinessObject.h"
#include "framework/windows/DataControls.h"
#include "invoicing/Registration.h"
#include "invoicing/windows/PartyAcctWindow.h"
#include "invoicing/windows/Registration.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Registers only the invoicing model and its windows, which is enough for the customer list and
// record windows to be opened by name through the window fixture.
class PartyWindows : public WindowTest<testsupport::DataFileTest> {
protected:
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterInvoicing(context);
        RegisterInvoicingWindows(windows);
    }
    // Selecting all first makes the typed text replace any default the field already shows. The
    // closing Tab moves focus out, so the field's leave handling runs; for the name, that handling
    // fills the printed name.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_F(PartyWindows, ACustomerTypedInTheWindowIsSavedWithItsDefaultsAndAddresses) {
    // These preferences are the defaults a new customer takes. The saved row must show control
    // account 13 and terms 2 although neither is typed, while the typed credit limit of 1200
    // replaces the preferred 750.
    execSql("update Preference set CustControlAcctId = 13, CustTermsId = 2, "
            "CustCreditLimit = 750, CustTaxAfterDisc = 'F' where Id = 1");
    // Refreshed before the list opens, so the new record is appended with the updated preference
    // rather than the one held before.
    dmApp->RefreshSharedTables();
    auto* list = open<TfrmCustAcctList>(windows_->ListWindows, "CustAcct");
    EXPECT_EQ(list->windowTitle(), "Customers");
    list->NewClick();
    auto* w = qobject_cast<TfrmCustAcct*>(windows_->RecordWindows.Find("CustAcct"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Customer");
    EXPECT_EQ(w->pcParty->currentIndex(), 0);

    w->activateWindow(); // focus moves only in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    type(w->edName, "Harbour Stores"); // leaving the name fills the printed name
    EXPECT_EQ(w->edPrintedName->text(), "Harbour Stores");
    w->edBillToAddress->setFocus();
    QTest::keyClicks(w->edBillToAddress, "2 Quay Road");
    QTest::keyClick(w->edBillToAddress, Qt::Key_Tab);
    // Copy is clicked only after the Tab has taken focus out of the bill-to field, so the typed
    // address has been committed when it is copied.
    QTest::mouseClick(w->btnCopy, Qt::LeftButton);
    EXPECT_EQ(w->edShipToAddress->toPlainText(), "2 Quay Road");
    type(w->edCreditLimit, "1200");
    EXPECT_TRUE(w->edBalance->isReadOnly());

    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // Read from the data file through the application's connection and transaction, not from the
    // window, so only what Save wrote is checked.
    const auto saved = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                      "select Name, PrintedName, ControlAccountId, TermsId, "
                                      "CreditLimit, Balance, BillToAddress, ShipToAddress, "
                                      "IsActive from CustAcct");
    ASSERT_EQ(saved.size(), 1);
    QStringList values;
    // Each value is compared as text, so the money columns appear in their two-decimal form, such
    // as 1200.00 and 0.00.
    for (const QString& n : saved[0].names())
        values << saved[0].value(n).toString();
    EXPECT_EQ(values.join('|'), "Harbour Stores|Harbour Stores|13|2|1200.00|0.00|2 Quay Road|"
                                "2 Quay Road|T");
}

} // namespace
