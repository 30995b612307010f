#pragma once

#include "framework/windows/BOLWindow.h"
#include "invoicing/windows/InvoiceWindow.h"

class QAction;
class QPushButton;

// The windows of the documents before the invoice that carry prices: the
// quotation, the sales order and the purchase order, on the invoice
// window. Their conversions sit among "O&thers ..." (OrderCommands).

class TfrmQuote : public TfrmInvoice {
    Q_OBJECT
public:
    explicit TfrmQuote(QWidget* parent = nullptr);

    QAction* miCreateOrder = nullptr;
    QAction* miCreateInvoice = nullptr;
};

class TfrmSalesOrder : public TfrmInvoice {
    Q_OBJECT
public:
    explicit TfrmSalesOrder(QWidget* parent = nullptr);

    // A cash receipt of the order's customer, taken in the deposit dialog;
    // once saved it is written on the order as two text lines and added to
    // its Deposit (the order is the user's to save).
    void DepositClick();

    QPushButton* bbDeposit = nullptr;
    QCheckBox* cbShipped = nullptr;
    QAction* miCreateInvoice = nullptr;
    QAction* miCreateDeliveryOrder = nullptr;
};

class TfrmPurcOrder : public TfrmInvoice {
    Q_OBJECT
public:
    explicit TfrmPurcOrder(QWidget* parent = nullptr);

    QCheckBox* cbReceived = nullptr;
    QAction* miCreateGRN = nullptr;
    QAction* miCreateInvoice = nullptr;
};

class TfrmQuoteList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmQuoteList(QWidget* parent = nullptr);
};

class TfrmSalesOrderList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmSalesOrderList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {830, 440}; }
};

class TfrmPurcOrderList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmPurcOrderList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {830, 440}; }
};
