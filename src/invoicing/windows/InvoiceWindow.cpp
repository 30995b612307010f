/*
 * Builds the common document window for invoices and similar trade documents, and the field
 * controls it shares with subclasses. TfrmInvoice lays out a two-sided header grid, the line grid
 * with its pop-up, a tax row holding the print and Others commands, and a totals row. Each header,
 * tax and total control comes from TFieldControls, which binds it to dsBOTable and keeps it
 * findable by field name. DocumentField makes ready-made lookup field descriptions. SetHeader,
 * AddTotals and AddOthersEntry rely on the layout and menu the constructor built. UpdateDisplay
 * and FieldChanged keep the Closed and VOID marks and the conditional edit states current.
 */
#include "invoicing/windows/InvoiceWindow.h"

#include "core/Exceptions.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "inventory/ItemKinds.h"
#include "invoicing/InvoiceBO.h"
#include "invoicing/InvoiceVoid.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "printing/windows/PrintCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool isActive(const TLookupRow& row) {
    // Only a literal "T" counts as active; a missing IsActive value or any other text reads as
    // inactive.
    return row.Data.value(u"IsActive").toString() == QLatin1String("T");
}

// Entering the grid with the keyboard puts the cursor in the Item column.
class TEnterAtItem : public QObject {
public:
    // Parented to the grid, so it lives and dies with it.
    TEnterAtItem(TDBGrid* grid, int column) : QObject(grid), grid_(grid), column_(column) {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only keyboard arrivals move the cursor; a mouse click keeps the cell that was clicked.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            reason != Qt::ShortcutFocusReason)
            return false;
        // With no data model the row is -1, and nothing moves.
        const int row = grid_->DataModel() ? grid_->DataModel()->CurrentRow() : -1;
        if (row >= 0)
            grid_->setCurrentIndex(grid_->model()->index(row, column_));
        // Never consumes the event, so the grid still takes the focus normally.
        return false;
    }

private:
    TDBGrid* grid_;
    int column_;
};

} // namespace

bool DocumentField::IsActive(const TLookupRow& row) {
    return isActive(row);
}

TInvoiceField DocumentField::Party(const QString& caption, const QString& table,
                                   const QString& keyField, const QString& nameField) {
    // The table name goes into the SQL as given; rows must pass isActive, and the name is shown in
    // a second edit.
    return TInvoiceField(caption, keyField, TInvoiceField::Lookup)
        .setLookup(QStringLiteral("select Id, Name, IsActive from %1 order by Name").arg(table),
                   isActive)
        .setSecondEdit(nameField);
}

TInvoiceField DocumentField::Right(const QString& caption, const QString& field,
                                   TInvoiceField::Kind kind) {
    // Right places the field in the header's right half in SetHeader.
    return TInvoiceField(caption, field, kind).setRight();
}

TInvoiceField DocumentField::SalesRep() {
    // Sales reps are listed and ordered by initial, with the name beside it.
    return Right(QStringLiteral("Sales Rep"), QStringLiteral("SalesRepId"), TInvoiceField::Lookup)
        .setLookup(QStringLiteral("select Id, Initial, Name, IsActive from Employee "
                                  "order by Initial"),
                   isActive, {QStringLiteral("Initial"), QStringLiteral("Name")});
}

TInvoiceField DocumentField::PaymentMethod(const QString& caption) {
    // No filter, so every payment method is offered.
    return TInvoiceField(caption, QStringLiteral("PaymentMethodId"), TInvoiceField::Lookup)
        .setLookup(QStringLiteral("select Id, Name from PaymentMethod order by Name"));
}

TInvoiceField DocumentField::LedgerAccount(const QString& caption, const QString& field,
                                           std::function<bool(int kind)> kinds) {
    return TInvoiceField(caption, field, TInvoiceField::Lookup)
        .setLookup(QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name"),
                   [kinds = std::move(kinds)](const TLookupRow& row) {
                       // Only accounts with IsGroup "F" pass, and then only if kinds accepts their
                       // Kind; a group account never passes.
                       return row.Data.value(u"IsGroup").toString() == QLatin1String("F") &&
                              kinds(row.Data.value(u"Kind").toInt());
                   });
}

