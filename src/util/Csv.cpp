/*
 * Reads CSV text one character at a time, tracking whether it is inside quotes and whether the
 * current field has begun. Fields collect into rows and rows into the result; CsvField and CsvLine
 * write fields back with the matching quoting. The line counter advances on every newline,
 * including those inside quoted fields, so each row records the line it starts on.
 */
#include "util/Csv.h"

CsvText ParseCsv(const QString& text, QChar separator) {
    CsvText out;
    CsvRow row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int quoteLine = 0;
    row.line = 1;
    const auto endField = [&] {
        row.fields << field;
        field.clear();
        fieldStarted = false;
    };
    const auto endRow = [&] {
        endField();
        bool blank = true;
        for (const QString& f : row.fields)
            blank = blank && f.trimmed().isEmpty();
        if (!blank)
            out.rows << row;
        row = CsvRow();
        // line was already advanced past the newline, so this names the line the next row starts
        // on.
        row.line = line;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == separator) {
            endField();
        } else if (c == u'\n') {
            ++line;
            endRow();
        } else if (c != u'\r') {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        out.error = QStringLiteral("line %1: a quoted field is not closed").arg(quoteLine);
        out.rows.clear();
        return out;
    }
    // Closes the last row only if something follows the final newline, so a trailing newline adds
    // no empty row.
    if (fieldStarted || !field.isEmpty() || !row.fields.isEmpty())
        endRow();
    return out;
}

QString CsvField(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString CsvLine(const QStringList& fields, QChar separator) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << CsvField(f, separator);
    return out.join(separator);
}
