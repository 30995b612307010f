/*
 * Builds the modal report template designer: a tool row, a scrollable TTemplateCanvas on the left,
 * and tabs on the right for properties, missing fields and a live preview. Every edit goes through
 * the TTemplateDesign's undo stack, and each change of its index runs layoutChanged. That
 * re-places the canvas, refills the property panel and the missing-field list, and retitles the
 * window; if the preview tab is showing, it also restarts a short timer that rebuilds the preview.
 * The property widgets write back through editItem only while filling_ is false, so refilling them
 * from the layout does not echo into new edits. Saving checks the name and the missing fields,
 * proves the JSON parses back, and then hands it to the layout owner.
 */
#include "printing/windows/TemplateDesignerWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "printing/ReportStore.h"
#include "printing/windows/PreviewWindow.h"
#include "printing/windows/TemplateDesignerCanvas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace report;

namespace {

// Calls `resized` whenever the watched widget changes its size.
class TResizeWatcher : public QObject {
public:
    // At its one use the parent is the watched viewport itself, so the filter lives as long as the
    // widget it watches.
    TResizeWatcher(QObject* parent, std::function<void()> resized)
        : QObject(parent), resized_(std::move(resized)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            resized_();
        // Returning false lets the resize reach the widget as usual; the filter only observes it.
        return false;
    }

private:
    std::function<void()> resized_;
};

} // namespace

namespace {

// Makes a millimetre spin box ranging from -max to +max with one decimal, stepping by the canvas's
// 0.5 mm grid step. With keyboard tracking off, valueChanged fires only when typing is committed
// (Enter or leaving the box). So typing 12.5 gives one edit, not one each for 1, 12 and 12.5.
QDoubleSpinBox* millimetres(QWidget* parent, const char* name, double max = 1000) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(1);
    box->setSingleStep(TTemplateCanvas::kStep);
    box->setRange(-max, max);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

// Captions carry the menu mnemonic, and this order is the order of the item menu. typeCaption
// strips the ampersand for the Type label, so "F&ormula" shows as "Formula".
const std::pair<const char*, ItemType> kItemTypes[] = {
    {"&Text", ItemType::Text}, {"&Field", ItemType::Field}, {"F&ormula", ItemType::Formula},
    {"&Line", ItemType::Line}, {"&Box", ItemType::Box},     {"&Image", ItemType::Image}};

// Each formula is stored in the combo box as its int value; fillProperties selects by that value
// and the formula handler casts it back.
const std::pair<const char*, Formula> kFormulas[] = {{"sum", Formula::Sum},
                                                     {"count", Formula::Count},
                                                     {"page", Formula::Page},
                                                     {"pages", Formula::Pages},
                                                     {"page of pages", Formula::PageOfPages},
                                                     {"print date", Formula::PrintDate},
                                                     {"amount in words", Formula::AmountInWords}};

QString typeCaption(ItemType t) {
    for (const auto& [caption, type] : kItemTypes)
        if (type == t)
            return QString::fromLatin1(caption).remove(QLatin1Char('&'));
    // An ItemType that is absent from the table gives an empty caption.
    return {};
}

} // namespace

TfrmTemplateDesigner::TfrmTemplateDesigner(TLayoutOwner& owner, QWidget* parent)
    : TfrmTemplateDesigner(nullptr, &owner, parent) {}

TfrmTemplateDesigner::TfrmTemplateDesigner(TrptDM& form, QWidget* parent)
    : TfrmTemplateDesigner(std::make_unique<TPrintFormLayout>(form), nullptr, parent) {}

