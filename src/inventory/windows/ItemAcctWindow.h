#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TboItemAcct;
class TDataSetModel;
class TLookupComboBox;

// The record window of an item: name, type and active flag above pages that
// follow the item's type (prices, stock, accounts, bill of materials, stock
// card, custom fields). The kind rules, defaults and the assembly's cost are
// the business object's; the window shows what the type uses.
class TfrmItemAcct : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmItemAcct(QWidget* parent = nullptr);
    ~TfrmItemAcct() override;

    void Connect() override;
    void UpdateDisplay() override;
    void InsertClick() override;
    QSize sizeHint() const override { return {640, 500}; }

    TboItemAcct* Item() const;

    QLineEdit* edName = nullptr;
    TLookupComboBox* cbKind = nullptr;
    QCheckBox* cbIsActive = nullptr;
    QTabWidget* pcItem = nullptr;
    QWidget* tsItem = nullptr;
    QWidget* tsInventory = nullptr;
    QWidget* tsAccount = nullptr;
    QWidget* tsBillOfMaterials = nullptr;
    QWidget* tsStockCard = nullptr;
    QWidget* tsCustomFields = nullptr;

    // "Item"
    QPlainTextEdit* mmDescription = nullptr;
    QLabel* lbSalesPrice = nullptr;
    QLineEdit* edSalesPrice = nullptr;
    QLineEdit* edPerc = nullptr;
    QLabel* lbTaxable = nullptr;
    QCheckBox* cbTaxable = nullptr;
    QLabel* lbCostPrice = nullptr;
    QLineEdit* edCostPrice = nullptr;
    QLabel* lbPreferredVend = nullptr;
    TLookupComboBox* cbPreferredVendAcctId = nullptr;
    QLineEdit* edCategory = nullptr;
    QLineEdit* edSubcategory = nullptr;

    // "Inventory"
    TLookupComboBox* cbCostMethodKind = nullptr;
    QLineEdit* edQtyOnHand = nullptr;
    QLineEdit* edMinimumQty = nullptr;
    QLineEdit* edReorderQty = nullptr;

    // "Account"
    QWidget* pnlControl = nullptr;
    TLookupComboBox* cbControlAccountId = nullptr;
    TLookupComboBox* cbCogsAcctId = nullptr;
    QWidget* pnlBalance = nullptr;
    QLineEdit* edBalance = nullptr;
    QWidget* pnlSales = nullptr;
    TLookupComboBox* cbSalesAcctId = nullptr;
    TLookupComboBox* cbSalesReturnAcctId = nullptr;
    QWidget* pnlPurchase = nullptr;
    TLookupComboBox* cbPurcAcctId = nullptr;

    // "Bill of Materials"
    TDBNavigator* navPart = nullptr;
    TDBGrid* grdPart = nullptr;
    TDataSetModel* grdPartModel = nullptr;
    TDataSource* dsPart = nullptr;
    enum PartColumn { colPartName, colPartDescription, colQty };

    // "Stock Card"
    TDBGrid* grdStockCard = nullptr;
    TDataSetModel* grdStockCardModel = nullptr;
    TDataSource* dsStockCard = nullptr;
    // Beside the layers: the item's movements by date with what was on hand
    // after each.
    TDBGrid* grdMovements = nullptr;
    TDataSetModel* grdMovementsModel = nullptr;
    TDataSource* dsMovements = nullptr;
    QLineEdit* edTotalQty = nullptr;
    QLineEdit* edTotalCog = nullptr;

    QList<QLineEdit*> edFields; // "Field 1:" ... "Field 5:"

private:
    // Shows the pages, panels and fields the item's type uses.
    void updateControls();
};

// The items by name with their type, first line of description and stock on
// hand. "&Print Journal" prints item journals; "&Account Journal" (pop-up)
// shows the journal of the current stocked item.
class TfrmItemAcctList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmItemAcctList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {680, 460}; }

    enum Column { colName, colKind, colDescription, colQtyOnHand, colBalance };

    QAction* miPrintJournal = nullptr;
    QAction* miAccountJournal = nullptr;
    QPushButton* bbPrintJournal = nullptr;
};
