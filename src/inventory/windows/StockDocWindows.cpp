/*
 * Builds the record and list windows for inventory adjustments, assembly builds, price groups and
 * price tables. Each record constructor lays out its widgets on pnlData and binds them to fields
 * of dsBOTable. Where a document has lines, the constructor adds a grid over its own dsLine and
 * sets lookup delegates on that grid's key columns. Record windows with print support get their
 * print and "others" buttons from one TPrintCommands object. The price table window adds search,
 * filter and refresh actions, which act on the business object only when it is a TboSalesPrice.
 */
#include "inventory/windows/StockDocWindows.h"

#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/FilterDialog.h"
#include "framework/windows/WindowRoutines.h"
#include "inventory/ItemKinds.h"
#include "inventory/SalesPriceBO.h"
#include "ledger/LedgerKinds.h"
#include "printing/ReportKinds.h"
#include "printing/windows/PrintCommands.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An item counts as active only when IsActive is exactly the text "T". Any other value counts as
// inactive, including an absent field, which reads as an empty string.
bool isActive(const TLookupRow& row) {
    return row.Data.value(u"IsActive").toString() == QLatin1String("T");
}

// Active items of the kinds that may stand here (stocked, assemblies ...),
// listed with their description and what is on hand.
TLookupDelegate* itemDelegate(QObject* parent, std::function<bool(int kind)> kindFits) {
    // One query serves every item grid, and only the row filter differs. A row is offered only if
    // it is active and kindFits accepts its Kind, read as an int. For example, the adjustment grid
    // passes IsStockedKind and the price grid passes IsQuantityKind.
    auto* items = new TLookupDelegate(
        SqlLookup(QStringLiteral("select Id, Name, Description, QtyOnHand, IsActive, Kind from "
                                 "ItemAcct order by Name")),
        [kindFits](const TLookupRow& row) {
            return isActive(row) && kindFits(row.Data.value(u"Kind").toInt());
        },
        parent);
    // Only Name, Description and QtyOnHand appear in the drop-down. Id, IsActive and Kind are
    // fetched for the key and for the filter.
    items->SetListColumns(
        {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("QtyOnHand")});
    return items;
}

// The buddy makes the "&" mnemonic in the text move focus to the field. For example, Alt+D on
// "&Date:" focuses deDate.
QLabel* label(const char* text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setBuddy(buddy);
    return l;
}

// Returns the same pointer, still typed as W, so that creating, naming and assigning a widget fit
// in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// ---- inventory adjustment ----