// Both public constructors end here. Given a layout owner, owner_ refers to it and owned_ stays
// empty; given a print form, the dialog makes and keeps a TPrintFormLayout and owner_ refers to
// that. The design starts from the owner's stored name, layout text and pipeline fields.
// savedName_ remembers that name so a rename can be detected.
TfrmTemplateDesigner::TfrmTemplateDesigner(std::unique_ptr<TLayoutOwner> owned, TLayoutOwner* owner,
                                           QWidget* parent)
    : QDialog(parent), owned_(std::move(owned)), owner_(owner ? *owner : *owned_),
      design_(std::make_unique<TTemplateDesign>(owner_.LayoutName(), owner_.LayoutText(),
                                                owner_.PipelineFields())),
      savedName_(owner_.LayoutName()) {
    setObjectName(QStringLiteral("frmTemplateDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    canvas_ = new TTemplateCanvas(*design_, this);

    // The tool row: name, undo and redo, adding bands and items, saving.
    edName = new QLineEdit(savedName_, this);
    edName->setObjectName(QStringLiteral("edName"));
    // A fixed name is shown read-only, so the 50-character limit is only set where the user can
    // type a name.
    if (!owner_.FixedName())
        edName->setMaxLength(50);
    edName->setPlaceholderText(QStringLiteral("Name of the %1").arg(owner_.LayoutNoun()));
    edName->setReadOnly(owner_.FixedName());
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(edName);
    // Undo and redo keep short captions; what they would undo is their tip.
    QUndoStack& stack = design_->UndoStack();
    actUndo = new QAction(QStringLiteral("&Undo"), this);
    actUndo->setShortcut(QKeySequence::Undo);
    actRedo = new QAction(QStringLiteral("&Redo"), this);
    actRedo->setShortcut(QKeySequence::Redo);
    connect(actUndo, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(actRedo, &QAction::triggered, &stack, &QUndoStack::redo);
    // Enables undo and redo only when the stack can take that step, and puts the step's text in
    // the tip. It runs on each index change and once right away, so the actions start out right
    // for the loaded design.
    auto undoState = [this, &stack] {
        actUndo->setEnabled(stack.canUndo());
        actUndo->setToolTip(QStringLiteral("Undo %1").arg(stack.undoText()));
        actRedo->setEnabled(stack.canRedo());
        actRedo->setToolTip(QStringLiteral("Redo %1").arg(stack.redoText()));
    };
    connect(&stack, &QUndoStack::indexChanged, this, undoState);
    undoState();
    auto* tools = new QToolBar(this);
    tools->addAction(actUndo);
    tools->addAction(actRedo);
    tools->addSeparator();

    tbAddBand = new QToolButton(this);
    tbAddBand->setObjectName(QStringLiteral("tbAddBand"));
    tbAddBand->setText(QStringLiteral("&Bands"));
    tbAddBand->setPopupMode(QToolButton::InstantPopup);
    auto* bands = new QMenu(tbAddBand);
    // The band menu lists these parts in this order; each entry adds its part through
    // AddBandClick.
    const std::pair<const char*, TBandRef::Part> bandParts[] = {
        {"Add &Title", TBandRef::Title},
        {"Add Page &Header", TBandRef::PageHeader},
        {"Add Detail H&eader", TBandRef::DetailHeader},
        {"Add Detail F&ooter", TBandRef::DetailFooter},
        {"Add &Summary", TBandRef::Summary},
        {"Add Page &Footer", TBandRef::PageFooter},
        {"Add &Detail", TBandRef::Detail}};
    for (const auto& [caption, part] : bandParts) {
        // Copied into a plain variable so the lambda captures the part by value.
        const TBandRef::Part p = part;
        bands->addAction(QString::fromLatin1(caption), this, [this, p] { AddBandClick(p); });
    }
    bands->addAction(QStringLiteral("Add &Nested Detail ..."), this,
                     &TfrmTemplateDesigner::AddNestedDetailClick);
    bands->addAction(QStringLiteral("Add &Group ..."), this, &TfrmTemplateDesigner::AddGroupClick);
    bands->addSeparator();
    bands->addAction(QStringLiteral("De&lete Band"), this, &TfrmTemplateDesigner::DeleteBandClick);
    tbAddBand->setMenu(bands);
    tools->addWidget(tbAddBand);

    tbAddItem = new QToolButton(this);
    tbAddItem->setObjectName(QStringLiteral("tbAddItem"));
    tbAddItem->setText(QStringLiteral("&Items"));
    tbAddItem->setPopupMode(QToolButton::InstantPopup);
    auto* items = new QMenu(tbAddItem);
    for (const auto& [caption, type] : kItemTypes) {
        const ItemType t = type;
        // AddItem throws when there is no band to add to, or when a field item has no pipeline to
        // read, so it runs inside Guarded.
        items->addAction(QStringLiteral("Add %1").arg(QString::fromLatin1(caption)), this,
                         [this, t] { Guarded([&] { AddItem(t); }); });
    }
    items->addSeparator();
    items->addAction(QStringLiteral("&Delete Item"), this, &TfrmTemplateDesigner::DeleteItemClick);
    tbAddItem->setMenu(items);
    tools->addWidget(tbAddItem);

    bbSave = new QPushButton(QStringLiteral("&Save"), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbSetAsDefault = new QPushButton(QStringLiteral("Set As Def&ault"), this);
    bbSetAsDefault->setObjectName(QStringLiteral("bbSetAsDefault"));
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // With autoDefault off, none of these buttons becomes the dialog's default button. Enter in
    // the name box or a spin box therefore does not save or close the designer.
    bbClose->setAutoDefault(false);
    bbSave->setAutoDefault(false);
    bbSetAsDefault->setAutoDefault(false);
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    // The first entry carries no data, which applyZoom reads as Fit Width; every other entry
    // carries its factor, for example 1.25 for 125%.
    cbZoom->addItem(QStringLiteral("Fit Width"));
    for (const int percent : {50, 75, 100, 125, 150, 200})
        cbZoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
    zoomLabel->setBuddy(cbZoom);
    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    edName->setMinimumWidth(240);
    top->addWidget(edName);
    top->addWidget(tools);
    top->addWidget(zoomLabel);
    top->addWidget(cbZoom);
    top->addStretch(1);
    top->addWidget(bbSave);
    top->addWidget(bbSetAsDefault);
    bbSetAsDefault->setVisible(owner_.HasDefault());
    top->addWidget(bbClose);

    // The canvas on the left; properties, missing fields and the preview in
    // tabs on the right.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(canvas_);
    scroll->setBackgroundRole(QPalette::Dark);
    // Fit Width follows the canvas's viewport; a percentage stays.
    const auto applyZoom = [this, scroll] {
        // An invalid QVariant means Fit Width, and the zoom is then computed from the viewport's
        // width less 2 pixels. Otherwise the stored factor is set, for example 2.0 from the 200%
        // entry.
        const QVariant zoom = cbZoom->currentData();
        canvas_->SetZoom(zoom.isValid() ? zoom.toDouble()
                                        : canvas_->ZoomToWidth(scroll->viewport()->width() - 2));
    };
    connect(cbZoom, &QComboBox::currentIndexChanged, this, applyZoom);
    // Each resize of the viewport reruns applyZoom, so Fit Width follows the window; with a
    // percentage chosen, the same zoom is simply set again.
    scroll->viewport()->installEventFilter(new TResizeWatcher(scroll->viewport(), applyZoom));
    tabSide = new QTabWidget(this);
    tabSide->setObjectName(QStringLiteral("tabSide"));
    tabSide->addTab(makeProperties(), QStringLiteral("Properties"));
    lstMissing = new QListWidget(this);
    lstMissing->setObjectName(QStringLiteral("lstMissing"));
    tabSide->addTab(lstMissing, QStringLiteral("Missing Fields"));
    previewStack_ = new QStackedWidget(this);
    lbPreviewError = new QLabel(this);
    lbPreviewError->setObjectName(QStringLiteral("lbPreviewError"));
    lbPreviewError->setWordWrap(true);
    lbPreviewError->setAlignment(Qt::AlignCenter);
    // A full preview window, embedded here as a plain child widget. It starts with an empty
    // document and is not deleted when closed. Its own Close button is hidden because the
    // designer's Close applies.
    Preview = new TfrmPreview(std::make_shared<TReportDocument>(), previewStack_);
    Preview->setWindowFlags(Qt::Widget);
    Preview->setAttribute(Qt::WA_DeleteOnClose, false);
    Preview->bbClose->hide();
    // Index 0 is the error label and index 1 the preview; RefreshPreview switches between them.
    previewStack_->addWidget(lbPreviewError);
    previewStack_->addWidget(Preview);
    tabSide->addTab(previewStack_, QStringLiteral("Pre&view"));
    auto* split = new QSplitter(this);
    split->addWidget(scroll);
    split->addWidget(tabSide);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    resize(1200, 800);

    // A single-shot 300 ms timer that layoutChanged restarts on each change. A burst of edits,
    // such as a drag or repeated arrow keys, therefore rebuilds the preview only once, after the
    // last edit.
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(300);
    connect(previewTimer_, &QTimer::timeout, this, &TfrmTemplateDesigner::RefreshPreview);
    // Showing the preview tab rebuilds the preview at once, because edits made while it was hidden
    // did not start the timer.
    connect(tabSide, &QTabWidget::currentChanged, this, [this] {
        if (tabSide->currentWidget() == previewStack_)
            RefreshPreview();
    });
    // Every move of the undo stack, whether a new edit, an undo or a redo, refreshes the whole
    // window. cleanChanged retitles on its own when the stack reaches or leaves its clean state.
    connect(&design_->UndoStack(), &QUndoStack::indexChanged, this,
            &TfrmTemplateDesigner::layoutChanged);
    connect(&design_->UndoStack(), &QUndoStack::cleanChanged, this,
            &TfrmTemplateDesigner::updateTitle);
    connect(canvas_, &TTemplateCanvas::SelectionChanged, this,
            &TfrmTemplateDesigner::fillProperties);
    connect(bbSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(bbSetAsDefault, &QPushButton::clicked, this, &TfrmTemplateDesigner::SetAsDefaultClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmTemplateDesigner::reject);
    connect(edName, &QLineEdit::textChanged, this, &TfrmTemplateDesigner::updateTitle);

    // A band is selected first so that new items have a target and the band panel has values.
    // layoutChanged then fills every view for the first time.
    const QVector<TBandRef> all = LayoutBands(design_->Layout());
    if (!all.isEmpty())
        canvas_->SelectBand(all.first());
    layoutChanged();
    canvas_->setFocus();
}

TfrmTemplateDesigner::~TfrmTemplateDesigner() = default;

// Builds the property panel as a scrolled column of page, band and item groups. Every handler does
// nothing while filling_ is set. Item handlers reach the design through editItem, which edits a
// copy of the selected item.
QWidget* TfrmTemplateDesigner::makeProperties() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);

    auto* page = new QGroupBox(QStringLiteral("Page"), panel);
    auto* pageForm = new QFormLayout(page);
    cbPageSize = new QComboBox(page);
    cbPageSize->setObjectName(QStringLiteral("cbPageSize"));
    cbPageSize->addItem(QStringLiteral("Letter"), int(QPageSize::Letter));
    cbPageSize->addItem(QStringLiteral("A4"), int(QPageSize::A4));
    chLandscape = new QCheckBox(QStringLiteral("Landscape"), page);
    chLandscape->setObjectName(QStringLiteral("chLandscape"));
    pageForm->addRow(QStringLiteral("Size:"), cbPageSize);
    pageForm->addRow(QString(), chLandscape);
    // toggled also fires when fillProperties calls setChecked, hence the filling_ check, while
    // activated fires only on a user's choice. Only size and orientation come from the widgets;
    // the rest of the page setup is kept.
    auto pageChanged = [this] {
        if (filling_)
            return;
        TPageSetup setup = design_->Layout().page;
        setup.size = QPageSize::PageSizeId(cbPageSize->currentData().toInt());
        setup.landscape = chLandscape->isChecked();
        Guarded([&] { design_->SetPage(setup); });
    };
    connect(cbPageSize, &QComboBox::activated, this, pageChanged);
    connect(chLandscape, &QCheckBox::toggled, this, pageChanged);

    gbBand = new QGroupBox(QStringLiteral("Band"), panel);
    auto* bandForm = new QFormLayout(gbBand);
    edBandHeight = millimetres(gbBand, "edBandHeight");
    edBandHeight->setMinimum(0);
    bandForm->addRow(QStringLiteral("Height:"), edBandHeight);
    // Only a selected band can take a height, and a value set by fillProperties is ignored through
    // filling_.
    connect(edBandHeight, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!filling_ && canvas_->HasBand())
            Guarded([&] { design_->SetBandHeight(canvas_->SelectedBand(), value); });
    });

    gbItem = new QGroupBox(QStringLiteral("Item"), panel);
    auto* form = new QFormLayout(gbItem);
    lbItemType = new QLabel(gbItem);
    lbItemType->setObjectName(QStringLiteral("lbItemType"));
    form->addRow(QStringLiteral("Type:"), lbItemType);
    edText = new QLineEdit(gbItem);
    edText->setObjectName(QStringLiteral("edText"));
    form->addRow(QStringLiteral("&Text:"), edText);
    // The text is written once editing finishes, not on each keystroke.
    connect(edText, &QLineEdit::editingFinished, this, [this] {
        editItem(QStringLiteral("text"), [this](TItem& it) { it.text = edText->text(); });
    });
    cbPipeline = new QComboBox(gbItem);
    cbPipeline->setObjectName(QStringLiteral("cbPipeline"));
    // The pipeline list is filled once from the design's pipelines; an item whose pipeline is not
    // among them shows no selection.
    cbPipeline->addItems(design_->Pipelines().keys());
    form->addRow(QStringLiteral("&Pipeline:"), cbPipeline);
    connect(cbPipeline, &QComboBox::activated, this, [this] {
        editItem(QStringLiteral("pipeline"), [this](TItem& it) {
            it.pipeline = cbPipeline->currentText();
            // A field of another pipeline starts on that pipeline's first field.
            const QStringList fields = design_->FieldsOf(it.pipeline);
            // A field that the new pipeline has (matched case-insensitively) is kept, and an empty
            // field stays empty. If the new pipeline has no fields, the field becomes empty.
            if (!it.field.isEmpty() && !fields.contains(it.field, Qt::CaseInsensitive))
                it.field = fields.value(0);
        });
    });
    cbField = new QComboBox(gbItem);
    cbField->setObjectName(QStringLiteral("cbField"));
    form->addRow(QStringLiteral("Fi&eld:"), cbField);
    connect(cbField, &QComboBox::activated, this, [this] {
        editItem(QStringLiteral("field"), [this](TItem& it) {
            // The field name is the entry's data, so choosing a "(missing)" entry still yields the
            // bare name. An image item that reads a field drops its loaded picture, just as
            // LoadImageFile clears the field when a picture is loaded.
            it.field = cbField->currentData().toString();
            if (it.type == ItemType::Image)
                it.image = QImage();
        });
    });
    cbFormula = new QComboBox(gbItem);
    cbFormula->setObjectName(QStringLiteral("cbFormula"));
    for (const auto& [caption, formula] : kFormulas)
        cbFormula->addItem(QString::fromLatin1(caption), int(formula));
    form->addRow(QStringLiteral("For&mula:"), cbFormula);
    connect(cbFormula, &QComboBox::activated, this, [this] {
        editItem(QStringLiteral("formula"), [this](TItem& it) {
            it.formula = Formula(cbFormula->currentData().toInt());
            // Choosing page of pages fills an empty text with the two placeholders; text already
            // there is kept.
            if (it.formula == Formula::PageOfPages && it.text.isEmpty())
                it.text = QStringLiteral("Page %1 of %2");
        });
    });
    cbFormat = new QComboBox(gbItem);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    // Editable, so any pattern can be typed; the empty first entry stands for no format. A choice
    // from the list commits through activated, and a typed pattern commits when editing finishes.
    cbFormat->setEditable(true);
    cbFormat->addItems({QString(), QStringLiteral("#,##0.00"), QStringLiteral("#,##0.0000"),
                        QStringLiteral("0"), QStringLiteral("dd MMM yyyy"),
                        QStringLiteral("dd/MM/yyyy"), QStringLiteral("MM/dd/yyyy")});
    form->addRow(QStringLiteral("F&ormat:"), cbFormat);
    auto formatChanged = [this] {
        editItem(QStringLiteral("format"),
                 [this](TItem& it) { it.format = cbFormat->currentText(); });
    };
    connect(cbFormat, &QComboBox::activated, this, formatChanged);
    connect(cbFormat->lineEdit(), &QLineEdit::editingFinished, this, formatChanged);

    cbFontFamily = new QFontComboBox(gbItem);
    cbFontFamily->setObjectName(QStringLiteral("cbFontFamily"));
    form->addRow(QStringLiteral("&Font:"), cbFontFamily);
    // currentFontChanged also fires when fillProperties sets the font; editItem drops that through
    // filling_.
    connect(cbFontFamily, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        editItem(QStringLiteral("font"), [&](TItem& it) {
            // The report's own font is kept as "no family of its own".
            it.font.family = f.family() == design_->Layout().font.family ? QString() : f.family();
        });
    });
    edFontSize = new QDoubleSpinBox(gbItem);
    edFontSize->setObjectName(QStringLiteral("edFontSize"));
    edFontSize->setRange(0, 96);
    edFontSize->setDecimals(1);
    // A size of 0 shows as "Report's", so the bottom of the range stands for the report's own
    // size.
    edFontSize->setSpecialValueText(QStringLiteral("Report's"));
    edFontSize->setKeyboardTracking(false);
    chBold = new QCheckBox(QStringLiteral("Bold"), gbItem);
    chBold->setObjectName(QStringLiteral("chBold"));
    chItalic = new QCheckBox(QStringLiteral("Italic"), gbItem);
    chItalic->setObjectName(QStringLiteral("chItalic"));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(edFontSize);
    fontRow->addWidget(chBold);
    fontRow->addWidget(chItalic);
    form->addRow(QStringLiteral("Size:"), fontRow);
    // The [&] captures are used only while editItem runs, inside this same handler call.
    connect(edFontSize, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editItem(QStringLiteral("font size"), [&](TItem& it) { it.font.size = v; });
    });
    connect(chBold, &QCheckBox::toggled, this, [this](bool on) {
        editItem(QStringLiteral("bold"), [&](TItem& it) { it.font.bold = on; });
    });
    connect(chItalic, &QCheckBox::toggled, this, [this](bool on) {
        editItem(QStringLiteral("italic"), [&](TItem& it) { it.font.italic = on; });
    });

    cbAlign = new QComboBox(gbItem);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->addItem(QStringLiteral("Left"), int(Qt::AlignLeft));
    cbAlign->addItem(QStringLiteral("Center"), int(Qt::AlignHCenter));
    cbAlign->addItem(QStringLiteral("Right"), int(Qt::AlignRight));
    cbVAlign = new QComboBox(gbItem);
    cbVAlign->setObjectName(QStringLiteral("cbVAlign"));
    cbVAlign->addItem(QStringLiteral("Top"), int(Qt::AlignTop));
    cbVAlign->addItem(QStringLiteral("Middle"), int(Qt::AlignVCenter));
    cbVAlign->addItem(QStringLiteral("Bottom"), int(Qt::AlignBottom));
    chWrap = new QCheckBox(QStringLiteral("Wrap"), gbItem);
    chWrap->setObjectName(QStringLiteral("chWrap"));
    auto* alignRow = new QHBoxLayout;
    alignRow->addWidget(cbAlign);
    alignRow->addWidget(cbVAlign);
    alignRow->addWidget(chWrap);
    form->addRow(QStringLiteral("Alignment:"), alignRow);
    connect(cbAlign, &QComboBox::activated, this, [this] {
        editItem(QStringLiteral("alignment"),
                 [this](TItem& it) { it.align = Qt::Alignment(cbAlign->currentData().toInt()); });
    });
    connect(cbVAlign, &QComboBox::activated, this, [this] {
        editItem(QStringLiteral("alignment"),
                 [this](TItem& it) { it.valign = Qt::Alignment(cbVAlign->currentData().toInt()); });
    });
    connect(chWrap, &QCheckBox::toggled, this, [this](bool on) {
        editItem(QStringLiteral("wrap"), [&](TItem& it) { it.wrap = on; });
    });

    // Border widths go from 0 to 5 mm in steps of 0.1, with two decimals so a width like 0.25
    // shows exactly.
    edBorder = millimetres(gbItem, "edBorder", 5);
    edBorder->setMinimum(0);
    edBorder->setDecimals(2);
    edBorder->setSingleStep(0.1);
    bbColor = new QPushButton(QStringLiteral("Co&lour ..."), gbItem);
    bbColor->setObjectName(QStringLiteral("bbColor"));
    auto* borderRow = new QHBoxLayout;
    borderRow->addWidget(edBorder);
    borderRow->addWidget(bbColor);
    form->addRow(QStringLiteral("Border:"), borderRow);
    connect(edBorder, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editItem(QStringLiteral("border"), [&](TItem& it) {
            // Lines and boxes draw with their pen width; the rest get a frame.
            if (it.type == ItemType::Line || it.type == ItemType::Box)
                it.lineWidth = v;
            else
                it.border = v;
        });
    });
    // The colour dialog opens on the item's current colour, so the item is looked up first. A
    // cancelled dialog returns an invalid colour, and nothing changes.
    connect(bbColor, &QPushButton::clicked, this, [this] {
        const TItem* it = FindItem(design_->Layout(), canvas_->SelectedItem());
        if (!it)
            return;
        const QColor c = QColorDialog::getColor(it->color, this);
        if (c.isValid())
            editItem(QStringLiteral("colour"), [&](TItem& item) { item.color = c; });
    });

    edX = millimetres(gbItem, "edX");
    edY = millimetres(gbItem, "edY");
    edW = millimetres(gbItem, "edW");
    edH = millimetres(gbItem, "edH");
    auto* place = new QHBoxLayout;
    for (QDoubleSpinBox* box : {edX, edY, edW, edH}) {
        place->addWidget(box);
        // Any one box rebuilds the whole rectangle from all four, so the boxes must all hold the
        // same item's values. fillProperties sets them one at a time under filling_, which keeps a
        // rectangle from mixing old and new coordinates.
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            editItem(QStringLiteral("place"), [this](TItem& it) {
                it.rect = QRectF(edX->value(), edY->value(), edW->value(), edH->value());
            });
        });
    }
    form->addRow(QStringLiteral("X, Y, W, H:"), place);

    bbImage = new QPushButton(QStringLiteral("Load Ima&ge ..."), gbItem);
    bbImage->setObjectName(QStringLiteral("bbImage"));
    form->addRow(QString(), bbImage);
    connect(bbImage, &QPushButton::clicked, this, &TfrmTemplateDesigner::LoadImageClick);

    column->addWidget(page);
    column->addWidget(gbBand);
    column->addWidget(gbItem);
    column->addStretch(1);
    // Returned as a scroll area so the tall panel can scroll inside its tab.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    return scroll;
}

