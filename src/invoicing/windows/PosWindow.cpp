/*
 * Builds the till window for cash sales and wires its keyboard flow. The constructor lays out a
 * header, the quantity and item entry, the line grid, the money block and the command buttons. An
 * event filter turns Enter in the two entry edits into moving on or adding a line. The total,
 * change and reference labels are filled both by UpdateDisplay for the whole record and by
 * FieldChanged for single fields. Every command runs inside Guarded and first commits any open
 * grid editor. DoneClick saves, prints the receipt and inserts the next sale; VoidSalesClick voids
 * the sale and saves it through the list.
 */
#include "invoicing/windows/PosWindow.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "inventory/ItemKinds.h"
#include "invoicing/CashTradeBO.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "invoicing/windows/ReceiptPrinting.h"
#include "printing/windows/PrintCommands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QLabel* largeLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    // Bold and 2.4 times the normal size, for reading at a distance.
    font.setPointSizeF(font.pointSizeF() * 2.4);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width fits "000,000.00", so amounts up to that width do not make the layout
    // jump.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000,000.00")));
    return label;
}

QString moneyText(const Field& f) {
    // A null field shows blank rather than 0.00; otherwise two decimals, so 12.5 shows "12.50".
    return f.isNull() ? QString() : f.asMoney().toString(2);
}

} // namespace