TfrmInvAdj::TfrmInvAdj(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Inventory Adjustment"));
    // dsLine must exist before AddLineGrid and TDataSetModel, because both are built over it.
    dsLine = new TDataSource(this);
    GrowDataPanel();
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QGridLayout;
    edRef = named(new QLineEdit(pnlData), "edRef");
    edRef->setMaximumWidth(160);
    deDate = named(new TDateEdit(pnlData), "deDate");
    edDescription = named(new QLineEdit(pnlData), "edDescription");
    cbAdjustAcctId = named(new TLookupComboBox(pnlData), "cbAdjustAcctId");
    // Posting accounts other than the control accounts.
    cbAdjustAcctId->SetDropDownFilter([](const TLookupRow& row) {
        const int kind = row.Data.value(u"Kind").toInt();
        // A group account is one whose IsGroup is exactly "T". This filter only narrows what the
        // drop-down lists; the rows still come from the query set below.
        return row.Data.value(u"IsGroup").toString() != QLatin1String("T") &&
               kind != GLKind::CustomerControl && kind != GLKind::VendorControl &&
               kind != GLKind::ItemControl;
    });
    // IsGroup and Kind are fetched only so the drop-down filter can test them.
    cbAdjustAcctId->SetRowsFunction(
        SqlLookup(QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name")));
    // Labels go in column 0 and their fields in column 1, with the date pair in columns 3 and 4.
    // The description spans columns 1 to 4 and the account spans columns 1 and 2.
    header->addWidget(label("&Adjustment No:", edRef, pnlData), 0, 0);
    header->addWidget(edRef, 0, 1);
    header->addWidget(label("&Date:", deDate, pnlData), 0, 3);
    header->addWidget(deDate, 0, 4);
    header->addWidget(label("D&escription", edDescription, pnlData), 1, 0);
    header->addWidget(edDescription, 1, 1, 1, 4);
    header->addWidget(label("Adjustment Acco&unt:", cbAdjustAcctId, pnlData), 2, 0);
    header->addWidget(cbAdjustAcctId, 2, 1, 1, 2);
    // Column 2 takes the spare width, so the gap between the capped reference field and the date
    // grows as the window widens.
    header->setColumnStretch(2, 1);
    layout->addLayout(header);
    BindEdit(edRef, dsBOTable, QStringLiteral("Ref"));
    BindDateEdit(deDate, dsBOTable, QStringLiteral("Date_"));
    BindEdit(edDescription, dsBOTable, QStringLiteral("Description"));
    BindLookupComboBox(cbAdjustAcctId, dsBOTable, QStringLiteral("AdjustAcctId"));

    grdLineModel = new TDataSetModel(dsLine, this);
    // The column constants used below (colItem, colDescription) are indexes into this list, so
    // reordering the list means updating them too. The item is edited by name and stored through
    // ItemId. Description shows only its first line, and it and On Hand are read-only and skipped
    // by Tab.
    const TLineGrid lines =
        AddLineGrid(layout, dsLine, grdLineModel,
                    {TGridColumn(QStringLiteral("ItemName"), QStringLiteral("Item"), 180)
                         .setKeyField(QStringLiteral("ItemId")),
                     TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 220)
                         .setReadOnly()
                         .setFirstLineOnly()
                         .setTabStop(false),
                     TGridColumn(QStringLiteral("QtyOnHand"), QStringLiteral("On Hand"), 80)
                         .setReadOnly()
                         .setTabStop(false),
                     TGridColumn(QStringLiteral("Counted"), QStringLiteral("Counted"), 80),
                     TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 80),
                     TGridColumn(QStringLiteral("Cog"), QStringLiteral("Cost Of Goods"), 110)});
    grdLine = lines.Grid;
    // The Item column lists only active items whose kind IsStockedKind accepts.
    grdLine->setItemDelegateForColumn(
        colItem, itemDelegate(grdLine, [](int kind) { return IsStockedKind(kind); }));
    // The Description column absorbs the extra grid width.
    grdLine->SetStretchColumn(colDescription);

    auto* footer = new QHBoxLayout;
    // The print and others buttons share one command object, keyed by "InvAdj" and the
    // InventoryAdjustment source kind.
    print_ = TPrintCommands::ForRecord(this, QStringLiteral("InvAdj"), SourceKind::InventoryAdjustment);
    bbPrint = print_->MakePrintButton(pnlData);
    tbOthers = print_->MakeOthersButton(pnlData);
    footer->addWidget(bbPrint);
    footer->addWidget(tbOthers);
    footer->addStretch(1);
    layout->addLayout(footer);
    // FirstControl names the field that gets focus first, here the adjustment number.
    FirstControl = edRef;
}

TfrmInvAdjList::TfrmInvAdjList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Inventory Adjustments"));
    // The list shows date, number and the first line of the description.
    SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                TGridColumn(QStringLiteral("Ref"), QStringLiteral("Adjustment No"), 110),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 360)
                    .setFirstLineOnly()});
}

// ---- build ----

