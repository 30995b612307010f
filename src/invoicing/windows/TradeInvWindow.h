#pragma once

#include "framework/windows/BOLWindow.h"
#include "invoicing/windows/InvoiceWindow.h"

// An invoice on credit: the invoice window with the payment history and the
// due date among "O&thers ...".
class TfrmTradeInv : public TfrmInvoice {
    Q_OBJECT
public:
    TfrmTradeInv(const TInvoiceWindowKind& kind, const QString& dueDateAction,
                 QWidget* parent = nullptr);

    void PaymentHistoryClick();
    void DueDateClick();

    QAction* miPaymentHistory = nullptr;
    QAction* miDueDate = nullptr;
};

// A customer's invoice: "Attn.", the sales rep, deposit and balance, and
// voiding.
class TfrmSalesInv : public TfrmTradeInv {
    Q_OBJECT
public:
    explicit TfrmSalesInv(QWidget* parent = nullptr);

    void AttnClick();
    // Asks once more, then zeroes the quantities, closes the invoice and
    // saves it.
    void VoidInvoiceClick();

    QAction* miVoidInvoice = nullptr;

protected:
    // Void changes the stored invoice: offered to users who may change it.
    void UpdateCommands() override;
};

// A vendor's bill.
class TfrmPurcInv : public TfrmTradeInv {
    Q_OBJECT
public:
    explicit TfrmPurcInv(QWidget* parent = nullptr);
};

class TfrmSalesInvList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmSalesInvList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {830, 440}; }
};

class TfrmPurcInvList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmPurcInvList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {830, 440}; }
};
