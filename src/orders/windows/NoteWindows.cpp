/*
 * Builds the delivery-order and goods-received-note windows, plus their lists. Both windows share
 * TfrmOrderNote, and the TNoteWindowKind it is given picks the wording, the report, the Purchase
 * flag and the conversion kinds. The base constructor lays out an empty header grid, the line
 * grid, the remarks row with Add and Fill All, and the print commands with the Closed? box. Each
 * subclass constructor then fills the header through SetHeader. Add opens TdlgOrderLines on the
 * order lines the note offers, and Fill All lets the note fill its quantities. The order and party
 * lookups can be edited only while the note's table is in Insert state.
 */
#include "orders/windows/NoteWindows.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "orders/windows/OrderCommands.h"
#include "printing/windows/PrintCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString quantity(double q) {
    // Unlike a plain number conversion, this uses the current locale's decimal separator, with two
    // decimals.
    return QLocale().toString(q, 'f', 2);
}

} // namespace

// ---- the note window ----

TfrmOrderNote::TfrmOrderNote(const TNoteWindowKind& kind, QWidget* parent)
    : TfrmBO(parent), kind_(kind), fields_(dsBOTable) {
    // Converting it closes it; its order may change meanwhile.
    ShowsItems << (kind.Purchase ? QStringLiteral("PurcInv") : QStringLiteral("SalesInv"))
               << (kind.Purchase ? QStringLiteral("PurcOrder") : QStringLiteral("SalesOrder"));
    setWindowTitle(kind.Caption);
    dsLine = new TDataSource(this);
    GrowDataPanel();
    layout_ = new QVBoxLayout(pnlData);
    // Zero margins keep the panel's content flush with pnlData.
    layout_->setContentsMargins(0, 0, 0, 0);
    // The header goes first (SetHeader), then the lines.
    layout_->addLayout(new QGridLayout);

    // Column widths are given in characters, with one pixel of slack each; for an average width of
    // 7 px, ch is 8 and the Item column is 168 px.
    const int ch = fontMetrics().averageCharWidth() + 1;
    grdLineModel = new TDataSetModel(dsLine, this);
    // Qty can be edited only on lines whose Kind passes IsQtyKind. The three read-only columns are
    // also skipped by Tab, so Tab moves between Qty and Remark.
    const TLineGrid lines = AddLineGrid(
        layout_, dsLine, grdLineModel,
        {TGridColumn(QStringLiteral("ItemName"), QStringLiteral("Item"), 21 * ch)
             .setReadOnly()
             .setTabStop(false),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 32 * ch)
             .setReadOnly()
             .setFirstLineOnly()
             .setTabStop(false),
         TGridColumn(QStringLiteral("Remaining"), QStringLiteral("Remaining"), 11 * ch)
             .setReadOnly()
             .setTabStop(false),
         TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 11 * ch)
             .setEditableWhen(QStringLiteral("Kind"),
                              [](const QVariant& k) { return TboOrderNote::IsQtyKind(k.toInt()); }),
         TGridColumn(QStringLiteral("Remark"), QStringLiteral("Remark"), 20 * ch)});
    grdLine = lines.Grid;
    // The Description column takes the spare width.
    grdLine->SetStretchColumn(colDescription);

    auto* remarks = new QHBoxLayout;
    auto* remarkLabel = new QLabel(QStringLiteral("Remarks:"), pnlData);
    // The remark belongs to the note's own record (dsBOTable), not to the current line.
    QWidget* remark = fields_.Make(TInvoiceField({}, QStringLiteral("Remark")), pnlData);
    remarkLabel->setBuddy(remark);
    remarks->addWidget(remarkLabel);
    remarks->addWidget(remark, 1);
    bbAdd = new QPushButton(QStringLiteral("&Add"), pnlData);
    bbAdd->setObjectName(QStringLiteral("bbAdd"));
    bbFillAll = new QPushButton(QStringLiteral("F&ill All"), pnlData);
    bbFillAll->setObjectName(QStringLiteral("bbFillAll"));
    remarks->addWidget(bbAdd);
    remarks->addWidget(bbFillAll);
    layout_->addLayout(remarks);
    // Both clicks run inside Guarded, so the exceptions that AddClick and FillAllClick throw are
    // handled there.
    connect(bbAdd, &QPushButton::clicked, this, [this] { Guarded([this] { AddClick(); }); });
    connect(bbFillAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { FillAllClick(); }); });

    auto* commands = new QHBoxLayout;
    print_ = TPrintCommands::ForRecord(this, kind.ReportName, kind.ReportKind);
    bbPrint = print_->MakePrintButton(pnlData);
    tbOthers = print_->MakeOthersButton(pnlData);
    OthersMenu = tbOthers->menu();
    // A note converts into the invoice of its own side: a delivery order into a sales invoice, a
    // GRN into a purchase invoice.
    const int sourceKind =
        kind.Purchase ? SourceKind::GoodsReceivedNote : SourceKind::DeliveryOrder;
    const int targetKind = kind.Purchase ? SourceKind::PurchaseInvoice : SourceKind::SalesInvoice;
    miCreateInvoice = new QAction(kind.Purchase ? QStringLiteral("&Create Invoice")
                                                : QStringLiteral("Create &Invoice"),
                                  OthersMenu);
    // When the menu is empty, value(0) gives null and insertAction appends; otherwise Create
    // Invoice becomes the first entry.
    OthersMenu->insertAction(OthersMenu->actions().value(0), miCreateInvoice);
    connect(miCreateInvoice, &QAction::triggered, this, [this, sourceKind, targetKind] {
        Guarded([&] {
            OrderCommands::Convert(*this, sourceKind, targetKind, QStringLiteral("Invoice No:"));
        });
    });
    OthersMenu->addAction(QStringLiteral("Custom &Fields"), this, [this] {
        Guarded([this] {
            // Without a current record, the custom fields dialog is not shown.
            if (!BusinessObject || BusinessObject->IsEmpty())
                throw ERecordNotFound();
            TdlgCustomFields dialog(BusinessObject->Table, this);
            dialog.exec();
        });
    });
    // The cast assumes that Make builds a QCheckBox for the CheckBox kind.
    cbIsClosed = static_cast<QCheckBox*>(
        fields_.Make(TInvoiceField(QStringLiteral("Closed?"), QStringLiteral("IsClosed"),
                                   TInvoiceField::CheckBox),
                     pnlData));
    commands->addWidget(bbPrint);
    commands->addWidget(tbOthers);
    commands->addStretch(1);
    commands->addWidget(cbIsClosed);
    layout_->addLayout(commands);
}

