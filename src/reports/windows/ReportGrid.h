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