// Picks the band new items go into: the selected band, or else the layout's first band. With no
// bands at all it throws, and callers run it inside Guarded.
TBandRef TfrmTemplateDesigner::targetBand() const {
    if (canvas_->HasBand())
        return canvas_->SelectedBand();
    const QVector<TBandRef> all = LayoutBands(design_->Layout());
    if (all.isEmpty())
        throw Exception(QStringLiteral("Add a band first!"));
    return all.first();
}

// Refresh runs first so a selection the edit removed is dropped before fillProperties reads it.
// The preview timer is started only while the preview tab is showing.
void TfrmTemplateDesigner::layoutChanged() {
    canvas_->Refresh();
    fillProperties();
    fillMissing();
    updateTitle();
    if (tabSide->currentWidget() == previewStack_)
        previewTimer_->start();
}

// Example: the name "Invoice" with unsaved changes gives "Report Designer - Invoice *", and a
// blank name shows "(new)".
void TfrmTemplateDesigner::updateTitle() {
    const QString name = edName->text().trimmed();
    setWindowTitle(QStringLiteral("Report Designer - %1%2")
                       .arg(name.isEmpty() ? QStringLiteral("(new)") : name,
                            unsaved() ? QStringLiteral(" *") : QString()));
}

void TfrmTemplateDesigner::fillMissing() {
    lstMissing->clear();
    const QVector<TMissingField> missing = design_->MissingFields();
    for (const TMissingField& m : missing)
        lstMissing->addItem(m.Text());
    // Tab 1 is the missing-field list; its caption carries the count, for example "Missing Fields
    // (3)".
    tabSide->setTabText(1, missing.isEmpty()
                               ? QStringLiteral("Missing Fields")
                               : QStringLiteral("Missing Fields (%1)").arg(missing.size()));
}