TboOrderNote* TfrmOrderNote::Note() const {
    // Gives null when there is no business object or when it is not a TboOrderNote.
    return dynamic_cast<TboOrderNote*>(BusinessObject);
}

bool TfrmOrderNote::IsNew() const {
    // A note counts as new while its table is inserting, that is, before its first save.
    return BusinessObject && BusinessObject->Table.State() == DataSetState::Insert;
}

void TfrmOrderNote::SetHeader(const QList<TInvoiceField>& left, const QList<TInvoiceField>& right) {
    // The header is item 0 because the constructor added the grid first; putting anything before
    // it in layout_ would break this cast.
    auto* header = static_cast<QGridLayout*>(layout_->itemAt(0)->layout());
    // Left fields use label column 0 and control columns 1 to 3; right fields use label column 4
    // and control columns 5 and 6.
    header->setColumnStretch(1, 1);
    header->setColumnStretch(2, 2);
    header->setColumnStretch(5, 1);
    const auto place = [&](const QList<TInvoiceField>& fields, int column, int span) {
        int row = 0;
        for (const TInvoiceField& field : fields) {
            QWidget* control = fields_.Make(field, pnlData);
            auto* label = new QLabel(field.Caption, pnlData);
            label->setBuddy(control);
            // Memo labels sit at the top of their taller control.
            header->addWidget(label, row, column,
                              field.ControlKind == TInvoiceField::Memo ? Qt::AlignTop
                                                                       : Qt::Alignment());
            int at = column + 1, width = span;
            // A field with a second field puts its control in the first column and the second edit
            // across the rest: on the left, the control goes in column 1 and the second edit in
            // columns 2 and 3.
            if (!field.SecondField.isEmpty()) {
                header->addWidget(control, row, at);
                header->addWidget(fields_.Make(TInvoiceField({}, field.SecondField), pnlData), row,
                                  at + 1, 1, width - 1);
            } else if (!field.ButtonCaption.isEmpty()) {
                // With a button, the control spans all but the last column and the button takes
                // the last; on the right, "Received By" gets column 5 and "Attn." gets column 6.
                header->addWidget(control, row, at, 1, width - 1);
                auto* button = new QPushButton(field.ButtonCaption, pnlData);
                // Dots and ampersands are dropped from the object name, so "Attn." gives "bbAttn".
                button->setObjectName(QStringLiteral("bb") +
                                      QString(field.ButtonCaption).remove(u'.').remove(u'&'));
                connect(button, &QPushButton::clicked, this,
                        [action = field.ButtonAction] { Guarded(action); });
                header->addWidget(button, row, at + width - 1);
            } else {
                header->addWidget(control, row, at, 1, width);
            }
            ++row;
        }
    };
    place(left, 0, 3);
    place(right, 4, 2);
    // The first left field, the number, becomes FirstControl.
    if (!left.isEmpty())
        FirstControl = ControlOf(left.first().FieldName);
}

