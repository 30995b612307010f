/*
 * Builds the item window and the item list window. The item window lays out a header and six tabs.
 * Their controls are bound to the business object's table and to three more data sources for
 * parts, cost layers and movements, and Connect points those sources at the item's sets. Every
 * data or state change of the table runs updateControls, which shows only the rows, panels and
 * tabs the item's kind uses. The list window swaps in a grid model that shows kind names and
 * blanks the stock figures of kinds that are not stocked.
 */
#include "inventory/windows/ItemAcctWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataPanel.h"
#include "framework/windows/WindowRepository.h"
#include "framework/windows/WindowRoutines.h"
#include "inventory/ItemAcctBO.h"
#include "inventory/ItemKinds.h"
#include "ledger/LedgerKinds.h"
#include "util/Money.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Compares a lookup column's text with a flag value such as T or F.
bool flagIs(const TLookupRow& row, const char* field, const char* value) {
    return row.Data.value(QString::fromLatin1(field)).toString() == QLatin1String(value);
}

// A missing Kind reads as 0.
int ledgerKind(const TLookupRow& row) {
    return row.Data.value(u"Kind").toInt();
}

// The ledger accounts, narrowed while the list is open.
TLookupComboBox* accountBox(QWidget* parent, const char* name, TLookupFilter filter) {
    // Every box holds all GLAcct rows, so any bound Id still shows its name. Only the drop-down
    // choices are filtered, and an empty value is allowed.
    auto* box = new TLookupComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetAllowEmpty(true);
    box->SetRowsFunction(
        SqlLookup(QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name")));
    box->SetDropDownFilter(std::move(filter));
    return box;
}

TLookupFilter postingAccountOfKind(int kind) {
    // Only posting accounts (IsGroup F) of exactly this ledger kind can be picked.
    return [kind](const TLookupRow& row) {
        return flagIs(row, "IsGroup", "F") && ledgerKind(row) == kind;
    };
}

// Sales and purchase accounts: any posting account but the control kinds.
bool salesOrPurchaseAccount(const TLookupRow& row) {
    const int kind = ledgerKind(row);
    return flagIs(row, "IsGroup", "F") && kind != GLKind::CustomerControl &&
           kind != GLKind::VendorControl && kind != GLKind::ItemControl;
}

// A maxWidth of 0 leaves the width free.
QLineEdit* lineEdit(QWidget* parent, const char* name, TDataSource* source, const char* field,
                    int maxWidth = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxWidth > 0)
        edit->setMaximumWidth(maxWidth);
    BindEdit(edit, source, QString::fromLatin1(field));
    return edit;
}

QLineEdit* numberEdit(QWidget* parent, const char* name, TDataSource* source, const char* field) {
    QLineEdit* edit = lineEdit(parent, name, source, field, 140);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QFormLayout* formOf(QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft);
    return form;
}

// Keeps a page's rows together at its top.
void endForm(QFormLayout* form) {
    // The expanding spacer below the last row takes the spare height.
    form->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Shows a row of a form together with its label.
void showRow(QFormLayout* form, QWidget* field, bool visible) {
    form->setRowVisible(field, visible);
}

QGroupBox* panel(QWidget* parent, const char* name) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The item list: the type by name, the stock figures only for stocked kinds.
class TItemListModel : public TDataSetModel {
public:
    TItemListModel(TDataSource* source, QObject* parent) : TDataSetModel(source, parent) {}

    // Changes only the display of the kind and stock columns and the alignment of the kind column;
    // everything else comes from the base model.
    QVariant data(const QModelIndex& index, int role) const override {
        const int column = index.column();
        const bool stockFigure =
            column == TfrmItemAcctList::colQtyOnHand || column == TfrmItemAcctList::colBalance;
        if (role == Qt::TextAlignmentRole && column == TfrmItemAcctList::colKind)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole || (column != TfrmItemAcctList::colKind && !stockFigure))
            return TDataSetModel::data(index, role);
        // Each of these columns depends on the row's kind.
        const int kind = valueAt(index.row(), QStringLiteral("Kind")).toInt();
        if (column == TfrmItemAcctList::colKind)
            return kindName(kind);
        // A kind that is not stocked shows blank quantity and balance cells.
        if (!IsStockedKind(kind))
            return {};
        // The quantity shows two decimals, so 3 appears as 3.00. The balance of a stocked item
        // uses the base display.
        if (column == TfrmItemAcctList::colQtyOnHand)
            return QString::number(valueAt(index.row(), QStringLiteral("QtyOnHand")).toDouble(),
                                   'f', 2);
        return TDataSetModel::data(index, role);
    }

private:
    QVariant valueAt(int row, const QString& field) const {
        DataSet* ds = GetDataSet();
        if (!ds)
            return {};
        // The current row is read from the live fields, so an edit shows before it is posted.
        // Other rows come from stored values, whose row index starts at 1.
        if (row == CurrentRow())
            return ds->FieldByName(field).value();
        return ds->ValueAt(row + 1, ds->FieldIndex(field));
    }
    QString kindName(int kind) const {
        // The names are loaded on first need inside Guarded. If the load fails, the cache stays
        // empty and is tried again next time. Meanwhile an unknown kind shows its number, so 7
        // appears as 7.
        if (names_.isEmpty())
            Guarded([this] {
                for (const TLookupRow& row : LookupRowsFromSql(
                         QStringLiteral("select Kind, Name from ItemKind order by Kind")))
                    names_.insert(row.Key.toInt(), row.Text);
            });
        return names_.value(kind, QString::number(kind));
    }
    // Mutable so that the const data() can fill it.
    mutable QHash<int, QString> names_;
};

} // namespace