// Copies the page setup, the selected band's height and each property of the selected item into
// the widgets. filling_ is held for the whole run so the change signals this raises do not turn
// into edits. Widgets that do not apply to the item's type are disabled but still filled.
void TfrmTemplateDesigner::fillProperties() {
    filling_ = true;
    const TReportTemplate& layout = design_->Layout();
    cbPageSize->setCurrentIndex(cbPageSize->findData(int(layout.page.size)));
    chLandscape->setChecked(layout.page.landscape);
    gbBand->setEnabled(canvas_->HasBand());
    if (canvas_->HasBand()) {
        gbBand->setTitle(BandCaption(layout, canvas_->SelectedBand()));
        // The band pointer is dereferenced directly; this relies on the canvas's Refresh having
        // dropped a selected band that no longer exists.
        edBandHeight->setValue(FindBand(layout, canvas_->SelectedBand())->height);
    } else {
        gbBand->setTitle(QStringLiteral("Band"));
    }
    const TItem* it = FindItem(layout, canvas_->SelectedItem());
    gbItem->setEnabled(it != nullptr);
    if (it) {
        // Textual types get the format and font settings; reads marks the types that take a
        // pipeline and a field.
        const bool textual = it->type == ItemType::Text || it->type == ItemType::Field ||
                             it->type == ItemType::Formula;
        const bool reads = it->type == ItemType::Field || it->type == ItemType::Formula ||
                           it->type == ItemType::Image;
        lbItemType->setText(typeCaption(it->type));
        edText->setText(it->text);
        // A field item shows its field rather than text, so only text and formula items can edit
        // the text.
        edText->setEnabled(it->type == ItemType::Text || it->type == ItemType::Formula);
        cbPipeline->setEnabled(reads);
        cbPipeline->setCurrentIndex(cbPipeline->findText(it->pipeline));
        cbField->clear();
        for (const QString& f : design_->FieldsOf(it->pipeline))
            cbField->addItem(f, f);
        // MatchFixedString compares case-insensitively, so a stored "amount" selects an "Amount"
        // entry. An empty field leaves at as -1, which means no selection.
        int at = cbField->findData(it->field, Qt::UserRole, Qt::MatchFixedString);
        if (at < 0 && !it->field.isEmpty()) {
            // A field the pipeline lacks stays visible, marked.
            cbField->insertItem(0, QStringLiteral("%1 (missing)").arg(it->field), it->field);
            at = 0;
        }
        cbField->setCurrentIndex(at);
        cbField->setEnabled(reads);
        cbFormula->setEnabled(it->type == ItemType::Formula);
        cbFormula->setCurrentIndex(cbFormula->findData(int(it->formula)));
        cbFormat->setEnabled(textual);
        cbFormat->setCurrentText(it->format);
        cbFontFamily->setEnabled(textual);
        cbFontFamily->setCurrentFont(
            QFont(it->font.family.isEmpty() ? layout.font.family : it->font.family));
        edFontSize->setEnabled(textual);
        edFontSize->setValue(it->font.size);
        chBold->setChecked(it->font.bold);
        chItalic->setChecked(it->font.italic);
        // Only the horizontal bits are looked up, so an alignment holding other flags still
        // selects Left, Center or Right; cbVAlign does the same with the vertical bits.
        cbAlign->setCurrentIndex(cbAlign->findData(
            int(it->align & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight))));
        cbVAlign->setCurrentIndex(cbVAlign->findData(
            int(it->valign & (Qt::AlignTop | Qt::AlignVCenter | Qt::AlignBottom))));
        chWrap->setChecked(it->wrap);
        // Mirrors the border handler: lines and boxes show their pen width, and other items show
        // their frame width.
        edBorder->setValue(it->type == ItemType::Line || it->type == ItemType::Box ? it->lineWidth
                                                                                   : it->border);
        edX->setValue(it->rect.x());
        edY->setValue(it->rect.y());
        edW->setValue(it->rect.width());
        edH->setValue(it->rect.height());
        bbImage->setEnabled(it->type == ItemType::Image);
    }
    filling_ = false;
}