TfrmInvoice::TfrmInvoice(const TInvoiceWindowKind& kind, QWidget* parent)
    : TfrmBO(parent), fields_(dsBOTable) {
    setWindowTitle(kind.Caption);
    dsLine = new TDataSource(this);

    GrowDataPanel();
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    header_ = new QGridLayout;
    // Columns 1 and 5 hold the left and right controls, and the left column takes twice the spare
    // width.
    header_->setColumnStretch(1, 2);
    header_->setColumnStretch(5, 1);
    layout->addLayout(header_);

    // The lines.
    grdLineModel = new TDataSetModel(dsLine, this);
    // Column widths are in characters of the window's font, with one pixel added to the average
    // width.
    const int ch = fontMetrics().averageCharWidth() + 1;
    const TLineGrid lines = AddLineGrid(
        layout, dsLine, grdLineModel,
        {TGridColumn(QStringLiteral("ItemName"), QStringLiteral("Item"), 21 * ch)
             .setKeyField(QStringLiteral("ItemId")),
         // Tab and Enter go from the item to the quantity and the price: the
         // description comes with the item, and the tax flag too.
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 32 * ch)
             .setFirstLineOnly()
             .setTabStop(false),
         TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 11 * ch),
         TGridColumn(QStringLiteral("UnitPrice"), QStringLiteral("Unit Price"), 12 * ch),
         TGridColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 13 * ch)
             .setEditableWhen(
                 QStringLiteral("Kind"),
                 [](const QVariant& k) { return TboInvoice::IsTaxLineKind(k.toInt()); }),
         TGridColumn(QStringLiteral("Taxable"), QStringLiteral("Tax"), 4 * ch)
             .setCheckBox()
             .setTabStop(false)});
    navLine = lines.Navigator;
    grdLine = lines.Grid;
    // The Item column edits through a lookup over ItemAcct that shows name, description and
    // quantity on hand and offers active items.
    auto* items = new TLookupDelegate(
        SqlLookup(QStringLiteral("select Id, Name, Description, QtyOnHand, IsActive from ItemAcct "
                                 "order by Name")),
        isActive, grdLine);
    items->SetListColumns(
        {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("QtyOnHand")});
    grdLine->setItemDelegateForColumn(colItem, items);
    grdLine->setItemDelegateForColumn(colTax, new TCheckBoxDelegate(grdLine));
    grdLine->SetStretchColumn(colDescription);
    // Keyboard entry into the grid lands in the Item column of the current row.
    new TEnterAtItem(grdLine, colItem);

    // The grid's pop-up.
    pmLine = new QMenu(grdLine);
    miEditTaxableTotal =
        pmLine->addAction(kind.TaxableTotalAction, this, &TfrmInvoice::EditTaxableTotalClick);
    // Cost of goods is offered only when the window kind names the action; otherwise
    // miEditCostOfGoods stays null, which UpdateLineCommands and EditCostOfGoodsClick both check.
    if (!kind.CostOfGoodsAction.isEmpty())
        miEditCostOfGoods =
            pmLine->addAction(kind.CostOfGoodsAction, this, &TfrmInvoice::EditCostOfGoodsClick);
    grdLine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdLine, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Enabled states are set from the current line before the menu shows.
        UpdateLineCommands();
        pmLine->popup(grdLine->viewport()->mapToGlobal(at));
    });
    // aboutToShow repeats the update for any other way the menu opens.
    connect(pmLine, &QMenu::aboutToShow, this, &TfrmInvoice::UpdateLineCommands);

    // Tax, totals and the commands.
    auto* taxRow = new QHBoxLayout;
    bbPrint = new QPushButton(QStringLiteral("&Print"), pnlData);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    print_ = TPrintCommands::ForRecord(this, kind.ReportName, kind.ReportKind);
    tbOthers = print_->MakeOthersButton(pnlData);
    OthersMenu = tbOthers->menu();
    // The first entry the print commands put in the Others menu is kept as the anchor for
    // OthersBeforePrint.
    printPreview_ = tbOthers->menu()->actions().value(0);
    // Custom Fields is appended last and is the default anchor, so later entries go above it.
    miCustomFields = tbOthers->menu()->addAction(QStringLiteral("Custom &Fields"), this,
                                                 &TfrmInvoice::CustomFieldsClick);
    taxRow->addWidget(bbPrint);
    taxRow->addWidget(tbOthers);
    taxRow->addStretch(1);
    taxRow->addWidget(new QLabel(QStringLiteral("Tax:"), pnlData));
    // The cast holds because Make gives a TLookupComboBox for Lookup fields; the SQL lists tax
    // items, and the filter also requires them to be active and of the tax kind.
    cbTaxId = static_cast<TLookupComboBox*>(makeControl(
        TInvoiceField({}, QStringLiteral("TaxId"), TInvoiceField::Lookup)
            .setLookup(QStringLiteral("select Id, Name, IsActive, Kind from ItemAcct where Kind = "
                                      "%1 order by Name")
                           .arg(ItemKind::Tax),
                       [](const TLookupRow& row) {
                           return isActive(row) && row.Data.value(u"Kind").toInt() == ItemKind::Tax;
                       }),
        pnlData));
    // The Amount kind gives a right-aligned QLineEdit, so this cast and the next hold.
    edTaxRate = static_cast<QLineEdit*>(
        makeControl(TInvoiceField({}, QStringLiteral("TaxRate"), TInvoiceField::Amount), pnlData));
    edTaxRate->setMaximumWidth(80);
    edTax = static_cast<QLineEdit*>(
        makeControl(TInvoiceField({}, QStringLiteral("Tax"), TInvoiceField::Amount), pnlData));
    taxRow->addWidget(cbTaxId);
    taxRow->addWidget(edTaxRate);
    taxRow->addWidget(edTax);
    // Only some window kinds have Tax After Disc.; otherwise cbTaxAfterDisc stays null.
    if (kind.TaxAfterDiscount) {
        cbTaxAfterDisc = static_cast<QCheckBox*>(
            makeControl(TInvoiceField(QStringLiteral("Tax After Disc."),
                                      QStringLiteral("TaxAfterDisc"), TInvoiceField::CheckBox),
                        pnlData));
        taxRow->addWidget(cbTaxAfterDisc);
    }
    layout->addLayout(taxRow);

    totals_ = new QHBoxLayout;
    // Closable kinds put Closed? and VOID before the stretch, at the left of the totals row;
    // AddTotals adds totals after the stretch, at the right.
    if (kind.Closable)
        addClosedControls();
    totals_->addStretch(1);
    layout->addLayout(totals_);
    AddTotals(
        {TInvoiceField(QStringLiteral("Total:"), QStringLiteral("Total"), TInvoiceField::Amount)});
    // Found by field name among the controls that fields_ made.
    edTotal = static_cast<QLineEdit*>(ControlOf(QStringLiteral("Total")));

    connect(bbPrint, &QPushButton::clicked, this, &TfrmInvoice::PrintClick);
}

