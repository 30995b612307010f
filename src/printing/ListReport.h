#pragma once

#include "printing/ReportDocument.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// A listing (trial balance, aging ...) printed through the report engine
// without a stored template: the company and the title at the top of every
// page, column headings that repeat, rows with an indent level and bold,
// "Page x of y" at the bottom.
struct TListColumn {
    QString heading;
    double width = 30;   // mm
    bool number = false; // right-aligned
    QString format;      // "#,##0.00", "dd MMM yyyy" ...
    bool indent = false; // moves right with the row's indent level
};

struct TListRow {
    QVariantList values; // one per column
    int indent = 0;
    bool bold = false;
};

struct TListReport {
    QString title;
    QStringList subtitles; // "As of 31 Mar 2026" ...
    QVector<TListColumn> columns;
    QVector<TListRow> rows;
    bool landscape = false;
};

// Lays the listing out on Letter paper; the company comes from the open data
// file (none when no file is open).
report::TReportDocument LayOutList(const TListReport& list);
