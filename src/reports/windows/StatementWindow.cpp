/*
 * Runs the statement windows. Each subclass builds its own filter controls, hands its own data
 * module to the base, and in compute calls Run on that module with the dates chosen. The base
 * clears the grid and calls compute, then shows dm_->Rows(). A delegate paints each cell's indents
 * and underlines, and the columns are spread out again on every viewport resize. Preview, Print
 * and CSV export all read the same module, so they refuse with "Data not available!" until Compute
 * has produced rows.
 */
#include "reports/windows/StatementWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/dmApp.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "reports/ReportPrintForms.h"
#include "reports/dmBS.h"
#include "reports/dmPL.h"
#include "reports/dmTB.h"
#include "reports/windows/ReportGrid.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Extra item roles that showRows stores on every cell and that the delegate and layOutColumns read
// back. They start one past Qt::UserRole, so each role has its own slot.
enum Role { LevelRole = Qt::UserRole + 1, UnderlineRole, MaxLevelRole };

// Indents names and amounts by their level and draws the underlines.
class TStatementDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints into a copy of the cell rect. The name column loses NameIndent on the left and
    // right-aligned cells lose AmountIndent on the right, each worked out from this cell's width,
    // level and the table's MaxLevel. Other cells keep the full rect.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        const int level = index.data(LevelRole).toInt();
        const int maxLevel = index.data(MaxLevelRole).toInt();
        const int width = option.rect.width();
        if (index.column() == 0)
            o.rect.setLeft(o.rect.left() + NameIndent(width, level, maxLevel));
        else if (index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
            o.rect.setRight(o.rect.right() - AmountIndent(width, level, maxLevel));
        QStyledItemDelegate::paint(painter, o, index);
        // The underline spans the shrunk rect, inset 4 px at each end, one pixel above the cell's
        // bottom, in the palette's text colour. save/restore keeps the pen change away from later
        // cells.
        if (index.data(UnderlineRole).toBool()) {
            painter->save();
            painter->setPen(option.palette.color(QPalette::Text));
            const int y = option.rect.bottom() - 1;
            painter->drawLine(o.rect.left() + 4, y, o.rect.right() - 4, y);
            painter->restore();
        }
    }
};

QDate editDate(TDateEdit* e) {
    return e->date();
}

} // namespace

// Lays out top to bottom: the filter panel, the grid and the command row. The filter panel stays
// empty until the subclass constructor fills it through addFilter, and the grid takes all spare
// height (stretch 1).
TfrmStatement::TfrmStatement(const QString& caption, const QString& accessItem,
                             std::unique_ptr<TdmStatement> dm, QWidget* parent)
    : TfrmMdiChild(parent), accessItem_(accessItem), dm_(std::move(dm)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    filter_ = new QHBoxLayout(pnlFilter);
    filter_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlFilter);

    grdRows = new QTableWidget(this);
    grdRows->setObjectName(QStringLiteral("grdRows"));
    grdRows->horizontalHeader()->hide();
    grdRows->verticalHeader()->hide();
    grdRows->setShowGrid(false);
    // One line a row, every row as high as the others.
    grdRows->setWordWrap(false);
    grdRows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRows->verticalHeader()->setDefaultSectionSize(grdRows->fontMetrics().height() + 8);
    grdRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRows->setItemDelegate(new TStatementDelegate(grdRows));
    // Resizes of the viewport, not of the window, reach eventFilter, which lays out the columns
    // again.
    grdRows->viewport()->installEventFilter(this);
    layout->addWidget(grdRows, 1);

    auto* pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    // The TCommandRow is only a local helper. Its buttons belong to pnlCommand and its layout is
    // handed to pnlCommand, so nothing is lost when it goes out of scope.
    TCommandRow command(pnlCommand);
    command.Layout()->setContentsMargins(0, 0, 0, 0);
    pnlCommand->setLayout(command.Layout());
    bbCompute = command.Add(QStringLiteral("Co&mpute"), QStringLiteral("bbCompute"),
                            [this] { ComputeClick(); });
    bbPreview = command.Add(QStringLiteral("Pre&view"), QStringLiteral("bbPreview"),
                            [this] { PreviewClick(); });
    bbPrint = command.Add(QStringLiteral("&Print"), QStringLiteral("bbPrint"),
                          [this] { PrintClick(); });
    bbExportCsv = command.Add(QStringLiteral("Export CSV"), QStringLiteral("bbExportCsv"),
                              [this] { ExportCsvClick(); });
    bbClose = command.AddClose(QStringLiteral("&Close"), [this] { CloseChild(); });
    layout->addWidget(pnlCommand);
    DefaultButton = bbCompute;

}

