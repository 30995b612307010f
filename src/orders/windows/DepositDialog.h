#pragma once

#include <QDialog>

#include <memory>

class QPushButton;
class TboCashReceipt;
class TBusinessObject;
class TDataSource;
class TFieldControls;

// A deposit on a sales order: a new cash receipt of the order's customer,
// typed here ("Receipt No", "Date", "Deposit To", "Payment Method", "Ref",
// "Amount"). "&Ok" saves the receipt and writes the deposit on the order
// (TboSalesOrder::AddDeposit); a refused save keeps the dialog open.
class TdlgDeposit : public QDialog {
    Q_OBJECT
public:
    TdlgDeposit(TBusinessObject& order, QWidget* parent = nullptr);
    ~TdlgDeposit() override;

    void accept() override;

    TboCashReceipt& Receipt() { return *receipt_; }
    QWidget* ControlOf(const QString& field) const;

    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    TBusinessObject& order_;
    std::unique_ptr<TboCashReceipt> receipt_;
    TDataSource* source_ = nullptr;
    std::unique_ptr<TFieldControls> fields_;
};