void TfrmInvoice::addClosedControls() {
    cbIsClosed = static_cast<QCheckBox*>(
        makeControl(TInvoiceField(QStringLiteral("Closed?"), QStringLiteral("IsClosed"),
                                  TInvoiceField::CheckBox),
                    pnlData));
    totals_->addWidget(cbIsClosed);
    // Hidden until UpdateDisplay or FieldChanged finds the invoice voided; it exists exactly when
    // cbIsClosed does.
    lbVoid = new QLabel(QStringLiteral("VOID"), pnlData);
    lbVoid->setObjectName(QStringLiteral("lbVoid"));
    QFont voidFont = lbVoid->font();
    voidFont.setBold(true);
    // Scales the label's font by 1.6, e.g. 9 pt becomes 14.4 pt.
    voidFont.setPointSizeF(voidFont.pointSizeF() * 1.6);
    lbVoid->setFont(voidFont);
    QPalette voidColour = lbVoid->palette();
    voidColour.setColor(QPalette::WindowText, QColor(0xc0, 0x10, 0x10));
    lbVoid->setPalette(voidColour);
    lbVoid->hide();
    totals_->addSpacing(12);
    totals_->addWidget(lbVoid);
}

TboInvoice* TfrmInvoice::Invoice() const {
    // Null when there is no business object or it is not a TboInvoice, so callers check the
    // result.
    return dynamic_cast<TboInvoice*>(BusinessObject);
}

void TfrmInvoice::UpdateDisplay() {
    TfrmBO::UpdateDisplay();
    // "Closed?" belongs to a stored document.
    TboInvoice* invoice = Invoice();
    // lbVoid is made together with cbIsClosed, so checking one covers both.
    if (cbIsClosed) {
        // Closed? shows only for a stored invoice: not for an empty one or one being inserted.
        cbIsClosed->setVisible(invoice && !invoice->IsEmpty() &&
                               invoice->Table.State() != DataSetState::Insert);
        lbVoid->setVisible(invoice && IsVoidedInvoice(*invoice));
    }
    // Re-evaluates every EditableWhen link for the record now shown.
    fields_.RefreshConditional();
}

void TfrmInvoice::FieldChanged(const Field& field) {
    TfrmBO::FieldChanged(field);
    // Closing or reopening can change the voided state, so VOID is rechecked.
    if (field.name() == QLatin1String("IsClosed") && lbVoid)
        if (TboInvoice* invoice = Invoice())
            lbVoid->setVisible(IsVoidedInvoice(*invoice));
    // Kind drives the EditableWhen conditions, so the conditional links refresh.
    if (field.name() == QLatin1String("Kind"))
        fields_.RefreshConditional();
}