// fields_ creates the controls bound to dsBOTable, the sale header record.
TfrmPOS::TfrmPOS(QWidget* parent) : TfrmBO(parent), fields_(dsBOTable) {
    setWindowTitle(QStringLiteral("Cash Sales"));
    dsLine = new TDataSource(this);
    GrowDataPanel();
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Sales No:"), pnlData));
    lbRef = new QLabel(pnlData);
    lbRef->setObjectName(QStringLiteral("lbRef"));
    head->addWidget(lbRef);
    head->addSpacing(24);
    auto* dateLabel = new QLabel(QStringLiteral("Date:"), pnlData);
    QWidget* date =
        fields_.Make(TInvoiceField({}, QStringLiteral("Date_"), TInvoiceField::Date), pnlData);
    dateLabel->setBuddy(date);
    head->addWidget(dateLabel);
    head->addWidget(date);
    head->addStretch(1);
    layout->addLayout(head);

    // What the cashier types: a quantity, then the item and Enter.
    auto* entry = new QHBoxLayout;
    auto* qtyLabel = new QLabel(QStringLiteral("&Qty:"), pnlData);
    // Starts at one, the quantity used when nothing else is typed.
    edQty = new QLineEdit(QStringLiteral("1"), pnlData);
    edQty->setObjectName(QStringLiteral("edQty"));
    edQty->setMaximumWidth(80);
    edQty->setAlignment(Qt::AlignRight);
    qtyLabel->setBuddy(edQty);
    auto* itemLabel = new QLabel(QStringLiteral("&Item:"), pnlData);
    edItem = new QLineEdit(pnlData);
    edItem->setObjectName(QStringLiteral("edItem"));
    edItem->setPlaceholderText(QStringLiteral("code, description or scan"));
    itemLabel->setBuddy(edItem);
    entry->addWidget(qtyLabel);
    entry->addWidget(edQty);
    entry->addSpacing(12);
    entry->addWidget(itemLabel);
    entry->addWidget(edItem, 1);
    layout->addLayout(entry);
    // The filters let eventFilter see Enter before the edits do.
    edQty->installEventFilter(this);
    edItem->installEventFilter(this);
    FirstControl = edItem;

    // The lines, corrected in the grid as on the cash-sale window.
    grdLineModel = new TDataSetModel(dsLine, this);
    // Column widths are given in characters: one average character plus a pixel, so the item
    // column is 18 of them.
    const int ch = fontMetrics().averageCharWidth() + 1;
    const TLineGrid lines = AddLineGrid(
        layout, dsLine, grdLineModel,
        {TGridColumn(QStringLiteral("ItemName"), QStringLiteral("Item"), 18 * ch)
             .setKeyField(QStringLiteral("ItemId")),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 32 * ch)
             .setFirstLineOnly()
             .setTabStop(false),
         TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 9 * ch),
         TGridColumn(QStringLiteral("UnitPrice"), QStringLiteral("Unit Price"), 12 * ch),
         TGridColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 13 * ch)
             .setEditableWhen(QStringLiteral("Kind"), [](const QVariant& k) {
                 return TboInvoice::IsTaxLineKind(k.toInt());
             })});
    grdLine = lines.Grid;
    auto* items = new TLookupDelegate(
        SqlLookup(QStringLiteral("select Id, Name, Description, QtyOnHand, IsActive from ItemAcct "
                                 "order by Name")),
        DocumentField::IsActive, grdLine);
    items->SetListColumns(
        {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("QtyOnHand")});
    // Column 0 edits the item through a lookup listing name, description and quantity on hand.
    grdLine->setItemDelegateForColumn(0, items);
    grdLine->SetStretchColumn(1);
    pmLine = new QMenu(grdLine);
    miEditTaxableTotal =
        pmLine->addAction(QStringLiteral("&Edit Taxable Total"), this, &TfrmPOS::EditTaxableTotalClick);
    grdLine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdLine, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        pmLine->popup(grdLine->viewport()->mapToGlobal(at));
    });
    connect(pmLine, &QMenu::aboutToShow, this, [this] {
        // Enables the action only when the current line exists and is a tax line;
        // EditTaxableTotalClick runs the same test again.
        DataSet* line = dsLine->Active() ? dsLine->GetDataSet() : nullptr;
        miEditTaxableTotal->setEnabled(
            line && !line->IsEmpty() &&
            TboInvoice::IsTaxLineKind(line->FieldByName(QStringLiteral("Kind")).asInteger()));
    });

    // The money.
    auto* money = new QGridLayout;
    // Puts the caption at column and the control at column + 1. The buddy makes the caption's
    // mnemonic, such as T&ender, focus the control.
    const auto addLabelled = [&](int row, int column, const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, pnlData);
        label->setBuddy(control);
        money->addWidget(label, row, column);
        money->addWidget(control, row, column + 1);
    };
    lbTotal = largeLabel(pnlData, QStringLiteral("lbTotal"));
    lbChange = largeLabel(pnlData, QStringLiteral("lbChange"));
    // Relies on the Amount kind of field control being a QLineEdit.
    edTender = static_cast<QLineEdit*>(
        fields_.Make(TInvoiceField({}, QStringLiteral("Tender"), TInvoiceField::Amount), pnlData));
    // The tender uses the same large font as the total, and its width cap is lifted so it can fill
    // its cell.
    edTender->setFont(lbTotal->font());
    edTender->setMaximumWidth(QWIDGETSIZE_MAX);
    addLabelled(0, 0, QStringLiteral("Total:"), lbTotal);
    addLabelled(1, 0, QStringLiteral("T&ender:"), edTender);
    addLabelled(2, 0, QStringLiteral("Change:"), lbChange);
    QWidget* tax = fields_.Make(
        TInvoiceField({}, QStringLiteral("TaxId"), TInvoiceField::Lookup)
            .setLookup(QStringLiteral("select Id, Name, IsActive, Kind from ItemAcct where Kind = "
                                      "%1 order by Name")
                           .arg(ItemKind::Tax),
                       DocumentField::IsActive),
        pnlData);
    addLabelled(0, 2, QStringLiteral("Tax:"), tax);
    // The tax amount sits in column 4, beside the tax lookup in columns 2 and 3.
    money->addWidget(
        fields_.Make(TInvoiceField({}, QStringLiteral("Tax"), TInvoiceField::Amount), pnlData), 0,
        4);
    addLabelled(1, 2, QStringLiteral("Pay &By:"),
                fields_.Make(DocumentField::PaymentMethod({}), pnlData));
    addLabelled(2, 2, QStringLiteral("Ref:"),
                fields_.Make(TInvoiceField({}, QStringLiteral("PaymentRef")), pnlData));
    money->setColumnStretch(1, 1);
    layout->addLayout(money);

    // One key ends the sale.
    auto* commands = new QHBoxLayout;
    bbDone = new QPushButton(QStringLiteral("&Done (F9)"), pnlData);
    bbDone->setObjectName(QStringLiteral("bbDone"));
    bbNewSale = new QPushButton(QStringLiteral("Ne&w Sale"), pnlData);
    bbNewSale->setObjectName(QStringLiteral("bbNewSale"));
    bbVoidSales = new QPushButton(QStringLiteral("&Void Sales"), pnlData);
    bbVoidSales->setObjectName(QStringLiteral("bbVoidSales"));
    commands->addWidget(bbDone);
    commands->addWidget(bbNewSale);
    commands->addWidget(bbVoidSales);
    commands->addStretch(1);
    layout->addLayout(commands);
    connect(bbDone, &QPushButton::clicked, this, &TfrmPOS::DoneClick);
    connect(bbNewSale, &QPushButton::clicked, this, &TfrmPOS::NewSaleClick);
    connect(bbVoidSales, &QPushButton::clicked, this, &TfrmPOS::VoidSalesClick);
    auto* done = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // This context makes F9 fire wherever focus is inside the window, including the edits and the
    // grid.
    done->setContext(Qt::WidgetWithChildrenShortcut);
    connect(done, &QShortcut::activated, this, &TfrmPOS::DoneClick);
    auto* past = new QShortcut(QKeySequence(Qt::Key_F12), this);
    past->setContext(Qt::WidgetWithChildrenShortcut);
    connect(past, &QShortcut::activated, this, [this] {
        // Commits an edit in progress before leaving the grid, so the typed value is kept.
        grdLine->CommitEditor();
        edTender->setFocus(Qt::ShortcutFocusReason);
    });

    // Print commands for the current cash sale record, used by DoneClick through PrintReceipt.
    print_ = TPrintCommands::ForRecord(this, QStringLiteral("CashSales"), SourceKind::CashSales);
}

