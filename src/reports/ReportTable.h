#pragma once

#include "util/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// A report laid out as rows of cells, as the screen shows it and as it prints
// and exports: the one description of a statement's or listing's rows that
// the windows, the printouts and the command line all read.
struct TReportCell {
    enum class Align { Left, Right, Center };
    QString Text;
    std::optional<Money> Value; // the amount behind Text, for exports
    int Level = 0;              // the level of the row's account; 0 for none
    Align Alignment = Align::Left;
    bool Bold = false;
    bool Underline = false; // a line along the bottom of the cell
};

struct TReportRow {
    QVector<TReportCell> Cells;
    bool IsEmpty() const {
        for (const TReportCell& c : Cells)
            if (!c.Text.isEmpty())
                return false;
        return true;
    }
};

struct TReportTable {
    QString Title;       // "Trial Balance", "Profit and Loss" ...
    QString Company;     // Company.Name
    int ColumnCount = 0; // cells per row
    int HeadingRows = 1; // rows at the top that are column headings
    int MaxLevel = 0;    // the deepest account level, for indentation
    QVector<TReportRow> Rows;

    void Clear(int columns) {
        ColumnCount = columns;
        Rows.clear();
        MaxLevel = 0;
    }
    // Appends an empty row and returns its index.
    int AddRow() {
        Rows.push_back(TReportRow{QVector<TReportCell>(ColumnCount)});
        return int(Rows.size()) - 1;
    }
    TReportCell& Cell(int row, int column) { return Rows[row].Cells[column]; }
    // Appends a row of column headings, bold and underlined, those from
    // `firstRight` on right-aligned (the amount columns); returns its index.
    int AddHeadingRow(const QStringList& headings, int firstRight);
    // An amount cell: the formatted text, the value behind it, right-aligned.
    void SetAmount(int row, int column, Money amount, bool bold = false);
};

// Currency with two decimals and thousands separators, as the statements show
// amounts.
QString FormatAmount(Money amount);

// A date as the statements' headings show it (the locale's short format).
QString ShortDate(QDate date);

// Indentation of a name cell (pixels from the left) and of an amount cell
// (pixels pulled in from the right) of level `level` in a column `width`
// pixels wide, the deepest level being `maxLevel`.
int NameIndent(int width, int level, int maxLevel);
int AmountIndent(int width, int level, int maxLevel);

// The table as plain text (names indented two blanks a level, amounts right
// aligned, underlines as dashes below), as CSV (RFC 4180, amounts as plain
// decimals) and as JSON ({"title", "company", "rows": [[cell...]...]}).
QString ReportToText(const TReportTable& table);
QString ReportToCsv(const TReportTable& table);
QByteArray ReportToJson(const TReportTable& table);