TfrmItemAcct::TfrmItemAcct(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Item"));
    // The three sources stay unbound until Connect finds an item business object.
    dsPart = new TDataSource(this);
    dsStockCard = new TDataSource(this);
    dsMovements = new TDataSource(this);
    LetDataPanelGrow(this, pnlData);
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);

    // Above the pages.
    auto* header = new QGridLayout;
    auto* lbName = new QLabel(QStringLiteral("N&ame:"), pnlData);
    edName = lineEdit(pnlData, "edName", dsBOTable, "Name");
    lbName->setBuddy(edName);
    auto* lbKind = new QLabel(QStringLiteral("&Type:"), pnlData);
    cbKind = new TLookupComboBox(pnlData);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->SetRowsFunction(
        SqlLookup(QStringLiteral("select Kind, Name from ItemKind order by Kind")));
    lbKind->setBuddy(cbKind);
    BindLookupComboBox(cbKind, dsBOTable, QStringLiteral("Kind"));
    cbIsActive = new QCheckBox(QStringLiteral("Acti&ve:"), pnlData);
    cbIsActive->setObjectName(QStringLiteral("cbIsActive"));
    // Right-to-left puts the box after its label text.
    cbIsActive->setLayoutDirection(Qt::RightToLeft);
    BindCheckBox(cbIsActive, dsBOTable, QStringLiteral("IsActive"));
    header->addWidget(lbName, 0, 0);
    header->addWidget(edName, 0, 1, 1, 3);
    header->addWidget(lbKind, 1, 0);
    header->addWidget(cbKind, 1, 1);
    header->addWidget(cbIsActive, 1, 3, Qt::AlignRight);
    header->setColumnStretch(2, 1);
    layout->addLayout(header);

    pcItem = new QTabWidget(pnlData);
    pcItem->setObjectName(QStringLiteral("pcItem"));
    // Stretch 1 gives the tab widget all the spare height below the header.
    layout->addWidget(pcItem, 1);

    // "Item"
    tsItem = new QWidget(pcItem);
    tsItem->setObjectName(QStringLiteral("tsItem"));
    QFormLayout* item = formOf(tsItem);
    mmDescription = new QPlainTextEdit(tsItem);
    mmDescription->setObjectName(QStringLiteral("mmDescription"));
    mmDescription->setTabChangesFocus(true);
    mmDescription->setMaximumHeight(90);
    BindMemo(mmDescription, dsBOTable, QStringLiteral("Description"));
    item->addRow(QStringLiteral("&Description:"), mmDescription);
    // The price and the percentage share one row; the type shows one of them.
    auto* price = new QWidget(tsItem);
    auto* priceLayout = new QHBoxLayout(price);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    // A fixed height keeps the price row from growing in the form.
    price->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    edSalesPrice = numberEdit(price, "edSalesPrice", dsBOTable, "SalesPrice");
    edPerc = numberEdit(price, "edPerc", dsBOTable, "Perc");
    priceLayout->addWidget(edSalesPrice);
    priceLayout->addWidget(edPerc);
    priceLayout->addStretch(1);
    lbSalesPrice = new QLabel(QStringLiteral("&Sales Price:"), tsItem);
    lbSalesPrice->setBuddy(edSalesPrice);
    item->addRow(lbSalesPrice, price);
    cbTaxable = new QCheckBox(tsItem);
    cbTaxable->setObjectName(QStringLiteral("cbTaxable"));
    BindCheckBox(cbTaxable, dsBOTable, QStringLiteral("Taxable"));
    lbTaxable = new QLabel(QStringLiteral("Ta&xable:"), tsItem);
    lbTaxable->setBuddy(cbTaxable);
    item->addRow(lbTaxable, cbTaxable);
    edCostPrice = numberEdit(tsItem, "edCostPrice", dsBOTable, "CostPrice");
    lbCostPrice = new QLabel(QStringLiteral("Cost &Price:"), tsItem);
    lbCostPrice->setBuddy(edCostPrice);
    item->addRow(lbCostPrice, edCostPrice);
    cbPreferredVendAcctId = new TLookupComboBox(tsItem);
    cbPreferredVendAcctId->setObjectName(QStringLiteral("cbPreferredVendAcctId"));
    cbPreferredVendAcctId->SetAllowEmpty(true);
    // All vendors are loaded so a stored inactive vendor still shows, but only active ones are
    // offered.
    cbPreferredVendAcctId->SetRowsFunction(
        SqlLookup(QStringLiteral("select Id, Name, IsActive from VendAcct order by Name")));
    cbPreferredVendAcctId->SetDropDownFilter(
        [](const TLookupRow& row) { return flagIs(row, "IsActive", "T"); });
    BindLookupComboBox(cbPreferredVendAcctId, dsBOTable, QStringLiteral("PreferredVendAcctId"));
    lbPreferredVend = new QLabel(QStringLiteral("Prefe&rred Vendor:"), tsItem);
    lbPreferredVend->setBuddy(cbPreferredVendAcctId);
    item->addRow(lbPreferredVend, cbPreferredVendAcctId);
    edCategory = lineEdit(tsItem, "edCategory", dsBOTable, "Category");
    item->addRow(QStringLiteral("Cate&gory:"), edCategory);
    edSubcategory = lineEdit(tsItem, "edSubcategory", dsBOTable, "Subcategory");
    item->addRow(QStringLiteral("S&ubcategory:"), edSubcategory);
    endForm(item);
    pcItem->addTab(tsItem, QStringLiteral("Item"));

    // "Inventory"
    tsInventory = new QWidget(pcItem);
    tsInventory->setObjectName(QStringLiteral("tsInventory"));
    QFormLayout* inventory = formOf(tsInventory);
    cbCostMethodKind = new TLookupComboBox(tsInventory);
    cbCostMethodKind->setObjectName(QStringLiteral("cbCostMethodKind"));
    cbCostMethodKind->SetRowsFunction(
        SqlLookup(QStringLiteral("select Kind, Name from CostMethodKind order by Kind")));
    BindLookupComboBox(cbCostMethodKind, dsBOTable, QStringLiteral("CostMethodKind"));
    inventory->addRow(QStringLiteral("Cost &Method:"), cbCostMethodKind);
    edQtyOnHand = numberEdit(tsInventory, "edQtyOnHand", dsBOTable, "QtyOnHand");
    inventory->addRow(QStringLiteral("Qty On Hand:"), edQtyOnHand);
    edMinimumQty = numberEdit(tsInventory, "edMinimumQty", dsBOTable, "MinimumQty");
    inventory->addRow(QStringLiteral("M&inimum Qty:"), edMinimumQty);
    edReorderQty = numberEdit(tsInventory, "edReorderQty", dsBOTable, "ReorderQty");
    inventory->addRow(QStringLiteral("&Reorder Qty:"), edReorderQty);
    endForm(inventory);
    pcItem->addTab(tsInventory, QStringLiteral("Inventory"));

    // "Account": four panels, shown by the type.
    tsAccount = new QWidget(pcItem);
    tsAccount->setObjectName(QStringLiteral("tsAccount"));
    auto* accounts = new QVBoxLayout(tsAccount);
    pnlControl = panel(tsAccount, "pnlControl");
    QFormLayout* control = formOf(pnlControl);
    // The control account must be a posting account of the item-control kind, and the COGS account
    // one of the cost-of-goods-sold kind.
    cbControlAccountId =
        accountBox(pnlControl, "cbControlAccountId", postingAccountOfKind(GLKind::ItemControl));
    BindLookupComboBox(cbControlAccountId, dsBOTable, QStringLiteral("ControlAccountId"));
    control->addRow(QStringLiteral("Control Account:"), cbControlAccountId);
    cbCogsAcctId =
        accountBox(pnlControl, "cbCogsAcctId", postingAccountOfKind(GLKind::CostOfGoodsSold));
    BindLookupComboBox(cbCogsAcctId, dsBOTable, QStringLiteral("CogsAcctId"));
    control->addRow(QStringLiteral("COGS Account:"), cbCogsAcctId);
    pnlBalance = panel(tsAccount, "pnlBalance");
    QFormLayout* balance = formOf(pnlBalance);
    edBalance = numberEdit(pnlBalance, "edBalance", dsBOTable, "Balance");
    balance->addRow(QStringLiteral("Balance:"), edBalance);
    pnlSales = panel(tsAccount, "pnlSales");
    QFormLayout* sales = formOf(pnlSales);
    // The same filter serves the sales, sales-return and purchase boxes.
    cbSalesAcctId = accountBox(pnlSales, "cbSalesAcctId", salesOrPurchaseAccount);
    BindLookupComboBox(cbSalesAcctId, dsBOTable, QStringLiteral("SalesAcctId"));
    sales->addRow(QStringLiteral("Posting Account (Sales):"), cbSalesAcctId);
    cbSalesReturnAcctId = accountBox(pnlSales, "cbSalesReturnAcctId", salesOrPurchaseAccount);
    BindLookupComboBox(cbSalesReturnAcctId, dsBOTable, QStringLiteral("SalesReturnAcctId"));
    sales->addRow(QStringLiteral("Posting Account (Sales Return):"), cbSalesReturnAcctId);
    pnlPurchase = panel(tsAccount, "pnlPurchase");
    QFormLayout* purchase = formOf(pnlPurchase);
    cbPurcAcctId = accountBox(pnlPurchase, "cbPurcAcctId", salesOrPurchaseAccount);
    BindLookupComboBox(cbPurcAcctId, dsBOTable, QStringLiteral("PurcAcctId"));
    purchase->addRow(QStringLiteral("Posting Account (Purchase):"), cbPurcAcctId);
    // The labels of all panels line up.
    const int labelWidth =
        QLabel(QStringLiteral("Posting Account (Sales Return):")).sizeHint().width();
    for (QWidget* p : {pnlControl, pnlBalance, pnlSales, pnlPurchase}) {
        // Each panel's layout is the form formOf made for it, so the cast holds.
        auto* form = static_cast<QFormLayout*>(p->layout());
        for (int r = 0; r < form->rowCount(); ++r)
            if (QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole))
                label->widget()->setMinimumWidth(labelWidth);
        accounts->addWidget(p);
    }
    accounts->addStretch(1);
    pcItem->addTab(tsAccount, QStringLiteral("Account"));

    // "Bill of Materials": the parts, typed in a line grid.
    tsBillOfMaterials = new QWidget(pcItem);
    tsBillOfMaterials->setObjectName(QStringLiteral("tsBillOfMaterials"));
    auto* bom = new QVBoxLayout(tsBillOfMaterials);
    // Only insert and delete buttons are shown, because the lines are edited in the grid itself.
    navPart = new TDBNavigator({TDBNavigator::nbInsert, TDBNavigator::nbDelete}, tsBillOfMaterials);
    navPart->setObjectName(QStringLiteral("navPart"));
    navPart->SetDataSource(dsPart);
    auto* partTools = new QHBoxLayout;
    partTools->addWidget(new QLabel(QStringLiteral("Parts:"), tsBillOfMaterials));
    partTools->addWidget(navPart);
    partTools->addStretch(1);
    bom->addLayout(partTools);
    grdPart = new TDBGrid(tsBillOfMaterials);
    grdPart->setObjectName(QStringLiteral("grdPart"));
    grdPartModel = new TDataSetModel(dsPart, this);
    grdPartModel->SetEditable(true);
    grdPartModel->SetColumns(
        {TGridColumn(QStringLiteral("PartName"), QStringLiteral("Part Name"), 180)
             .setKeyField(QStringLiteral("PartId")),
         TGridColumn(QStringLiteral("PartDescription"), QStringLiteral("Part Description"), 260)
             .setReadOnly()
             .setFirstLineOnly(),
         TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 80)});
    grdPart->SetDataModel(grdPartModel);
    // Any key starts editing a cell at once, so parts can be typed straight in.
    grdPart->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The part name column offers only active items of the inventory-product kind, and the chosen
    // Id goes into PartId through the column's key field.
    grdPart->setItemDelegateForColumn(
        colPartName, new TLookupDelegate(
                         SqlLookup(QStringLiteral(
                             "select Id, Name, IsActive, Kind from ItemAcct order by Name")),
                         [](const TLookupRow& row) {
                             return flagIs(row, "IsActive", "T") &&
                                    row.Data.value(u"Kind").toInt() == ItemKind::InventoryProduct;
                         },
                         grdPart));
    SetUpLineGrid(grdPart, navPart, dsPart);
    bom->addWidget(grdPart, 1);
    pcItem->addTab(tsBillOfMaterials, QStringLiteral("Bill of Materials"));

    // "Stock Card": the cost layers, read only.
    tsStockCard = new QWidget(pcItem);
    tsStockCard->setObjectName(QStringLiteral("tsStockCard"));
    auto* card = new QVBoxLayout(tsStockCard);
    grdStockCard = new TDBGrid(tsStockCard);
    grdStockCard->setObjectName(QStringLiteral("grdStockCard"));
    grdStockCardModel = new TDataSetModel(dsStockCard, this);
    grdStockCardModel->SetColumns(
        {TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 100),
         TGridColumn(QStringLiteral("COG"), QStringLiteral("COG"), 120),
         TGridColumn(QStringLiteral("UnitPrice"), QStringLiteral("COG/Qty"), 120)});
    grdStockCard->SetDataModel(grdStockCardModel);
    grdStockCard->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMovements = new TDBGrid(tsStockCard);
    grdMovements->setObjectName(QStringLiteral("grdMovements"));
    grdMovementsModel = new TDataSetModel(dsMovements, this);
    grdMovementsModel->SetColumns(
        {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
         TGridColumn(QStringLiteral("Source"), QStringLiteral("Src"), 40),
         TGridColumn(QStringLiteral("SourceRef"), QStringLiteral("Ref"), 90),
         TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 80),
         TGridColumn(QStringLiteral("Cog"), QStringLiteral("Value"), 100),
         TGridColumn(QStringLiteral("RunningQty"), QStringLiteral("Qty on Hand"), 90),
         TGridColumn(QStringLiteral("RunningValue"), QStringLiteral("Value on Hand"), 110)});
    grdMovements->SetDataModel(grdMovementsModel);
    grdMovements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* grids = new QHBoxLayout;
    auto* layers = new QVBoxLayout;
    layers->addWidget(new QLabel(QStringLiteral("Cost layers:"), tsStockCard));
    layers->addWidget(grdStockCard, 1);
    auto* movements = new QVBoxLayout;
    movements->addWidget(new QLabel(QStringLiteral("Movements:"), tsStockCard));
    movements->addWidget(grdMovements, 1);
    // The movements get 5 parts of the width to the layers' 2.
    grids->addLayout(layers, 2);
    grids->addLayout(movements, 5);
    card->addLayout(grids, 1);
    auto* totals = new QHBoxLayout;
    // The totals are the item's own QtyOnHand and Balance fields, not sums of the grids.
    edTotalQty = numberEdit(tsStockCard, "edTotalQty", dsBOTable, "QtyOnHand");
    edTotalCog = numberEdit(tsStockCard, "edTotalCog", dsBOTable, "Balance");
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Total Qty:"), tsStockCard));
    totals->addWidget(edTotalQty);
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Total Cog:"), tsStockCard));
    totals->addWidget(edTotalCog);
    card->addLayout(totals);
    pcItem->addTab(tsStockCard, QStringLiteral("Stock Card"));

    // "Custom Fields"
    tsCustomFields = new QWidget(pcItem);
    tsCustomFields->setObjectName(QStringLiteral("tsCustomFields"));
    QFormLayout* custom = formOf(tsCustomFields);
    // Five free fields, Field1 to Field5, each with its own edit kept in edFields.
    for (int i = 1; i <= 5; ++i) {
        auto* edit = new QLineEdit(tsCustomFields);
        edit->setObjectName(QStringLiteral("edField%1").arg(i));
        BindEdit(edit, dsBOTable, QStringLiteral("Field%1").arg(i));
        custom->addRow(QStringLiteral("Field &%1:").arg(i), edit);
        edFields << edit;
    }
    endForm(custom);
    pcItem->addTab(tsCustomFields, QStringLiteral("Custom Fields"));

    // The links show their fields first; the layout by type follows.
    auto dataChange = dsBOTable->OnDataChange;
    dsBOTable->OnDataChange = [this, dataChange](const Field* field) {
        if (dataChange)
            dataChange(field);
        updateControls();
    };
    auto stateChange = dsBOTable->OnStateChange;
    dsBOTable->OnStateChange = [this, stateChange] {
        if (stateChange)
            stateChange();
        updateControls();
    };

    // The name edit gets the focus first.
    FirstControl = edName;
    // Stock documents and postings change the quantity, layers and balance.
    ShowsItems << QStringLiteral("Trans");
}