TfrmStatement::~TfrmStatement() = default;

// Only checks the right. Nothing is computed until Compute is pressed.
void TfrmStatement::Connect() {
    if (!dmApp->HasRight(accessItem_, 1))
        throw Exception(QStringLiteral("View right required!"));
}

// The label becomes the control's buddy, so its &-mnemonic moves focus to the control. Pairs
// appear left to right in call order.
void TfrmStatement::addFilter(const QString& label, QWidget* control) {
    auto* l = new QLabel(label, pnlFilter);
    l->setBuddy(control);
    filter_->addWidget(l);
    filter_->addWidget(control);
}

void TfrmStatement::addFilterSpacing() {
    filter_->addSpacing(12);
}

TfrmStatement::TAsOf TfrmStatement::makeAsOf(QWidget* parent, const QString& name) {
    TAsOf a;
    a.preset = new QComboBox(parent);
    a.preset->setObjectName(QStringLiteral("cb") + name);
    a.preset->addItems(TdmStatement::AsOfPresetNames());
    a.date = new TDateEdit(parent);
    a.date->setObjectName(QStringLiteral("de") + name);
    // The starting date is set before the connections exist, so it does not switch the list to
    // Custom.
    a.date->setDate(QDate::currentDate());
    // Both lambdas capture the TAsOf by value (two pointers), so they keep working after the
    // returned struct is copied into the subclass member. The list index is cast straight to
    // TAsOfPreset, so the names must follow the enum's order. The date is set with its signals
    // blocked; otherwise the date handler would at once flip the list back to Custom. activated
    // fires only on a user choice, so that handler's setCurrentIndex does not come back here.
    connect(a.preset, &QComboBox::activated, this, [a](int index) {
        const auto preset = TdmStatement::TAsOfPreset(index);
        if (preset == TdmStatement::TAsOfPreset::Custom)
            return;
        const QSignalBlocker block(a.date);
        a.date->setDate(TdmStatement::AsOfPresetDate(preset));
    });
    connect(a.date, &QDateEdit::dateChanged, this,
            [a] { a.preset->setCurrentIndex(int(TdmStatement::TAsOfPreset::Custom)); });
    return a;
}

// Typed dates are checked before the grid is touched, so a bad date leaves the old rows in place.
// The grid is emptied before compute runs, so if compute throws, the window shows no rows rather
// than stale ones.
void TfrmStatement::ComputeClick() {
    Guarded([this] {
        TDateEdit::CheckTypedDates(this);
        grdRows->clearContents();
        grdRows->setRowCount(0);
        compute();
        showRows(dm_->Rows());
    });
}

// Expects every row to hold at least ColumnCount cells. Each item carries its level, its underline
// flag and the table-wide MaxLevel, so the delegate and layOutColumns work per item without the
// table.
void TfrmStatement::showRows(const TReportTable& rows) {
    grdRows->setColumnCount(rows.ColumnCount);
    grdRows->setRowCount(int(rows.Rows.size()));
    for (int r = 0; r < rows.Rows.size(); ++r)
        for (int c = 0; c < rows.ColumnCount; ++c) {
            const TReportCell& cell = rows.Rows[r].Cells[c];
            auto* item = new QTableWidgetItem(cell.Text);
            QFont f = item->font();
            f.setBold(cell.Bold);
            item->setFont(f);
            // Right and Center map to their Qt alignments and anything else to left. Only
            // AlignRight cells get the delegate's amount indent.
            item->setTextAlignment(Qt::AlignVCenter |
                                   (cell.Alignment == TReportCell::Align::Right ? Qt::AlignRight
                                    : cell.Alignment == TReportCell::Align::Center
                                        ? Qt::AlignHCenter
                                        : Qt::AlignLeft));
            item->setData(LevelRole, cell.Level);
            item->setData(UnderlineRole, cell.Underline);
            item->setData(MaxLevelRole, rows.MaxLevel);
            grdRows->setItem(r, c, item);
        }
    layOutColumns();
}

bool TfrmStatement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdRows->viewport() && event->type() == QEvent::Resize)
        layOutColumns();
    return TfrmMdiChild::eventFilter(watched, event);
}