// Edits the selected item by copy: the edit runs on a copy, and the whole changed item goes to
// ChangeItem under the name what. Nothing happens while fillProperties runs or when no item is
// selected, for example after the selected item was deleted.
void TfrmTemplateDesigner::editItem(const QString& what, const std::function<void(TItem&)>& edit) {
    if (filling_)
        return;
    const TItemRef ref = canvas_->SelectedItem();
    const TItem* current = FindItem(design_->Layout(), ref);
    if (!current)
        return;
    TItem changed = *current;
    edit(changed);
    Guarded([&] { design_->ChangeItem(ref, changed, what); });
}

// Builds a new item of the given type at 2, 1 mm, 30 by 5 mm and vertically centred, then adds it
// to the target band and selects it. It throws when there is no band, or for a field item when the
// design has no pipelines.
TItemRef TfrmTemplateDesigner::AddItem(ItemType type) {
    const TBandRef band = targetBand();
    if (design_->Pipelines().isEmpty() && type == ItemType::Field)
        throw Exception(QStringLiteral("The %1 has no pipeline!").arg(owner_.SourceNoun()));
    TItem it;
    it.type = type;
    it.rect = QRectF(2, 1, 30, 5);
    it.valign = Qt::AlignVCenter;
    const QString bandPipeline = BandPipeline(design_->Layout(), band);
    switch (type) {
    case ItemType::Text:
        it.text = QStringLiteral("Text");
        break;
    case ItemType::Field:
    case ItemType::Formula: {
        // A field or formula reads the band's pipeline, or else the first pipeline. Its field is
        // that pipeline's first field, or empty when the pipeline has none.
        if (!bandPipeline.isEmpty())
            it.pipeline = bandPipeline;
        else if (!design_->Pipelines().isEmpty())
            it.pipeline = design_->Pipelines().firstKey();
        it.field = design_->FieldsOf(it.pipeline).value(0);
        if (type == ItemType::Formula) {
            // Over a page band a sum has no records: it starts as the page.
            it.formula = bandPipeline.isEmpty() ? Formula::PageOfPages : Formula::Sum;
            // Page of pages reads no data, so the pipeline and field just chosen are cleared
            // again.
            if (it.formula == Formula::PageOfPages) {
                it.text = QStringLiteral("Page %1 of %2");
                it.pipeline.clear();
                it.field.clear();
            }
        }
        break;
    }
    case ItemType::Line:
        // A line starts 50 mm wide and 0 mm high, with a 0.25 mm pen.
        it.rect = QRectF(2, 1, 50, 0);
        it.lineWidth = 0.25;
        break;
    case ItemType::Box:
        it.lineWidth = 0.2;
        break;
    case ItemType::Image:
        it.rect = QRectF(2, 1, 40, 15);
        break;
    }
    const TItemRef ref = design_->AddItem(band, it);
    canvas_->SelectItem(ref);
    // Focus goes back to the canvas so the arrow keys move the new item at once.
    canvas_->setFocus();
    return ref;
}