TfrmItemAcct::~TfrmItemAcct() {
    // The grids and the layout rules let go before the business object may go.
    dsBOTable->OnDataChange = nullptr;
    dsBOTable->OnStateChange = nullptr;
    dsPart->SetDataSet(nullptr);
    dsStockCard->SetDataSet(nullptr);
    dsMovements->SetDataSet(nullptr);
}

TboItemAcct* TfrmItemAcct::Item() const {
    // Null when no business object is set or it is not an item; callers check for this.
    return dynamic_cast<TboItemAcct*>(BusinessObject);
}

void TfrmItemAcct::Connect() {
    TfrmBO::Connect();
    if (TboItemAcct* item = Item()) {
        // The grids follow the item's parts, stock card and movement sets. Without an item they
        // keep their earlier binding.
        dsPart->SetDataSet(&item->tblLine);
        dsStockCard->SetDataSet(&item->StockCard);
        dsMovements->SetDataSet(&item->Movements);
    }
    // Runs even without an item; updateControls then returns at once.
    updateControls();
}

void TfrmItemAcct::InsertClick() {
    TfrmBO::InsertClick();
    // A new item starts on the first tab.
    pcItem->setCurrentWidget(tsItem);
}

void TfrmItemAcct::UpdateDisplay() {
    updateControls();
}

