#pragma once

class QTableWidget;
struct TReportTable;

// Shows a report table's rows in a grid: the heading rows as the column
// headings, every other row with its cells indented, bold and aligned as the
// printout has them.
void FillReportGrid(QTableWidget* grid, const TReportTable& table);

class QString;
class QWidget;

// Writes `csv` to a file, all or nothing; throws "Cannot write <file>: <why>".
void WriteCsvFile(const QString& fileName, const QString& csv);
// Asks for a file name (offering `suggestedName`) and writes `csv` to it;
// false when the user cancelled.
bool SaveCsvAs(QWidget* parent, const QString& suggestedName, const QString& csv);

class QHBoxLayout;
class QPushButton;

#include <functional>

// A report window's row of commands: buttons left to right in the order
// added, then Close alone at the right end. The buttons belong to `parent`.
class TCommandRow {
public:
    explicit TCommandRow(QWidget* parent);
    QHBoxLayout* Layout() const { return row_; }
    QPushButton* Add(const QString& caption, const QString& name, std::function<void()> click);
    void Add(QWidget* widget);
    QPushButton* AddClose(const QString& caption, std::function<void()> close);

private:
    QWidget* parent_;
    QHBoxLayout* row_;
};