void TfrmOrderNote::UpdateDisplay() {
    TfrmBO::UpdateDisplay();
    // Closed? shows only for a record that exists and has already been saved.
    cbIsClosed->setVisible(BusinessObject && !BusinessObject->IsEmpty() && !IsNew());
    fields_.RefreshConditional();
}

bool TfrmOrderNote::AddLine(TDataSource*) {
    // Returning false refuses every grid-added line.
    return false;
}

void TfrmOrderNote::AddClick() {
    TboOrderNote* note = Note();
    if (!note || note->IsEmpty())
        throw ERecordNotFound();
    // Any open cell edit is written back before the checks and the dialog.
    grdLine->CommitEditor();
    // Order lines can be offered only after the note has an order.
    if (note->Table.FieldByName(note->Side().orderField).isNull())
        throw Exception(kind_.Purchase ? QStringLiteral("Purchase order not assigned!")
                                       : QStringLiteral("Sales order not assigned!"));
    TdlgOrderLines dialog(*note, kind_, this);
    dialog.exec();
}

void TfrmOrderNote::FillAllClick() {
    TboOrderNote* note = Note();
    if (!note || note->IsEmpty())
        throw ERecordNotFound();
    grdLine->CommitEditor();
    // The note is put into editing first, so FillAll works on an editable record.
    note->EnsureEditing();
    note->FillAll();
}

// ---- the order lines dialog ----

TdlgOrderLines::TdlgOrderLines(TboOrderNote& note, const TNoteWindowKind& kind, QWidget* parent)
    : QDialog(parent), note_(note), offered_(note.OfferedLines()) {
    // offered_ is held by value, and table rows map to it by index.
    setWindowTitle(kind.DetailsTitle);
    auto* layout = new QVBoxLayout(this);
    grdLines = new QTableWidget(static_cast<int>(offered_.size()), 4, this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    grdLines->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Description"),
                                         QStringLiteral("Qty"), kind.SettledTitle});
    grdLines->verticalHeader()->hide();
    // Rows are chosen whole and can be chosen several at a time; no cell can be edited.
    grdLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdLines->setTabKeyNavigation(false);
    for (int row = 0; row < grdLines->rowCount(); ++row) {
        const TOrderLineOffer& o = offered_[static_cast<size_t>(row)];
        // Lines that are not quantity lines show blank Qty and settled cells.
        const bool qty = TboOrderNote::IsQtyKind(o.kind);
        const QStringList texts{o.itemName, o.description.section(u'\n', 0, 0),
                                qty ? quantity(o.qty) : QString(),
                                qty ? quantity(o.settled) : QString()};
        for (int column = 0; column < texts.size(); ++column)
            grdLines->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    grdLines->resizeColumnsToContents();
    grdLines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // With no offers there is no row to select.
    if (grdLines->rowCount() > 0)
        grdLines->selectRow(0);
    layout->addWidget(grdLines, 1);

    auto* buttons = new QHBoxLayout;
    bbSelectAll = new QPushButton(QStringLiteral("&Select All"), this);
    bbSelectAll->setObjectName(QStringLiteral("bbSelectAll"));
    bbAdd = new QPushButton(QStringLiteral("&Add"), this);
    bbAdd->setObjectName(QStringLiteral("bbAdd"));
    bbAdd->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbSelectAll);
    buttons->addStretch(1);
    buttons->addWidget(bbAdd);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbSelectAll, &QPushButton::clicked, grdLines, &QTableWidget::selectAll);
    connect(bbAdd, &QPushButton::clicked, this, &TdlgOrderLines::AddSelected);
    // The double click has already selected its row, so that row, together with any extended
    // selection, is added.
    connect(grdLines, &QTableWidget::cellDoubleClicked, this, &TdlgOrderLines::AddSelected);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 320);
}