void TfrmItemAcct::updateControls() {
    TboItemAcct* item = Item();
    // Nothing is laid out until the table is open.
    if (!item || !item->Table.Active())
        return;
    DataSet& t = item->Table;
    // An empty table outside insert has no current record to take a kind from.
    const bool hasRecord = t.State() == DataSetState::Insert || !t.IsEmpty();
    const Field kindField = t.FieldByName(QStringLiteral("Kind"));
    // Without a record or a kind, the layout falls back to the service kind.
    const int kind = hasRecord && !kindField.isNull() ? kindField.asInteger() : ItemKind::Service;
    const bool stocked = IsStockedKind(kind);
    const bool percentage = IsPercentageKind(kind);
    // Priced means a price but not a percentage, and the cost price and preferred vendor rows
    // belong to it.
    const bool priced = HasPrice(kind) && !percentage;

    auto* item_ = static_cast<QFormLayout*>(tsItem->layout());
    // The whole price row hides with its label for kinds without a price. Inside it only one of
    // the two edits shows.
    showRow(item_, edSalesPrice->parentWidget(), HasPrice(kind));
    edSalesPrice->setVisible(!percentage);
    edPerc->setVisible(percentage);
    lbSalesPrice->setText(percentage ? QStringLiteral("P&ercentage:")
                                     : QStringLiteral("&Sales Price:"));
    // The label's mnemonic moves to whichever edit is shown.
    lbSalesPrice->setBuddy(percentage ? edPerc : edSalesPrice);
    showRow(item_, cbTaxable, HasPrice(kind));
    showRow(item_, edCostPrice, priced);
    showRow(item_, cbPreferredVendAcctId, priced);
    // An assembly's cost is summed from its parts.
    SetReadOnlyLook(edCostPrice, kind == ItemKind::Assembly);

    // Stocked kinds use the control, COGS and balance panels and no purchase account. The sales
    // panel shows for every kind.
    pnlControl->setVisible(stocked);
    pnlBalance->setVisible(stocked);
    pnlSales->setVisible(true);
    pnlPurchase->setVisible(!stocked);

    // The current tab is noted before tabs hide. If it was hidden, the window falls back to the
    // Item tab.
    QWidget* shown = pcItem->currentWidget();
    pcItem->setTabVisible(pcItem->indexOf(tsAccount), IsPostingKind(kind));
    pcItem->setTabVisible(pcItem->indexOf(tsInventory), stocked);
    pcItem->setTabVisible(pcItem->indexOf(tsStockCard), stocked);
    pcItem->setTabVisible(pcItem->indexOf(tsBillOfMaterials), kind == ItemKind::Assembly);
    if (!pcItem->isTabVisible(pcItem->indexOf(shown)))
        pcItem->setCurrentWidget(tsItem);
}