void TfrmStatement::layOutColumns() {
    const int n = grdRows->columnCount();
    if (n == 0)
        return;
    // Every amount column as wide as the widest amount or heading (never
    // elided, never wrapped); the names take what is left.
    // A deeper amount is painted further left (AmountIndent), in what its
    // level leaves of the column.
    const int margin = 2 * grdRows->fontMetrics().averageCharWidth();
    // Amount columns start at 150 px even when every amount is narrower. Names start at 0 and are
    // floored at 250 below.
    int amount = 150, name = 0;
    for (int r = 0; r < grdRows->rowCount(); ++r)
        for (int c = 0; c < n; ++c) {
            const QTableWidgetItem* item = grdRows->item(r, c);
            if (!item || item->text().isEmpty())
                continue;
            // The width the text needs in its own font, which may be bold, plus a margin of two
            // average characters.
            const int text = QFontMetrics(item->font()).horizontalAdvance(item->text()) + margin;
            const int level = item->data(LevelRole).toInt();
            const int maxLevel = item->data(MaxLevelRole).toInt();
            // Column 0 keeps its own maximum in name. Every other column feeds one shared maximum
            // in amount, so all amount columns end up equally wide.
            const auto indent = c == 0 ? NameIndent : AmountIndent;
            int width = text;
            // The indent depends on the column width, so the candidate width grows 10 px at a time
            // until what is left after the indent holds the text. For example, a 130 px text whose
            // indent is 30 at width 130 keeps growing until width minus indent reaches 130. The
            // 4000 px cap ends the loop if the indent keeps pace with the width.
            while (width - indent(width, level, maxLevel) < text && width < 4000)
                width += 10;
            (c == 0 ? name : amount) = std::max(c == 0 ? name : amount, width);
        }
    // The names column takes what the viewport leaves after the amount columns, but never less
    // than 250 px or its widest name. Example: a 760 px viewport with three columns and amount 150
    // gives 760 - 300 = 460 px. A 500 px viewport gives 200, so 250 wins and the grid scrolls
    // sideways.
    const int names = std::max({250, name, grdRows->viewport()->width() - amount * (n - 1)});
    grdRows->setColumnWidth(0, names);
    for (int c = 1; c < n; ++c)
        grdRows->setColumnWidth(c, amount);
}

// The grid and the module must both hold rows. The document is laid out from the module's rows,
// not from the grid's items.
std::shared_ptr<const report::TReportDocument> TfrmStatement::printout() const {
    if (grdRows->rowCount() == 0 || dm_->Rows().Rows.isEmpty())
        throw Exception(QStringLiteral("Data not available!"));
    if (!printOutput())
        throw Exception(QStringLiteral("No printer available!"));
    return std::make_shared<report::TReportDocument>(LayOutReportTable(dm_->Rows()));
}

void TfrmStatement::PreviewClick() {
    Guarded([this] {
        const auto document = printout();
        printOutput()->Preview(document);
    });
}

void TfrmStatement::PrintClick() {
    Guarded([this] {
        const auto document = printout();
        printOutput()->Print(*document, true, true);
    });
}

// The emptiness test is on Rows(), but the CSV is built from Data(). The suggested name is the
// window title plus ".csv", for example "Trial Balance.csv".
void TfrmStatement::ExportCsvClick() {
    Guarded([this] {
        if (dm_->Rows().Rows.isEmpty())
            throw Exception(QStringLiteral("Data not available!"));
        // As data, the same as quillon-cli report --format csv.
        SaveCsvAs(this, windowTitle() + QStringLiteral(".csv"), ReportDataToCsv(dm_->Data()));
    });
}

// Checks for no rows and writes whatever Data() holds. The result is Guarded's, which the header
// gives as false when the write fails.
bool TfrmStatement::ExportCsv(const QString& fileName) {
    return Guarded([&] { WriteCsvFile(fileName, ReportDataToCsv(dm_->Data())); });
}

TfrmTB::TfrmTB(QWidget* parent)
    : TfrmStatement(QStringLiteral("Trial Balance"), QStringLiteral("TB"),
                    std::make_unique<TdmTB>(), parent) {
    AsOf = makeAsOf(pnlFilter, QStringLiteral("AsOf"));
    addFilter(QStringLiteral("&As Of:"), AsOf.preset);
    addFilter(QStringLiteral("&Date:"), AsOf.date);
}

void TfrmTB::compute() {
    // Data() is the TdmTB that the constructor handed to the base, so the static_cast holds. The
    // same holds for TfrmPL and TfrmBS.
    static_cast<TdmTB*>(Data())->Run(editDate(AsOf.date));
}

