#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class TDataSetModel;
class TDateEdit;
class TLookupComboBox;
class TPrintCommands;

// The record window of an inventory adjustment: number, date, description,
// adjustment account and the lines (item, counted, quantity, cost) typed in
// a line grid as on an invoice. Typing a counted quantity makes the line's
// quantity the difference from what was on hand; the rules are the business
// object's.
class TfrmInvAdj : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmInvAdj(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {860, 500}; }

    QLineEdit* edRef = nullptr;
    TDateEdit* deDate = nullptr;
    QLineEdit* edDescription = nullptr;
    TLookupComboBox* cbAdjustAcctId = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    TDataSource* dsLine = nullptr;
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;

    enum Column { colItem, colDescription, colOnHand, colCounted, colQty, colCog };

private:
    TPrintCommands* print_ = nullptr;
};

class TfrmInvAdjList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmInvAdjList(QWidget* parent = nullptr);
};

// The record window of a build: number, date, description, the assembly
// and the quantity built (negative: unbuilt).
class TfrmBuild : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmBuild(QWidget* parent = nullptr);

    QLineEdit* edRef = nullptr;
    TDateEdit* deDate = nullptr;
    QLineEdit* edDescription = nullptr;
    TLookupComboBox* cbItemId = nullptr;
    QLineEdit* edQty = nullptr;
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;

private:
    TPrintCommands* print_ = nullptr;
};

class TfrmBuildList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmBuildList(QWidget* parent = nullptr);
};

// The record window of a price group.
class TfrmSalesPriceGroup : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmSalesPriceGroup(QWidget* parent = nullptr);

    QLineEdit* edName = nullptr;
    QLineEdit* edDescription = nullptr;
};

class TfrmSalesPriceGroupList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmSalesPriceGroupList(QWidget* parent = nullptr);
};

// The record window of a price table: its name and description, a search
// box that finds a row by the item's name, and the rows (item, price group,
// minimum quantity, price) typed in a line grid.
class TfrmSalesPrice : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmSalesPrice(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {760, 500}; }
    // A price table is never added: nothing happens.
    void InsertClick() override {}
    // The rows read again (after the question whether to save the changes
    // first); Cancel leaves everything as it is.
    void RefreshClick();
    // The filter dialog over the price table's filter; on OK the rows are
    // read again as RefreshClick reads them.
    void FilterClick();

    QLineEdit* edName = nullptr;
    QLineEdit* edDescription = nullptr;
    QLineEdit* edSearch = nullptr;
    QLineEdit* edFilter = nullptr;
    QPushButton* bbFilter = nullptr;
    QPushButton* bbRefresh = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    TDataSource* dsLine = nullptr;
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;

    enum Column { colItem, colPriceGroup, colSalesPrice, colMinQty, colPrice };

private:
    TPrintCommands* print_ = nullptr;
};

class TfrmSalesPriceList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmSalesPriceList(QWidget* parent = nullptr);
};