TfrmBuild::TfrmBuild(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Build/Unbuild Assembly"));
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    edRef = named(new QLineEdit(pnlData), "edRef");
    deDate = named(new TDateEdit(pnlData), "deDate");
    edDescription = named(new QLineEdit(pnlData), "edDescription");
    cbItemId = named(new TLookupComboBox(pnlData), "cbItemId");
    // Only active items of the Assembly kind are offered. The query matches the one in
    // itemDelegate, but here it feeds a combo box rather than a grid column.
    cbItemId->SetDropDownFilter([](const TLookupRow& row) {
        return isActive(row) && row.Data.value(u"Kind").toInt() == ItemKind::Assembly;
    });
    cbItemId->SetRowsFunction(SqlLookup(QStringLiteral(
        "select Id, Name, Description, QtyOnHand, IsActive, Kind from ItemAcct order by Name")));
    cbItemId->SetListColumns(
        {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("QtyOnHand")});
    edQty = named(new QLineEdit(pnlData), "edQty");
    form->addRow(QStringLiteral("&Build No:"), edRef);
    form->addRow(QStringLiteral("&Date:"), deDate);
    form->addRow(QStringLiteral("D&escription"), edDescription);
    form->addRow(QStringLiteral("&Item:"), cbItemId);
    form->addRow(QStringLiteral("&Qty:"), edQty);
    layout->addLayout(form);
    BindEdit(edRef, dsBOTable, QStringLiteral("Ref"));
    BindDateEdit(deDate, dsBOTable, QStringLiteral("Date_"));
    BindEdit(edDescription, dsBOTable, QStringLiteral("Description"));
    BindLookupComboBox(cbItemId, dsBOTable, QStringLiteral("ItemId"));
    // The quantity is bound as plain text to the Qty field.
    BindEdit(edQty, dsBOTable, QStringLiteral("Qty"));

    auto* footer = new QHBoxLayout;
    // Build documents print under the "Build" key with the BuildAssembly source kind.
    print_ = TPrintCommands::ForRecord(this, QStringLiteral("Build"), SourceKind::BuildAssembly);
    bbPrint = print_->MakePrintButton(pnlData);
    tbOthers = print_->MakeOthersButton(pnlData);
    footer->addWidget(bbPrint);
    footer->addWidget(tbOthers);
    footer->addStretch(1);
    layout->addLayout(footer);
    FirstControl = edRef;
    setMinimumWidth(480);
}

// The build list adds the assembly's name and quantity to the date, number and description
// columns.
TfrmBuildList::TfrmBuildList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Build/Unbuild Assembly List"));
    SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                TGridColumn(QStringLiteral("Ref"), QStringLiteral("Build No"), 110),
                TGridColumn(QStringLiteral("ItemName"), QStringLiteral("Item"), 160),
                TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 70),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 260)
                    .setFirstLineOnly()});
}

// ---- price groups ----

TfrmSalesPriceGroup::TfrmSalesPriceGroup(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Price Group"));
    // With only two fields, the form is placed directly on pnlData and GrowDataPanel is not
    // called.
    auto* form = new QFormLayout(pnlData);
    form->setContentsMargins(0, 0, 0, 0);
    edName = named(new QLineEdit(pnlData), "edName");
    edDescription = named(new QLineEdit(pnlData), "edDescription");
    form->addRow(QStringLiteral("N&ame:"), edName);
    form->addRow(QStringLiteral("&Description:"), edDescription);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));
    BindEdit(edDescription, dsBOTable, QStringLiteral("Description"));
    FirstControl = edName;
    setMinimumWidth(420);
}

// This list derives from TfrmBOL rather than from the filter list that adjustments and builds use.
TfrmSalesPriceGroupList::TfrmSalesPriceGroupList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("Price Groups"));
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 200),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 320)
                    .setFirstLineOnly()});
}

// ---- price tables ----