QWidget* TFieldControls::Make(const TInvoiceField& field, QWidget* parent) {
    TDataSource* const dsBOTable = source_;
    QWidget* control = nullptr;
    TFieldLink* link = nullptr;
    const QString& name = field.FieldName;
    switch (field.ControlKind) {
    case TInvoiceField::Edit:
    case TInvoiceField::Amount: {
        auto* edit = new QLineEdit(parent);
        // Names follow the kind: "ed" for edits, amounts and memos, "de" for dates, "cb" for
        // lookups, check boxes and choices, e.g. "deDueDate".
        edit->setObjectName(QStringLiteral("ed") + name);
        if (field.ControlKind == TInvoiceField::Amount) {
            edit->setAlignment(Qt::AlignRight);
            edit->setMaximumWidth(130);
        }
        link = BindEdit(edit, dsBOTable, name);
        control = edit;
        break;
    }
    case TInvoiceField::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setObjectName(QStringLiteral("ed") + name);
        memo->setTabChangesFocus(true);
        // Fixed at three text lines plus 12 pixels; Tab leaves the memo instead of typing a tab.
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
        link = BindMemo(memo, dsBOTable, name);
        control = memo;
        break;
    }
    case TInvoiceField::Date: {
        auto* date = new TDateEdit(parent);
        date->setObjectName(QStringLiteral("de") + name);
        link = BindDateEdit(date, dsBOTable, name);
        control = date;
        break;
    }
    case TInvoiceField::Lookup: {
        auto* box = new TLookupComboBox(parent);
        box->setObjectName(QStringLiteral("cb") + name);
        // An empty selection is allowed, so the field can be cleared.
        box->SetAllowEmpty(true);
        box->SetListColumns(field.ListColumns);
        box->SetRowsFunction(SqlLookup(field.Sql));
        // A filter goes to the drop-down only when the field has one.
        if (field.Filter)
            box->SetDropDownFilter(field.Filter);
        link = BindLookupComboBox(box, dsBOTable, name);
        control = box;
        break;
    }
    case TInvoiceField::CheckBox: {
        auto* box = new QCheckBox(field.Caption, parent);
        box->setObjectName(QStringLiteral("cb") + name);
        link = BindCheckBox(box, dsBOTable, name);
        control = box;
        break;
    }
    case TInvoiceField::Choice: {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cb") + name);
        link = BindComboBox(box, dsBOTable, name, field.Choices);
        control = box;
        break;
    }
    }
    // Links with a condition are kept so RefreshConditional can re-evaluate them.
    if (field.EditableWhen) {
        link->SetEditableWhen(field.EditableWhen);
        conditional_ << link;
    }
    // Every control made is registered, including the second control SetHeader makes for a
    // SecondField.
    controls_ << std::pair{name, control};
    return control;
}

QWidget* TFieldControls::ControlOf(const QString& field) const {
    // The first match wins; an unknown field gives nullptr.
    for (const auto& [name, control] : controls_)
        if (name == field)
            return control;
    return nullptr;
}

void TFieldControls::RefreshConditional() {
    for (TFieldLink* link : std::as_const(conditional_))
        link->Refresh();
}

QWidget* TfrmInvoice::ControlOf(const QString& field) const {
    return fields_.ControlOf(field);
}

void TfrmInvoice::SetHeader(const QList<TInvoiceField>& fields) {
    for (const TInvoiceField& field : fields) {
        // Left fields use columns 0 to 3 and right ones 4 to 6, with the caption at the side's
        // first column and the control after it.
        const int side = field.Right ? 1 : 0;
        const int column = side * 4;
        // Each side counts its own rows, so left and right fields fill downward independently.
        const int row = headerRows_[side]++;
        QWidget* control = makeControl(field, pnlData);
        // A check box carries its own caption, so it gets no separate label.
        if (field.ControlKind != TInvoiceField::CheckBox) {
            auto* label = new QLabel(field.Caption, pnlData);
            label->setBuddy(control);
            header_->addWidget(label, row, column,
                               field.ControlKind == TInvoiceField::Memo ? Qt::AlignTop
                                                                        : Qt::Alignment());
        }
        // Controls span 3 columns on the left and 2 on the right, and a button takes the last of
        // them.
        int span = side == 0 ? 3 : 2;
        if (!field.ButtonCaption.isEmpty()) {
            auto* button = new QPushButton(field.ButtonCaption, pnlData);
            // The button's name is its caption without dots and ampersands, e.g. "&Receive..."
            // gives "bbReceive".
            button->setObjectName(QStringLiteral("bb") +
                                  QString(field.ButtonCaption).remove(u'.').remove(u'&'));
            connect(button, &QPushButton::clicked, this,
                    [action = field.ButtonAction] { Guarded(action); });
            header_->addWidget(button, row, column + span);
            --span;
        }
        // With a second field, the control takes one column and the second field the rest: on the
        // left with a button, span is 2, the control sits at column 1 and the second field at 2,
        // spanning 1.
        if (!field.SecondField.isEmpty()) {
            header_->addWidget(control, row, column + 1);
            header_->addWidget(makeControl(TInvoiceField({}, field.SecondField), pnlData), row,
                               column + 2, 1, span - 1);
        } else {
            // Otherwise the control spans all the columns that are left, e.g. columns 1 to 3 on
            // the left without a button, or 5 and 6 on the right.
            header_->addWidget(control, row, column + 1, 1, span);
        }
    }
    // The first field of the first non-empty SetHeader call becomes FirstControl, unless one is
    // already set.
    if (FirstControl == nullptr && !fields.isEmpty())
        FirstControl = ControlOf(fields.first().FieldName);
}

