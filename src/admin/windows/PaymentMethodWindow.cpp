/*
 * Builds the payment method record window and the list window. The record window has a name, a
 * three-line description and a default posting account chosen from the ledger accounts. The list
 * window shows the name and the first line of the description.
 */
#include "admin/windows/PaymentMethodWindow.h"

#include "framework/windows/DataControls.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Payments post to ledger accounts that are not groups, and not customer,
// vendor or item control accounts (kinds 5, 6, 7).
bool isPostingAccount(const TLookupRow& row) {
    const int kind = row.Data.value(u"Kind").toInt();
    // For example, IsGroup "F" with kind 5 is rejected and IsGroup "F" with kind 3 is accepted;
    // any IsGroup other than "T" counts as not a group.
    return row.Data.value(u"IsGroup").toString() != QLatin1String("T") && kind != 5 && kind != 6 &&
           kind != 7;
}

} // namespace

TfrmPaymentMethod::TfrmPaymentMethod(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Payment Method"));
    auto* form = new QFormLayout(pnlData);
    form->setContentsMargins(0, 0, 0, 0);
    edName = new QLineEdit(pnlData);
    edName->setObjectName(QStringLiteral("edName"));
    edDescription = new QPlainTextEdit(pnlData);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setTabChangesFocus(true);
    // Three text lines plus 12: a line spacing of 16 gives 60 pixels.
    edDescription->setFixedHeight(edDescription->fontMetrics().lineSpacing() * 3 + 12);
    cbAcctId = new TLookupComboBox(pnlData);
    cbAcctId->setObjectName(QStringLiteral("cbAcctId"));
    // The filter reads IsGroup and Kind, so the lookup query below has to keep selecting both
    // columns.
    cbAcctId->SetDropDownFilter(isPostingAccount);
    cbAcctId->SetRowsFunction(
        SqlLookup(QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name")));
    form->addRow(QStringLiteral("N&ame:"), edName);
    form->addRow(QStringLiteral("&Description:"), edDescription);
    form->addRow(QStringLiteral("Default &Posting Account:"), cbAcctId);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));
    BindMemo(edDescription, dsBOTable, QStringLiteral("Description"));
    BindLookupComboBox(cbAcctId, dsBOTable, QStringLiteral("AcctId"));
    FirstControl = edName;
    setMinimumWidth(440);
}

TfrmPaymentMethodList::TfrmPaymentMethodList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("Payment Methods"));
    // Only the first line of a multi-line description shows in its cell.
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 200),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 329)
                    .setFirstLineOnly()});
}