void TdlgOrderLines::AddSelected() {
    QList<int> rows;
    // selectedRows lists each fully selected row once, in no set order; sorting adds the lines in
    // offer order, whatever order they were clicked in.
    for (const QModelIndex& index : grdLines->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    const bool added = Guarded([&] {
        for (int row : rows) {
            const TOrderLineOffer& o = offered_[static_cast<size_t>(row)];
            // Each line is added with a quantity of 0, to be typed in the note's grid later.
            note_.AddOrderLine(o.lineNo, o.kind, 0, o.description, o.itemId);
        }
    });
    // If adding throws, the dialog stays open.
    if (added)
        accept();
}

// ---- the two windows ----

namespace {

// The order drop-down: the party's orders neither closed nor settled in
// full, by number.
TInvoiceField orderField(TfrmOrderNote* w, const QString& caption, const QString& table,
                         const QString& field, const QString& partyField, const QString& flag,
                         const QString& printedName) {
    // For a delivery order this queries "select Id, Ref, CustAcctId, IsClosed, Shipped from
    // SalesOrder order by Ref".
    return TInvoiceField(caption, field, TInvoiceField::Lookup)
        .setLookup(QStringLiteral("select Id, Ref, %1, IsClosed, %2 from %3 order by Ref")
                       .arg(partyField, flag, table),
                   [w, partyField, flag](const TLookupRow& row) {
                       // Orders whose IsClosed or whose settled flag holds "T" are left out.
                       if (row.Data.value(u"IsClosed").toString() == QLatin1String("T") ||
                           row.Data.value(flag).toString() == QLatin1String("T"))
                           return false;
                       const QVariant party =
                           w->BusinessObject
                               ? w->BusinessObject->Table.FieldByName(partyField).value()
                               : QVariant();
                       // Before a party is chosen, every open order is listed; after that, only
                       // that party's orders are listed.
                       return party.isNull() || row.Data.value(partyField) == party;
                   })
        .setSecondEdit(printedName)
        .setEditableWhen([w] {
            // Once the note is saved, its order can no longer be changed.
            return w->BusinessObject && w->BusinessObject->Table.State() == DataSetState::Insert;
        });
}

TInvoiceField partyField(TfrmOrderNote* w, const QString& caption, const QString& table,
                         const QString& field) {
    // Active parties are listed by name, filtered through DocumentField::IsActive, and can be
    // chosen only while the note is new.
    return TInvoiceField(caption, field, TInvoiceField::Lookup)
        .setLookup(QStringLiteral("select Id, Name, IsActive from %1 order by Name").arg(table),
                   DocumentField::IsActive)
        .setEditableWhen([w] {
            return w->BusinessObject && w->BusinessObject->Table.State() == DataSetState::Insert;
        });
}

} // namespace

// Purchase false selects the sales side: the sales order message, the SalesInv and SalesOrder
// items, and the delivery-order-to-sales-invoice conversion.
TfrmDeliveryOrder::TfrmDeliveryOrder(QWidget* parent)
    : TfrmOrderNote({QStringLiteral("Delivery Order"), QStringLiteral("DeliveryOrder"),
                     SourceKind::DeliveryOrder, QStringLiteral("Sales Order Details"),
                     QStringLiteral("Qty Shipped"), false},
                    parent) {
    // Six fields go on the left and five on the right; only "Received By" has a button.
    SetHeader(
        {TInvoiceField(QStringLiteral("DO No"), QStringLiteral("Ref")),
         TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
         partyField(this, QStringLiteral("Customer Account"), QStringLiteral("CustAcct"),
                    QStringLiteral("CustAcctId")),
         orderField(this, QStringLiteral("Sales Order / Customer Name"),
                    QStringLiteral("SalesOrder"), QStringLiteral("SalesOrderId"),
                    QStringLiteral("CustAcctId"), QStringLiteral("Shipped"),
                    QStringLiteral("Customer")),
         TInvoiceField(QStringLiteral("Bill To"), QStringLiteral("BillTo"), TInvoiceField::Memo),
         TInvoiceField(QStringLiteral("Ship To"), QStringLiteral("ShipTo"), TInvoiceField::Memo)},
        {TInvoiceField(QStringLiteral("Via"), QStringLiteral("Via")),
         TInvoiceField(QStringLiteral("Your Ref"), QStringLiteral("YourRef")),
         TInvoiceField(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"),
                       TInvoiceField::Date),
         TInvoiceField(QStringLiteral("Received By"), QStringLiteral("ReceivedBy"))
             .setButton(QStringLiteral("Attn."),
                        [this] {
                            // The Attn. button needs a current record.
                            if (!BusinessObject || BusinessObject->IsEmpty())
                                throw ERecordNotFound();
                            TdlgAttnTo dialog(BusinessObject->Table, this);
                            dialog.exec();
                        }),
         TInvoiceField(QStringLiteral("Status"), QStringLiteral("Status"), TInvoiceField::Choice)
             .setChoices({{QStringLiteral("Picking"), 0}, {QStringLiteral("Shipped"), 1}})});
}

// Purchase true selects the purchase side in every choice that TfrmOrderNote makes from the kind.
TfrmGRN::TfrmGRN(QWidget* parent)
    : TfrmOrderNote({QStringLiteral("Goods Received Note"), QStringLiteral("GRN"),
                     SourceKind::GoodsReceivedNote, QStringLiteral("Purchase Order Details"),
                     QStringLiteral("Qty Received"), true},
                    parent) {
    // The right column has no buttons here.
    SetHeader(
        {TInvoiceField(QStringLiteral("GRN. No"), QStringLiteral("Ref")),
         TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
         partyField(this, QStringLiteral("Vendor Account"), QStringLiteral("VendAcct"),
                    QStringLiteral("VendAcctId")),
         orderField(this, QStringLiteral("Purchase Order / Vendor Name"),
                    QStringLiteral("PurcOrder"), QStringLiteral("PurcOrderId"),
                    QStringLiteral("VendAcctId"), QStringLiteral("Received"),
                    QStringLiteral("Vendor")),
         TInvoiceField(QStringLiteral("Remit To"), QStringLiteral("RemitTo"), TInvoiceField::Memo),
         TInvoiceField(QStringLiteral("ShipTo"), QStringLiteral("ShipTo"), TInvoiceField::Memo)},
        {TInvoiceField(QStringLiteral("Via"), QStringLiteral("Via")),
         TInvoiceField(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"),
                       TInvoiceField::Date),
         TInvoiceField(QStringLiteral("Received By"), QStringLiteral("ReceivedBy")),
         TInvoiceField(QStringLiteral("Status"), QStringLiteral("Status"), TInvoiceField::Choice)
             .setChoices({{QStringLiteral("Expecting"), 0}, {QStringLiteral("Received"), 1}})});
}

// ---- the lists ----

TfrmDeliveryOrderList::TfrmDeliveryOrderList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    ShowsItems << QStringLiteral("SalesInv");
    setWindowTitle(QStringLiteral("Delivery Orders"));
    // The sales order number sits next to the DO number, before the date.
    SetColumns({TGridColumn(QStringLiteral("Ref"), QStringLiteral("DO No"), 100),
                TGridColumn(QStringLiteral("SalesOrderRef"), QStringLiteral("Sales Order No"), 100),
                TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                TGridColumn(QStringLiteral("Customer"), QStringLiteral("Customer"), 200),
                TGridColumn(QStringLiteral("StatusName"), QStringLiteral("Status"), 80),
                TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 50)});
}

TfrmGRNList::TfrmGRNList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    ShowsItems << QStringLiteral("PurcInv");
    setWindowTitle(QStringLiteral("Goods Received Notes"));
    // The GRN list puts the date first and the purchase order number after the vendor.
    SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                TGridColumn(QStringLiteral("Ref"), QStringLiteral("GRN No"), 100),
                TGridColumn(QStringLiteral("Vendor"), QStringLiteral("Vendor"), 200),
                TGridColumn(QStringLiteral("PurcOrderRef"), QStringLiteral("PO No."), 100),
                TGridColumn(QStringLiteral("StatusName"), QStringLiteral("Status"), 80),
                TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 50)});
}
