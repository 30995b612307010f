#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One record of a CSV text and the line it starts on.
struct CsvRow {
    int line = 0;
    QStringList fields;
};

struct CsvText {
    QVector<CsvRow> rows;
    QString error;
};

// Fields separated by `separator`, optionally quoted with '"' (a quote
// inside doubled); quoted fields may span lines. Blank rows are skipped. A
// quote that is never closed is an error naming the line it opened on.
CsvText ParseCsv(const QString& text, QChar separator = u',');

// One field as a CSV line writes it: quoted (a quote inside doubled) when it
// holds the separator, a quote or a line break.
QString CsvField(const QString& text, QChar separator = u',');
// The fields joined by the separator, each written by CsvField.
QString CsvLine(const QStringList& fields, QChar separator = u',');