TboCashSales* TfrmPOS::Sale() const {
    // Null when there is no business object or it is not a cash sale; every caller tests for that.
    return dynamic_cast<TboCashSales*>(BusinessObject);
}

void TfrmPOS::UpdateDisplay() {
    TfrmBO::UpdateDisplay();
    TboCashSales* sale = Sale();
    // Labels show values only for a saved record or one being inserted; otherwise they are
    // blanked.
    const bool shown = sale && (!sale->IsEmpty() || sale->Table.State() == DataSetState::Insert);
    lbRef->setText(shown ? sale->Table.FieldByName(QStringLiteral("Ref")).asString() : QString());
    lbTotal->setText(shown ? moneyText(sale->Table.FieldByName(QStringLiteral("Total")))
                           : QString());
    lbChange->setText(shown ? moneyText(sale->Table.FieldByName(QStringLiteral("Change")))
                            : QString());
}

void TfrmPOS::FieldChanged(const Field& field) {
    // Updates only the label of the changed field, so the total and change follow each line change
    // without a full redisplay.
    TfrmBO::FieldChanged(field);
    const QString& name = field.name();
    if (name == QLatin1String("Total"))
        lbTotal->setText(moneyText(field));
    else if (name == QLatin1String("Change"))
        lbChange->setText(moneyText(field));
    else if (name == QLatin1String("Ref"))
        lbRef->setText(field.asString());
}

// Enter in the quantity goes on to the item; Enter in the item adds it (a
// scanner ends its code so).
bool TfrmPOS::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only bare Enter or Return is taken; returning true keeps the edit from seeing it, and
        // anything with a modifier passes on.
        if (enter && key->modifiers() == Qt::NoModifier) {
            if (watched == edItem) {
                AddItemClick();
                return true;
            }
            if (watched == edQty) {
                edItem->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return TfrmBO::eventFilter(watched, event);
}

void TfrmPOS::AddItemClick() {
    const QString code = edItem->text();
    // A blank or all-space code is ignored without a message.
    if (code.trimmed().isEmpty())
        return;
    const bool added = Guarded([this, &code] {
        TboCashSales* sale = Sale();
        if (!Connected || !sale)
            throw ERecordNotFound();
        const QString typed = edQty->text().trimmed();
        bool ok = true;
        // An empty quantity counts as one. Otherwise it is parsed in the current locale, so "2,5"
        // is read as 2.5 under a decimal-comma locale. "0", "-1" or "abc" fail.
        const double qty = typed.isEmpty() ? 1.0 : QLocale().toDouble(typed, &ok);
        if (!ok || qty <= 0)
            throw Exception(QStringLiteral("Qty must be greate then 0!"));
        // The grid edit is committed before the new line is added, so it is not lost.
        grdLine->CommitEditor();
        sale->AddItemLine(code, qty);
    });
    // Told and left: the wrong code stays selected to be typed over.
    if (added) {
        edItem->clear();
        edQty->setText(QStringLiteral("1"));
    } else {
        edItem->selectAll();
    }
    edItem->setFocus(Qt::OtherFocusReason);
}

void TfrmPOS::DoneClick() {
    Guarded([this] {
        grdLine->CommitEditor();
        // A failed save throws, so Guarded stops before printing or starting a new sale.
        SaveForCommand(); // saved before anything goes to the printer or the drawer
        // The result of PrintReceipt is not checked, so the next sale starts even when printing or
        // a device failed.
        PrintReceipt(this, *print_,
                     BusinessObject->Table.FieldByName(QStringLiteral("Ref")).asString());
        startNextSale();
    });
}

void TfrmPOS::NewSaleClick() {
    Guarded([this] { startNextSale(); });
}

void TfrmPOS::startNextSale() {
    // Inserts a new record, then resets the entry so the cashier can scan straight away.
    InsertClick();
    edQty->setText(QStringLiteral("1"));
    edItem->clear();
    focusItem();
}

void TfrmPOS::focusItem() {
    edItem->setFocus(Qt::OtherFocusReason);
}

void TfrmPOS::EditTaxableTotalClick() {
    DataSet* line = dsLine->Active() ? dsLine->GetDataSet() : nullptr;
    // Same test as the pop-up's enabling, repeated so the dialog only opens on a tax line.
    if (!line || line->IsEmpty() ||
        !TboInvoice::IsTaxLineKind(line->FieldByName(QStringLiteral("Kind")).asInteger()))
        return;
    grdLine->CommitEditor();
    TdlgLineTaxable dialog(*line, this);
    dialog.exec();
}

void TfrmPOS::VoidSalesClick() {
    Guarded([this] {
        TboCashSales* sale = Sale();
        // A sale that is not saved yet cannot be voided; the exception lets Guarded report it.
        if (!sale || sale->IsEmpty() || sale->Table.State() == DataSetState::Insert)
            throw ERecordNotFound();
        grdLine->CommitEditor();
        sale->VoidSale();
        // The voided sale is saved through the list.
        List->SaveAndLocate();
    });
}
