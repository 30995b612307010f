#pragma once

#include "invoicing/windows/InvoiceWindow.h"

class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class TboCashSales;

// The point-of-sale face of the cash sale, for a till worked from the
// keyboard alone: the quantity and the item (its code, its description or a
// scanner's code and Enter) add a line with Enter; the total and the change
// in large type; the tender, the payment method and its reference; F9 saves
// the sale, prints its receipt with the workstation's device codes and
// starts the next sale. The sale is saved before anything goes to the
// printer or the drawer. F12 in the grid moves on to the tender. The rules
// are the cash sale's.
class TfrmPOS : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmPOS(QWidget* parent = nullptr);

    void UpdateDisplay() override;
    void FieldChanged(const Field& field) override;
    QSize sizeHint() const override { return {820, 620}; }

    TboCashSales* Sale() const;

    // The item typed (with the quantity typed, else one) as a new line; an
    // unknown item is told and the sale goes on.
    void AddItemClick();
    // Save, print with the device codes, and the next sale.
    void DoneClick();
    // The next sale (asking to save the changes first).
    void NewSaleClick();
    // Every quantity to nought and the sale saved, without a question.
    void VoidSalesClick();
    // The grid's pop-up: the taxable base of a tax line.
    void EditTaxableTotalClick();

    QLabel* lbRef = nullptr;
    QLineEdit* edQty = nullptr;
    QLineEdit* edItem = nullptr;
    TDataSource* dsLine = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    QLabel* lbTotal = nullptr;
    QLabel* lbChange = nullptr;
    QLineEdit* edTender = nullptr;
    QPushButton* bbDone = nullptr;
    QPushButton* bbNewSale = nullptr;
    QPushButton* bbVoidSales = nullptr;
    QMenu* pmLine = nullptr;
    QAction* miEditTaxableTotal = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startNextSale();
    void focusItem();

    TFieldControls fields_;
    TPrintCommands* print_ = nullptr;
};