// The owning band is selected before the delete, so the canvas does not hold the removed item as
// its selection. The delete's stack change then refreshes everything.
void TfrmTemplateDesigner::DeleteItemClick() {
    const TItemRef ref = canvas_->SelectedItem();
    if (!ref.IsValid())
        return;
    canvas_->SelectBand(ref.band);
    Guarded([&] { design_->DeleteItem(ref); });
}

void TfrmTemplateDesigner::AddBandClick(TBandRef::Part part) {
    Guarded([&] {
        // Only one top-level detail is allowed here. Its pipeline is picked from a list, and a
        // cancelled pick (a negative index) adds nothing.
        if (part == TBandRef::Detail) {
            if (design_->Layout().detail)
                throw Exception(QStringLiteral("The report has a detail band already!"));
            const QStringList names = design_->Pipelines().keys();
            const int pick =
                userPrompt().pickFromList(QStringLiteral("Pipeline of the detail band"), names);
            if (pick < 0)
                return;
            design_->AddDetail(nullptr, names[pick]);
            canvas_->SelectBand(TBandRef{TBandRef::Detail});
            return;
        }
        TBandRef ref{part};
        // Headers and footers of a detail need a detail to exist. When a band of some detail is
        // selected, the new part goes into that same detail by copying its path.
        if (ref.IsDetailPart()) {
            if (!design_->Layout().detail)
                throw Exception(QStringLiteral("Add a detail band first!"));
            if (canvas_->HasBand() && canvas_->SelectedBand().IsDetailPart())
                ref.detail = canvas_->SelectedBand().detail;
        }
        design_->AddBand(ref);
        canvas_->SelectBand(ref);
    });
}

