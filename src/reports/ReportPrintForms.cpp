#include "reports/ReportPrintForms.h"

#include "core/Exceptions.h"
#include "framework/Repository.h"
#include "printing/ListReport.h"
#include "printing/ReportKinds.h"
#include "reports/ReportTable.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmCustStmt.h"
#include "reports/dmTaxableJournal.h"

#include <algorithm>
#include <cmath>

namespace {

// Widths on paper (mm) and on screen (pixels at 96 dpi): the indentation
// rules are in pixels, so a printed cell is indented as a screen cell of the
// same width would be.
constexpr double kAmountWidth = 46;
constexpr double kMinNameWidth = 60;
// Letter paper and the listing's margins (mm).
constexpr double kLetterWidth = 215.9, kLetterHeight = 279.4, kMargins = 25.4;
// A column sized by its text: the width of a character of the listing's
// 9-point font, the cell's padding, and the most characters a column is
// sized for (longer texts wrap).
constexpr double kMmPerChar = 2.0, kCellPadding = 2.0;
constexpr int kMaxSizedChars = 40;
constexpr double kPixelsPerMm = 96 / 25.4;

int pixels(double mm) {
    return int(std::lround(mm * kPixelsPerMm));
}

} // namespace

report::TReportDocument LayOutReportTable(const TReportTable& table) {
    TListReport list;
    // A title of several lines: the first is the title, the others subtitles.
    const QStringList titleLines = table.Title.split(u'\n');
    list.title = titleLines.first();
    list.subtitles = titleLines.mid(1);
    list.company = table.Company;
    list.centerHeadings = true;
    const int n = table.ColumnCount;
    const bool headings = table.HeadingRows > 0 && !table.Rows.isEmpty();
    // A statement (a name column and up to two amount columns) gives the
    // amounts a fixed width and the names the rest. A wider listing sizes
    // each column by its widest text, turns the paper when portrait is too
    // narrow for that, and aligns each column as its heading.
    const double portrait = kLetterWidth - kMargins;
    const bool fixed = portrait - kAmountWidth * (n - 1) >= kMinNameWidth;
    QVector<double> widths(n);
    if (fixed) {
        for (int c = 0; c < n; ++c)
            widths[c] = c == 0 ? portrait - kAmountWidth * (n - 1) : kAmountWidth;
    } else {
        double needed = 0;
        for (int c = 0; c < n; ++c) {
            int chars = 1;
            for (const TReportRow& r : table.Rows)
                chars = std::max(chars, int(r.Cells[c].Text.size()));
            widths[c] = std::min(chars, kMaxSizedChars) * kMmPerChar + kCellPadding;
            needed += widths[c];
        }
        list.landscape = needed > portrait;
        const double paper = (list.landscape ? kLetterHeight : kLetterWidth) - kMargins;
        for (double& w : widths)
            w *= paper / needed;
    }
    for (int c = 0; c < n; ++c) {
        TListColumn col;
        col.width = widths[c];
        col.number = fixed || !headings
                         ? c > 0
                         : table.Rows[0].Cells[c].Alignment == TReportCell::Align::Right;
        if (headings)
            col.heading = table.Rows[0].Cells[c].Text;
        list.columns << col;
    }
    for (int r = table.HeadingRows; r < table.Rows.size(); ++r) {
        TListRow row;
        for (int c = 0; c < n; ++c) {
            const TReportCell& cell = table.Rows[r].Cells[c];
            row.values << cell.Text;
            const int width = pixels(list.columns[c].width);
            const int offset = c == 0 ? NameIndent(width, cell.Level, table.MaxLevel)
                                      : AmountIndent(width, cell.Level, table.MaxLevel);
            row.cells << TListCellStyle{cell.Bold, offset / kPixelsPerMm, cell.Underline};
        }
        list.rows << row;
    }
    return LayOutList(list);
}

void RegisterReportPrintForms(TdmContext& context) {
    context.Reports.Register(QStringLiteral("TaxableJournal"),
                             [] { return std::make_unique<TrptTaxableJournal>(); });
    context.Reports.Register(QStringLiteral("AccountJournal"),
                             [] { return std::make_unique<TrptAccountJournal>(); });
}

TrptTaxableJournal::TrptTaxableJournal() : TrptDM(ReportKind::TaxableJournal) {}

TdmTaxableJournal* TrptTaxableJournal::journal() const {
    if (auto* dm = SourceAs<TdmTaxableJournal>())
        return dm;
    throw Exception(QStringLiteral("Nothing to print!"));
}

void TrptTaxableJournal::BindSource() {
    BindPipeline(QStringLiteral("plTaxableJournal"), [this] {
        return report::TPipeline::FromDataSet(QStringLiteral("plTaxableJournal"), journal()->Table);
    });
    BindPipeline(QStringLiteral("plTaxableJournalLine"), [this] {
        return report::TPipeline::FromDataSet(QStringLiteral("plTaxableJournalLine"),
                                              journal()->qryTaxable);
    });
}

void TrptTaxableJournal::BeforeRead() {
    TdmTaxableJournal* dm = journal();
    if (!dm->IsLoaded())
        throw Exception(TdmTaxableJournal::DataNotAvailable);
    dm->qryTaxable.DisableControls();
    savedRow_ = dm->qryTaxable.Active() ? dm->qryTaxable.RecNo() : 0;
}

void TrptTaxableJournal::AfterRead() {
    DataSet& rows = journal()->qryTaxable;
    if (savedRow_ > 0 && savedRow_ <= rows.RecordCount() && rows.RecNo() != savedRow_)
        rows.MoveTo(savedRow_);
    rows.EnableControls();
}

TrptAccountJournal::TrptAccountJournal() : TrptDM(ReportKind::AccountJournal) {}

TdmAccountJournal* TrptAccountJournal::journal() const {
    if (auto* dm = SourceAs<TdmAccountJournal>())
        return dm;
    throw Exception(QStringLiteral("Nothing to print!"));
}

void TrptAccountJournal::BindSource() {
    BindPipeline(QStringLiteral("plAccountJournal"), [this] {
        return report::TPipeline::FromDataSet(QStringLiteral("plAccountJournal"), journal()->Table);
    });
    BindPipeline(QStringLiteral("plAccountJournalLine"), [this] {
        return report::TPipeline::FromDataSet(QStringLiteral("plAccountJournalLine"),
                                              journal()->tblLine);
    });
}

void TrptAccountJournal::BeforeRead() {
    DataSet& rows = journal()->tblLine;
    rows.DisableControls();
    savedRow_ = rows.IsEmpty() ? 0 : rows.RecNo();
}

void TrptAccountJournal::AfterRead() {
    DataSet& rows = journal()->tblLine;
    if (savedRow_ > 0 && savedRow_ <= rows.RecordCount() && rows.RecNo() != savedRow_)
        rows.MoveTo(savedRow_);
    rows.EnableControls();
}

TrptCustStmt::TrptCustStmt(int reportKind) : TrptDM(reportKind) {}

TdmCustStmt* TrptCustStmt::statement() const {
    if (auto* dm = SourceAs<TdmCustStmt>(); dm && dm->IsBuilt())
        return dm;
    throw Exception(QStringLiteral("Nothing to print!"));
}

void TrptCustStmt::BindSource() {
    BindPipeline(QStringLiteral("CustStmt"), [this] {
        return report::TPipeline::FromDataSet(QStringLiteral("CustStmt"), statement()->Table);
    });
    BindPipeline(QStringLiteral("CustStmtLine"), [this] {
        return report::TPipeline::FromDataSet(QStringLiteral("CustStmtLine"), statement()->tblLine);
    });
}
