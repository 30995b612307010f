/*
 * Records a deposit on a sales order through a new cash receipt that the dialog owns. The
 * constructor starts a new receipt record, gives it kind 0 and the order's customer, and binds it
 * through a data source to six field controls. accept puts the order into editing, posts the
 * control edits, saves the receipt, and then adds the deposit to the order. The dialog closes only
 * when Guarded reports that all of these steps succeeded.
 */
#include "orders/windows/DepositDialog.h"

#include "framework/windows/DataSource.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/CashDocBO.h"
#include "invoicing/windows/InvoiceWindow.h"
#include "ledger/LedgerKinds.h"
#include "orders/SalesOrderBO.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Money goes to a posting account that is no control account.
bool moneyAccount(int kind) {
    // Used as the filter on the "Deposit To" lookup, so customer, vendor and item control accounts
    // are never offered.
    return kind != GLKind::CustomerControl && kind != GLKind::VendorControl &&
           kind != GLKind::ItemControl;
}
} // namespace

TdlgDeposit::TdlgDeposit(TBusinessObject& order, QWidget* parent)
    : QDialog(parent), order_(order), receipt_(std::make_unique<TboCashReceipt>()) {
    setWindowTitle(QStringLiteral("Deposit"));
    // The values below are set after StartAppend so that they land in the new record.
    receipt_->StartAppend();
    receipt_->Table.FieldByName(QStringLiteral("Kind")).setValue(0);
    receipt_->Table.FieldByName(QStringLiteral("CustAcctId"))
        .setValue(order.Table.FieldByName(QStringLiteral("CustAcctId")).value());
    source_ = new TDataSource(this);
    // The data set is bound before TFieldControls is built on this source, so each control made by
    // row() is attached to the receipt.
    source_->SetDataSet(&receipt_->Table);
    fields_ = std::make_unique<TFieldControls>(source_);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Each control gets a label with its buddy set, so the caption's mnemonic focuses the control.
    const auto row = [&](const QString& caption, const TInvoiceField& field) {
        QWidget* control = fields_->Make(field, this);
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        form->addRow(label, control);
    };
    row(QStringLiteral("&Receipt No:"), TInvoiceField({}, QStringLiteral("Ref")));
    row(QStringLiteral("Da&te:"), TInvoiceField({}, QStringLiteral("Date_"), TInvoiceField::Date));
    row(QStringLiteral("De&posit To:"),
        DocumentField::LedgerAccount({}, QStringLiteral("ReceiptAcctId"), moneyAccount));
    row(QStringLiteral("Payment &Method:"), DocumentField::PaymentMethod({}));
    row(QStringLiteral("R&ef:"), TInvoiceField({}, QStringLiteral("PaymentRef")));
    row(QStringLiteral("&Amount:"),
        TInvoiceField({}, QStringLiteral("Amount"), TInvoiceField::Amount));
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbOk, &QPushButton::clicked, this, &TdlgDeposit::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TdlgDeposit::~TdlgDeposit() {
    // source_ is a child of the dialog and is deleted only after receipt_ has been destroyed;
    // detaching here stops it from pointing at a dead table meanwhile.
    source_->SetDataSet(nullptr);
}

QWidget* TdlgDeposit::ControlOf(const QString& field) const {
    return fields_->ControlOf(field);
}

void TdlgDeposit::accept() {
    const bool saved = Guarded([this] {
        // The reference cast throws std::bad_cast when order_ is not a TboSalesOrder.
        auto& order = dynamic_cast<TboSalesOrder&>(order_);
        order.EnsureEditing(); // refused before the receipt is saved
        DataSet& t = receipt_->Table;
        // Posts what the controls hold into the record, so Save and the reads below see the typed
        // values.
        t.UpdateRecord();
        receipt_->Save(true);
        // The deposit carries the payment method's name looked up from its id, not the id itself.
        order.AddDeposit(receipt_
                             ->NameValue(QStringLiteral("PaymentMethod"),
                                         t.FieldByName(QStringLiteral("PaymentMethodId")).value())
                             .toString(),
                         t.FieldByName(QStringLiteral("Amount")).asMoney(),
                         t.FieldByName(QStringLiteral("Ref")).asString());
    });
    if (saved)
        QDialog::accept();
}
