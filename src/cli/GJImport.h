#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class TboGJ;

// General-journal entries read from a CSV or JSON file, kept as the text the
// file gave, so that a bad value fails only its own entry when it is typed.
struct GJImportLine {
    int fileLine = 0; // CSV: the file line the row starts on; JSON: 0
    QString accountType, account, description, debit, credit, tax, taxType;
};

struct GJImportEntry {
    int number = 0;   // 1-based position in the file
    int fileLine = 0; // CSV: the first row's line; JSON: 0
    QString date, ref, description, kind;
    QVector<GJImportLine> lines;
};

// The whole file, or a message saying why it cannot be read at all (no
// header, a column missing, malformed JSON).
struct GJImportFile {
    QVector<GJImportEntry> entries;
    QString error;
};

// CSV: a header row naming the columns, then one row per journal line;
// consecutive rows with the same Entry value form one entry.
GJImportFile ReadGJCsv(const QByteArray& data);
// JSON: {"entries": [...]} or a bare array of entries.
GJImportFile ReadGJJson(const QByteArray& data);

// Types the entry into a new journal and saves it in its own database
// transaction, with every check of the journal window. Throws Exception with
// the journal's message; a message about one row is prefixed with its file
// line ("line 7: ...").
void PostGJEntry(TboGJ& gj, const GJImportEntry& entry);
