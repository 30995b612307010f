/*
 * Helpers shared by the report windows. FillReportGrid shows a TReportTable in a QTableWidget.
 * WriteCsvFile and SaveCsvAs write CSV text to disk as UTF-8. TCommandRow builds a row of push
 * buttons whose clicks run the given callbacks.
 */
#include "reports/windows/ReportGrid.h"

#include "core/Exceptions.h"
#include "reports/ReportTable.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>

#include <algorithm>

void FillReportGrid(QTableWidget* grid, const TReportTable& table) {
    grid->clear();
    grid->setColumnCount(table.ColumnCount);
    // Clamped so that a table declaring more heading rows than it has never indexes past Rows.
    // Only the first heading row supplies the header labels.
    const int headings = std::min(table.HeadingRows, int(table.Rows.size()));
    QStringList labels;
    for (int c = 0; c < table.ColumnCount; ++c)
        labels << (headings > 0 ? table.Rows[0].Cells[c].Text : QString());
    grid->setHorizontalHeaderLabels(labels);
    // For example, 12 rows with 2 heading rows give 10 grid rows, and table row 2 lands in grid
    // row 0.
    grid->setRowCount(int(table.Rows.size()) - headings);
    for (int r = headings; r < table.Rows.size(); ++r)
        for (int c = 0; c < table.ColumnCount; ++c) {
            const TReportCell& cell = table.Rows[r].Cells[c];
            auto* item = new QTableWidgetItem(
                cell.Level > 0 ? QString(cell.Level * 4, u' ') + cell.Text : cell.Text);
            QFont f = item->font();
            f.setBold(cell.Bold);
            item->setFont(f);
            item->setTextAlignment(
                Qt::AlignVCenter |
                (cell.Alignment == TReportCell::Align::Right ? Qt::AlignRight : Qt::AlignLeft));
            grid->setItem(r - headings, c, item);
        }
}

void WriteCsvFile(const QString& fileName, const QString& csv) {
    QSaveFile f(fileName);
    const QByteArray data = csv.toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves any existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, f.errorString()));
}

bool SaveCsvAs(QWidget* parent, const QString& suggestedName, const QString& csv) {
    const QString name =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Export CSV"), suggestedName,
                                     QStringLiteral("CSV files (*.csv);;All files (*)"));
    // An empty name means the dialog was cancelled. False tells the caller that nothing was
    // written.
    if (name.isEmpty())
        return false;
    WriteCsvFile(name, csv);
    return true;
}

// row_ has no parent widget; callers add Layout() into their own layout, which then owns it.
TCommandRow::TCommandRow(QWidget* parent) : parent_(parent), row_(new QHBoxLayout) {}

QPushButton* TCommandRow::Add(const QString& caption, const QString& name,
                              std::function<void()> click) {
    auto* button = new QPushButton(caption, parent_);
    button->setObjectName(name);
    // parent_ is the connection context, so the callback is dropped when the parent is destroyed.
    QObject::connect(button, &QPushButton::clicked, parent_, std::move(click));
    row_->addWidget(button);
    return button;
}

void TCommandRow::Add(QWidget* widget) { row_->addWidget(widget); }

// The stretch comes before the close button, pushing it to the far right with the earlier buttons
// on the left.
QPushButton* TCommandRow::AddClose(const QString& caption, std::function<void()> close) {
    row_->addStretch(1);
    return Add(caption, QStringLiteral("bbClose"), std::move(close));
}