TfrmSalesPrice::TfrmSalesPrice(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Price Table"));
    dsLine = new TDataSource(this);
    GrowDataPanel();
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    edName = named(new QLineEdit(pnlData), "edName");
    edDescription = named(new QLineEdit(pnlData), "edDescription");
    edSearch = named(new QLineEdit(pnlData), "edSearch");
    edFilter = named(new QLineEdit(pnlData), "edFilter");
    // edFilter is display-only and never takes focus. It shows the name of the filter chosen
    // through bbFilter, and FilterClick sets its text.
    edFilter->setReadOnly(true);
    edFilter->setFocusPolicy(Qt::NoFocus);
    bbFilter = named(new QPushButton(QStringLiteral("F&ilter ..."), pnlData), "bbFilter");
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(edFilter, 1);
    filterRow->addWidget(bbFilter);
    form->addRow(QStringLiteral("N&ame:"), edName);
    form->addRow(QStringLiteral("&Description:"), edDescription);
    form->addRow(QStringLiteral("&Search:"), edSearch);
    form->addRow(QStringLiteral("Filter:"), filterRow);
    connect(bbFilter, &QPushButton::clicked, this, &TfrmSalesPrice::FilterClick);
    layout->addLayout(form);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));
    BindEdit(edDescription, dsBOTable, QStringLiteral("Description"));
    // Each text change runs FindItemRow with the whole current text. When BusinessObject is not a
    // TboSalesPrice, including when it is null, the dynamic_cast yields null and nothing happens.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        Guarded([&] {
            if (auto* prices = dynamic_cast<TboSalesPrice*>(BusinessObject))
                prices->FindItemRow(text);
        });
    });

    grdLineModel = new TDataSetModel(dsLine, this);
    const TLineGrid lines = AddLineGrid(
        layout, dsLine, grdLineModel,
        {TGridColumn(QStringLiteral("ItemName"), QStringLiteral("Item"), 180)
             .setKeyField(QStringLiteral("ItemId")),
         TGridColumn(QStringLiteral("PriceGroupName"), QStringLiteral("Price Group"), 150)
             .setKeyField(QStringLiteral("PriceGroupId")),
         TGridColumn(QStringLiteral("ItemSalesPrice"), QStringLiteral("Sales Price"), 90)
             .setReadOnly()
             .setTabStop(false),
         TGridColumn(QStringLiteral("MinQty"), QStringLiteral("Min Qty"), 80),
         TGridColumn(QStringLiteral("Price"), QStringLiteral("Price"), 90)});
    grdLine = lines.Grid;
    // In a price table the Item column accepts any active item whose kind IsQuantityKind accepts.
    grdLine->setItemDelegateForColumn(
        colItem, itemDelegate(grdLine, [](int kind) { return IsQuantityKind(kind); }));
    // The empty filter lets every price group from the query appear in the drop-down.
    grdLine->setItemDelegateForColumn(
        colPriceGroup,
        new TLookupDelegate(
            SqlLookup(QStringLiteral("select Id, Name from SalesPriceGroup order by Name")), {},
            grdLine));

    auto* footer = new QHBoxLayout;
    // Price tables print as the SalesPriceTable report kind, not a source kind.
    print_ = TPrintCommands::ForRecord(this, QStringLiteral("SalesPrice"), ReportKind::SalesPriceTable);
    bbPrint = print_->MakePrintButton(pnlData);
    tbOthers = print_->MakeOthersButton(pnlData);
    // Refresh sits first in the footer, ahead of the print buttons.
    bbRefresh = named(new QPushButton(QStringLiteral("&Refresh"), pnlData), "bbRefresh");
    footer->addWidget(bbRefresh);
    footer->addWidget(bbPrint);
    footer->addWidget(tbOthers);
    footer->addStretch(1);
    layout->addLayout(footer);
    connect(bbRefresh, &QPushButton::clicked, this, &TfrmSalesPrice::RefreshClick);
    FirstControl = edName;
}

void TfrmSalesPrice::RefreshClick() {
    // Nothing happens until the window is connected to a TboSalesPrice.
    auto* prices = dynamic_cast<TboSalesPrice*>(BusinessObject);
    if (!Connected || !prices)
        return;
    // With unsaved edits, the user is asked first. SaveForCommand or CancelClick runs from that
    // prompt, and if AskToSaveBeforeClose returns false the reload is skipped and the edits are
    // kept.
    if (prices->HasUnsavedChanges() &&
        !AskToSaveBeforeClose(
            windowTitle(), [this] { SaveForCommand(); }, [this] { CancelClick(); }))
        return;
    // Reloading refetches the table's rows. FilterClick also depends on this call to apply a new
    // filter.
    Guarded([&] { prices->Reload(); });
}

void TfrmSalesPrice::FilterClick() {
    auto* prices = dynamic_cast<TboSalesPrice*>(BusinessObject);
    if (!Connected || !prices)
        return;
    Guarded([&] {
        // The dialog is given the business object's own filter. When the dialog is rejected, the
        // code returns without touching edFilter or reloading.
        TdlgFilter dialog(prices->Filter(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The name is read after the dialog closes, so it reflects what was just chosen.
        // RefreshClick then reloads, which may first prompt to save edits.
        edFilter->setText(prices->Filter().FilterName());
        RefreshClick();
    });
}

TfrmSalesPriceList::TfrmSalesPriceList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("Sales Price Table List"));
    // The price table list shows name and the first line of the description, like the price group
    // list.
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 200),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 320)
                    .setFirstLineOnly()});
}
