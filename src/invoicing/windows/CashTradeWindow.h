#pragma once

#include "framework/windows/BOLWindow.h"
#include "invoicing/windows/InvoiceWindow.h"

// A sale paid on the spot: the invoice window without terms or a closed
// flag, with the payment method, its reference and the account the money
// goes into, the tender and the change, and voiding among "O&thers ...".
class TfrmCashSales : public TfrmInvoice {
    Q_OBJECT
public:
    explicit TfrmCashSales(QWidget* parent = nullptr);

    // Asks once more, then zeroes the quantities and saves the sale.
    void VoidSalesClick();
    // "&Print": the sale is saved, then printed with the workstation's
    // device codes before and after.
    void PrintReceiptClick();

    QAction* miVoidSales = nullptr;

protected:
    // Void changes the stored sale: offered to users who may change it.
    void UpdateCommands() override;
};

// A purchase paid on the spot from a cash or bank account.
class TfrmCashPurc : public TfrmInvoice {
    Q_OBJECT
public:
    explicit TfrmCashPurc(QWidget* parent = nullptr);
};

class TfrmCashSalesList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmCashSalesList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 440}; }
};

class TfrmCashPurcList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmCashPurcList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 440}; }
};