// Nests a new detail with a chosen pipeline inside the detail that the selected band belongs to,
// then selects it by the path AddDetail returns.
void TfrmTemplateDesigner::AddNestedDetailClick() {
    Guarded([&] {
        if (!canvas_->HasBand() || !canvas_->SelectedBand().IsDetailPart())
            throw Exception(QStringLiteral("Select the detail band to nest in first!"));
        const QStringList names = design_->Pipelines().keys();
        const int pick =
            userPrompt().pickFromList(QStringLiteral("Pipeline of the nested detail"), names);
        if (pick < 0)
            return;
        const QVector<int> outer = canvas_->SelectedBand().detail;
        const QVector<int> path = design_->AddDetail(&outer, names[pick]);
        canvas_->SelectBand(TBandRef{TBandRef::Detail, path});
    });
}

// Groups the selected band's detail on a field of that detail's pipeline. AddGroup returns the
// group's index, which is used to select the new group header.
void TfrmTemplateDesigner::AddGroupClick() {
    Guarded([&] {
        if (!canvas_->HasBand() || !canvas_->SelectedBand().IsDetailPart())
            throw Exception(QStringLiteral("Select the detail band to group first!"));
        const QVector<int> path = canvas_->SelectedBand().detail;
        const QStringList fields =
            design_->FieldsOf(BandPipeline(design_->Layout(), canvas_->SelectedBand()));
        const int pick = userPrompt().pickFromList(QStringLiteral("Group on field"), fields);
        if (pick < 0)
            return;
        const int group = design_->AddGroup(path, fields[pick]);
        canvas_->SelectBand(TBandRef{TBandRef::GroupHeader, path, group});
    });
}

void TfrmTemplateDesigner::DeleteBandClick() {
    if (!canvas_->HasBand())
        return;
    const TBandRef ref = canvas_->SelectedBand();
    Guarded([&] { design_->DeleteBand(ref); });
}