TfrmPL::TfrmPL(QWidget* parent)
    : TfrmStatement(QStringLiteral("Profit and Loss Statement"), QStringLiteral("PL"),
                    std::make_unique<TdmPL>(), parent) {
    cbFirstColumn = new QComboBox(pnlFilter);
    cbFirstColumn->setObjectName(QStringLiteral("cbFirstColumn"));
    cbFirstColumn->addItems(TdmPL::FirstColumnNames());
    deFrom = new TDateEdit(pnlFilter);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deTo = new TDateEdit(pnlFilter);
    deTo->setObjectName(QStringLiteral("deTo"));
    cbSecondColumn = new QComboBox(pnlFilter);
    cbSecondColumn->setObjectName(QStringLiteral("cbSecondColumn"));
    cbSecondColumn->addItems(TdmPL::SecondColumnNames());
    addFilter(QStringLiteral("F&irst Column:"), cbFirstColumn);
    addFilter(QStringLiteral("F&rom:"), deFrom);
    addFilter(QStringLiteral("&To:"), deTo);
    addFilterSpacing();
    addFilter(QStringLiteral("&Second Column:"), cbSecondColumn);

    // The list index is cast to TFirstColumn, and Custom leaves the dates alone. Both edits are
    // blocked while their dates are set, so neither dateChanged handler switches the list to
    // Custom.
    auto applyPreset = [this](int index) {
        const auto preset = TdmPL::TFirstColumn(index);
        if (preset == TdmPL::TFirstColumn::Custom)
            return;
        const auto [from, to] = TdmPL::FirstColumnRange(preset);
        const QSignalBlocker a(deFrom), b(deTo);
        deFrom->setDate(from);
        deTo->setDate(to);
    };
    // Run once for index 0, the list's index right after addItems, so the dates match the first
    // entry from the start.
    applyPreset(0);
    connect(cbFirstColumn, &QComboBox::activated, this, applyPreset);
    for (TDateEdit* e : {deFrom, deTo})
        connect(e, &QDateEdit::dateChanged, this,
                [this] { cbFirstColumn->setCurrentIndex(int(TdmPL::TFirstColumn::Custom)); });
}

void TfrmPL::compute() {
    // The second-column index is cast straight to TSecondColumn, so SecondColumnNames must follow
    // the enum's order.
    static_cast<TdmPL*>(Data())->Run(editDate(deFrom), editDate(deTo),
                                     TdmPL::TSecondColumn(cbSecondColumn->currentIndex()));
}

TfrmBS::TfrmBS(QWidget* parent)
    : TfrmStatement(QStringLiteral("Balance Sheet"), QStringLiteral("BS"),
                    std::make_unique<TdmBS>(), parent) {
    AsOf = makeAsOf(pnlFilter, QStringLiteral("AsOf"));
    cbSecondColumn = new QComboBox(pnlFilter);
    cbSecondColumn->setObjectName(QStringLiteral("cbSecondColumn"));
    cbSecondColumn->addItems(TdmBS::SecondColumnNames());
    deSecondAsOf = new TDateEdit(pnlFilter);
    deSecondAsOf->setObjectName(QStringLiteral("deSecondAsOf"));
    deSecondAsOf->setDate(QDate::currentDate());
    addFilter(QStringLiteral("First Column - &As Of:"), AsOf.preset);
    addFilter(QStringLiteral("&Date:"), AsOf.date);
    addFilterSpacing();
    addFilter(QStringLiteral("&Second Column:"), cbSecondColumn);
    addFilter(QStringLiteral("As &Of:"), deSecondAsOf);
    // None and Custom leave the date alone. Today and LastYear map to their as-of presets, and any
    // other choice maps to LastMonth. The date is set with its signal blocked, so the list keeps
    // the chosen entry.
    connect(cbSecondColumn, &QComboBox::activated, this, [this](int index) {
        using S = TdmBS::TSecondColumn;
        const S s = S(index);
        if (s == S::None || s == S::Custom)
            return;
        const auto preset = s == S::Today      ? TdmStatement::TAsOfPreset::Today
                            : s == S::LastYear ? TdmStatement::TAsOfPreset::LastYear
                                               : TdmStatement::TAsOfPreset::LastMonth;
        const QSignalBlocker block(deSecondAsOf);
        deSecondAsOf->setDate(TdmStatement::AsOfPresetDate(preset));
    });
    connect(deSecondAsOf, &QDateEdit::dateChanged, this,
            [this] { cbSecondColumn->setCurrentIndex(int(TdmBS::TSecondColumn::Custom)); });
}

// None sends no second date (std::nullopt). Every other choice, Custom included, sends the date
// shown in deSecondAsOf.
void TfrmBS::compute() {
    std::optional<QDate> second;
    if (cbSecondColumn->currentIndex() != int(TdmBS::TSecondColumn::None))
        second = editDate(deSecondAsOf);
    static_cast<TdmBS*>(Data())->Run(editDate(AsOf.date), second);
}
