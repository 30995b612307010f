#pragma once

#include "printing/ReportDocument.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// A listing (trial balance, aging ...) printed through the report engine
// without a stored template: the company and the title at the top of every
// page with "Date:" (the print date) and "Page:" ("x of y") at the right,
// column headings that repeat, rows with an indent level and bold, and
// cells with their own bold, offset and underline.
struct TListColumn {
    QString heading;
    double width = 30;   // mm
    bool number = false; // right-aligned
    QString format;      // "#,##0.00", "dd MMM yyyy" ...
    bool indent = false; // moves right with the row's indent level
};

// How one cell of a row prints, beyond the row's own indent and bold.
struct TListCellStyle {
    bool bold = false;
    double offset = 0; // mm: numbers pulled in from the right, text moved right
    bool underline = false;
};

struct TListRow {
    QVariantList values; // one per column
    int indent = 0;
    bool bold = false;
    QVector<TListCellStyle> cells; // per column, or none
};

struct TListReport {
    QString title;
    QStringList subtitles; // "As of 31 Mar 2026" ...
    QVector<TListColumn> columns;
    QVector<TListRow> rows;
    bool landscape = false;
    bool centerHeadings = false; // else numbers' headings right, others left
    QString company;             // printed at the top; empty: the open data file's
};

// Lays the listing out on Letter paper; the company comes from the open data
// file (none when no file is open).
report::TReportDocument LayOutList(const TListReport& list);