// setAutoTransform applies the file's orientation metadata, so a picture stored sideways loads
// upright. The file is read before the item check, so an unreadable file is reported even with no
// image item selected. A loaded picture replaces any pipeline and field, and errors are thrown for
// the caller's Guarded.
void TfrmTemplateDesigner::LoadImageFile(const QString& fileName) {
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw Exception(QStringLiteral("The picture \"%1\" cannot be read!").arg(fileName));
    const TItem* current = FindItem(design_->Layout(), canvas_->SelectedItem());
    if (!current || current->type != ItemType::Image)
        throw Exception(QStringLiteral("Select an image item first!"));
    TItem changed = *current;
    changed.image = image;
    changed.pipeline.clear();
    changed.field.clear();
    design_->ChangeItem(canvas_->SelectedItem(), changed, QStringLiteral("image"));
}

// An empty name means the file dialog was cancelled.
void TfrmTemplateDesigner::LoadImageClick() {
    const QString name =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Image"), QString(),
                                     QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (!name.isEmpty())
        Guarded([&] { LoadImageFile(name); });
}

// Saves in this order. A blank name refuses and focuses the name box; missing fields refuse and
// show their list; the JSON must parse back; a different name that already exists needs a yes to
// replace it. Only then does the owner store the layout, savedName_ take the name and the design
// mark itself saved. SetAsDefaultClick and reject use the returned bool to tell whether the save
// went through.
bool TfrmTemplateDesigner::SaveClick() {
    return Guarded([this] {
        const QString name = edName->text().trimmed();
        if (name.isEmpty()) {
            edName->setFocus();
            throw Exception(QStringLiteral("The %1 needs a name!").arg(owner_.LayoutNoun()));
        }
        const QVector<TMissingField> missing = design_->MissingFields();
        if (!missing.isEmpty()) {
            tabSide->setCurrentWidget(lstMissing);
            QStringList lines;
            for (const TMissingField& m : missing)
                lines << m.Text();
            throw Exception(
                QStringLiteral("The %1 reads what the %2 does not have, so it cannot "
                               "print and was not saved:\n%3")
                    .arg(owner_.LayoutNoun(), owner_.SourceNoun(), lines.join(QLatin1Char('\n'))));
        }
        const QByteArray json = design_->ToJson();
        TReportTemplate::Parse(name, json); // what is stored must load
        // Saving under the name that was loaded or last saved overwrites without asking; answering
        // no throws EAbort, which stops the save.
        if (name != savedName_ && owner_.Exists(name) &&
            userPrompt().ask(QStringLiteral("A %1 named \"%2\" exists already. Replace it?")
                                 .arg(owner_.LayoutNoun(), name),
                             UserPrompt::YesNo) != UserPrompt::Yes)
            throw EAbort();
        owner_.Save(name, json);
        savedName_ = name;
        design_->SetSaved();
        // Called directly because a save that only renamed the layout may leave the clean state
        // unchanged, so cleanChanged need not fire.
        updateTitle();
    });
}

// The default must name a stored layout. So the design is saved first when it has changes, was
// never saved, or the name box differs from the saved name; a failed or refused save stops here.
void TfrmTemplateDesigner::SetAsDefaultClick() {
    if ((design_->IsModified() || savedName_.isEmpty() || savedName_ != edName->text().trimmed()) &&
        !SaveClick())
        return;
    Guarded([this] { owner_.SetDefault(savedName_); });
}

// Builds the preview from the design's current JSON under the typed name, or "(new)" when the name
// is blank, so unsaved edits show.
void TfrmTemplateDesigner::RefreshPreview() {
    try {
        TReportTemplate layout = TReportTemplate::Parse(
            edName->text().trimmed().isEmpty() ? QStringLiteral("(new)") : edName->text().trimmed(),
            design_->ToJson());
        Preview->SetDocument(std::make_shared<TReportDocument>(owner_.MakeDocument(layout)));
        previewStack_->setCurrentWidget(Preview);
    } catch (const std::exception& e) {
        // A layout half done does not lay out yet: say why instead.
        lbPreviewError->setText(QString::fromUtf8(e.what()));
        previewStack_->setCurrentWidget(lbPreviewError);
    }
}

// Unsaved means edits since the last save, or a typed name that differs from the saved one; a
// blank name on its own does not count.
bool TfrmTemplateDesigner::unsaved() const {
    const QString name = edName->text().trimmed();
    return design_->IsModified() || (!name.isEmpty() && name != savedName_);
}

// Runs for Close and for Escape. With nothing unsaved it closes at once. Otherwise
// AskToSaveBeforeClose offers to save through SaveClick, whose failure throws EAbort, or to
// discard, which needs no work. When it returns false the designer stays open.
void TfrmTemplateDesigner::reject() {
    if (unsaved() && !AskToSaveBeforeClose(
                         QStringLiteral("the ") + owner_.LayoutNoun(),
                         [this] {
                             if (!SaveClick())
                                 throw EAbort(); // the reason was shown; the designer stays
                         },
                         [] {}))
        return;
    QDialog::reject();
}

// Runs the designer modally over the active window; the dialog lives on the stack and is destroyed
// when exec returns.
void OpenTemplateDesigner(TrptDM& form) {
    TfrmTemplateDesigner designer(form, QApplication::activeWindow());
    designer.exec();
}

// Same for a layout owner that the caller keeps; the designer only refers to it and does not own
// it.
void OpenTemplateDesigner(TLayoutOwner& owner) {
    TfrmTemplateDesigner designer(owner, QApplication::activeWindow());
    designer.exec();
}