void TfrmInvoice::AddTotals(const QList<TInvoiceField>& fields) {
    for (const TInvoiceField& field : fields) {
        totals_->addSpacing(12);
        auto* label = new QLabel(field.Caption, pnlData);
        totals_->addWidget(label);
        TInvoiceField bound = field;
        // The label is made here, so the caption is cleared on the copy and a check box does not
        // show it twice.
        bound.Caption.clear();
        QWidget* control = makeControl(bound, pnlData);
        label->setBuddy(control);
        totals_->addWidget(control);
    }
}

QAction* TfrmInvoice::AddOthersEntry(const QString& caption, std::function<void()> action,
                                     OthersPlace place) {
    QMenu* menu = tbOthers->menu();
    auto* entry = new QAction(caption, menu);
    // The entry's action runs through Guarded.
    connect(entry, &QAction::triggered, this, [action = std::move(action)] { Guarded(action); });
    // OthersFirst inserts before the current first entry, OthersBeforePrint before the preview
    // entry, and any other place before Custom Fields, which so stays last; a null anchor makes
    // insertAction append.
    QAction* before = place == OthersFirst         ? menu->actions().value(0)
                      : place == OthersBeforePrint ? printPreview_
                                                   : miCustomFields;
    menu->insertAction(before, entry);
    return entry;
}

void TfrmInvoice::PrintClick() {
    // Print, preview and report-form choice go to the print commands made for this window's
    // report.
    print_->Print();
}

void TfrmInvoice::PrintPreviewClick() {
    print_->Preview();
}

void TfrmInvoice::SelectReportFormClick() {
    print_->SelectReportForm();
}

TBusinessObject& TfrmInvoice::Document() const {
    // Raises ERecordNotFound for a missing or empty object, so the document commands stop before
    // touching data.
    if (!BusinessObject || BusinessObject->IsEmpty())
        throw ERecordNotFound();
    return *BusinessObject;
}

void TfrmInvoice::CustomFieldsClick() {
    ExecHeaderDialog<TdlgCustomFields>();
}

void TfrmInvoice::UpdateLineCommands() {
    // A line counts as current when the line data set is active and has records or is inserting a
    // new one.
    DataSet* line = dsLine->Active() ? dsLine->GetDataSet() : nullptr;
    const bool onLine = line && (line->RecordCount() > 0 || line->State() == DataSetState::Insert);
    // -1 stands for no current line.
    const int kind = onLine ? line->FieldByName(QStringLiteral("Kind")).asInteger() : -1;
    miEditTaxableTotal->setEnabled(TboInvoice::IsTaxLineKind(kind));
    if (miEditCostOfGoods)
        miEditCostOfGoods->setEnabled(TboInvoice::IsStockKind(kind));
}

void TfrmInvoice::EditTaxableTotalClick() {
    // Recomputed here because the command can be reached without the menu being shown.
    UpdateLineCommands();
    if (!miEditTaxableTotal->isEnabled())
        return;
    // The grid's open editor is committed first, so the dialog works on the typed value.
    grdLine->CommitEditor();
    TdlgLineTaxable dialog(*dsLine->GetDataSet(), this);
    dialog.exec();
}

void TfrmInvoice::EditCostOfGoodsClick() {
    UpdateLineCommands();
    // The entry may not exist for this window kind, so the null case stops here.
    if (!miEditCostOfGoods || !miEditCostOfGoods->isEnabled())
        return;
    grdLine->CommitEditor();
    TdlgLineCog dialog(*dsLine->GetDataSet(), this);
    dialog.exec();
}