// ---- TfrmItemAcctList ----

TfrmItemAcctList::TfrmItemAcctList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Items"));
    // Stock documents and postings change the quantities and balances.
    ShowsItems << QStringLiteral("Trans");

    // The base's model is replaced and the grid is rebound before the old model is deleted, so the
    // grid never points to a deleted model.
    TDataSetModel* plain = GridModel;
    GridModel = new TItemListModel(dsBOLQuery, this);
    Grid->SetDataModel(GridModel);
    delete plain;
    // The model compares column numbers with colKind, colQtyOnHand and colBalance, so this order
    // has to match them.
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Item"), 180),
                TGridColumn(QStringLiteral("Kind"), QStringLiteral("Type"), 130),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 240)
                    .setFirstLineOnly(),
                TGridColumn(QStringLiteral("QtyOnHand"), QStringLiteral("On Hand"), 80),
                TGridColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 100)});
    // The balance column is set up but starts hidden.
    Grid->setColumnHidden(colBalance, true);

    const TJournalCommands journal =
        AddJournalCommands(3, QStringLiteral("TfrmPrintItemJournal"),
                           QStringLiteral("&Print Journal"), QStringLiteral("&Account Journal"));
    miPrintJournal = journal.PrintJournal;
    miAccountJournal = journal.AccountJournal;
    // The print journal command also gets a command button.
    bbPrintJournal = AddCommandButton(miPrintJournal, QStringLiteral("bbPrintJournal"));
}
