/*
 * Turns CSV or JSON bytes into ImportFile records whose values are keyed by the kind's own field
 * names and kept as text. Column and key names are matched through Normalized against each field's
 * name and aliases. CSV rows are grouped into records by the kind's group field, with line columns
 * going to the record's lines. JSON takes its records from a bare array or from the member named
 * by the kind's collection, and their lines from the member named by LinesKey.
 */
#include "cli/Importer.h"

#include "util/Csv.h"

#include "core/Exceptions.h"
#include "core/db/DbError.h"
#include "framework/FieldDef.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <optional>

using importing::Normalized;

namespace {

// The field a column or key names, by its name or an alias; JSON looks among
// the header or the line fields only.
std::optional<ImportField> fieldNamed(const ImportKind& kind, const QString& name,
                                      std::optional<bool> line = std::nullopt) {
    // Fields are tried in the kind's order, with each field's own name before its aliases, and the
    // first match wins. With line left empty (CSV), header and line fields are searched alike.
    const QString n = Normalized(name);
    for (const ImportField& f : kind.Fields()) {
        if (line && f.line != *line)
            continue;
        if (Normalized(f.name) == n)
            return f;
        for (const QString& a : f.aliases)
            if (Normalized(a) == n)
                return f;
    }
    return std::nullopt;
}

// A kind with no line fields never gets lines from CSV rows, even when such a row has values.
bool hasLineFields(const ImportKind& kind) {
    for (const ImportField& f : kind.Fields())
        if (f.line)
            return true;
    return false;
}

// ---- CSV ----

// ---- JSON ----

QString jsonText(const QJsonValue& v) {
    // Null, array and object values give empty text. Numbers use the shortest form, so 10 becomes
    // "10" and 0.1 becomes "0.1".
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// The members of an object that name fields of the kind (header or lines).
QHash<QString, QString> jsonValues(const ImportKind& kind, const QJsonObject& o, bool lines) {
    // When two keys name the same field, for example its name and an alias, the first in the
    // object's iteration order is kept.
    QHash<QString, QString> out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const auto f = fieldNamed(kind, it.key(), lines);
        if (f && !out.contains(f->name))
            out.insert(f->name, jsonText(it.value()));
    }
    return out;
}

} // namespace

ImportFile ReadImportCsv(const ImportKind& kind, const QByteArray& data) {
    ImportFile file;
    QString text = QString::fromUtf8(data);
    // A leading byte-order mark is dropped so that the first column name can still match a field.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const CsvText csv = ParseCsv(text);
    if (!csv.error.isEmpty()) {
        file.error = csv.error;
        return file;
    }
    const QVector<CsvRow>& rows = csv.rows;
    if (rows.isEmpty()) {
        file.error = QStringLiteral("the file has no header row");
        return file;
    }
    QVector<std::optional<ImportField>> columns;
    QStringList present;
    // Every header column must name a field; a single unknown column fails the whole file, giving
    // the header's line.
    for (const QString& raw : rows[0].fields) {
        const QString name = raw.trimmed();
        const auto f = fieldNamed(kind, name);
        if (!f) {
            file.error = QStringLiteral("line %1: unknown column '%2'").arg(rows[0].line).arg(name);
            return file;
        }
        columns << f;
        present << f->name;
    }
    // An entry may list alternatives joined by '|'. For example "A|B" is satisfied by either
    // column, and when both are missing the error reads "the header needs the column A or B".
    for (const QString& required : kind.RequiredColumns()) {
        bool found = false;
        for (const QString& alternative : required.split(u'|'))
            found = found || present.contains(alternative);
        if (!found) {
            file.error = QStringLiteral("the header needs the column %1")
                             .arg(QString(required).replace(u'|', QStringLiteral(" or ")));
            return file;
        }
    }
    const QString group = kind.GroupField();
    const bool withLines = hasLineFields(kind);
    QString currentGroup;
    for (int r = 1; r < rows.size(); ++r) {
        ImportRecord header, line;
        // Both halves of a row carry its file line, so errors about the record or about its line
        // can point back to it.
        header.fileLine = line.fileLine = rows[r].line;
        for (int i = 0; i < rows[r].fields.size(); ++i) {
            // A row with more fields than the header fails the whole file and drops the records
            // read so far; a shorter row simply lacks the later columns.
            if (i >= columns.size()) {
                file.error = QStringLiteral("line %1: more fields than the header has columns")
                                 .arg(rows[r].line);
                file.records.clear();
                return file;
            }
            (columns[i]->line ? line : header).values.insert(columns[i]->name, rows[r].fields[i]);
        }
        const QString groupValue = header.value(group).trimmed();
        // A new record starts when the kind has no group field, at the first data row, or when a
        // non-blank group value differs from the current one. For group values 1, 1, blank, 2 the
        // rows form two records. The values 1, 2, 1 form three records, and the header values of
        // continuing rows are dropped.
        const bool startsRecord = group.isEmpty() || file.records.isEmpty() ||
                                  (!groupValue.isEmpty() && groupValue != currentGroup);
        if (startsRecord) {
            header.number = int(file.records.size()) + 1;
            file.records << header;
            currentGroup = groupValue;
        }
        // A row whose line fields are all blank adds no line, so a header-only row does not create
        // an empty line.
        bool anyLineValue = false;
        for (const QString& v : std::as_const(line.values))
            anyLineValue = anyLineValue || !v.trimmed().isEmpty();
        if (withLines && anyLineValue)
            file.records.last().lines << line;
    }
    return file;
}

ImportFile ReadImportJson(const ImportKind& kind, const QByteArray& data) {
    ImportFile file;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    // A parse failure gives a null document; the offset counts bytes into the data.
    if (doc.isNull()) {
        file.error = QStringLiteral("JSON error at offset %1: %2")
                         .arg(parseError.offset)
                         .arg(parseError.errorString());
        return file;
    }
    QJsonArray records;
    // A bare array is accepted as it stands. Otherwise an array member whose key matches the
    // collection name is used, and when several keys match after normalizing, the last one wins.
    bool found = doc.isArray();
    if (found) {
        records = doc.array();
    } else {
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (Normalized(it.key()) == Normalized(kind.Collection()) && it.value().isArray()) {
                records = it.value().toArray();
                found = true;
            }
    }
    if (!found) {
        file.error = QStringLiteral("expected {\"%1\": [...]} or an array of records")
                         .arg(kind.Collection());
        return file;
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        // An element that is not an object becomes an empty record. It still takes its number, so
        // later records keep their position in the file.
        const QJsonObject o = records[i].toObject();
        ImportRecord r;
        r.number = int(i) + 1;
        r.values = jsonValues(kind, o, false);
        // A lines member that is not an array converts to an empty array and adds no lines.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (Normalized(it.key()) == Normalized(kind.LinesKey()))
                for (const QJsonValue& lv : it.value().toArray()) {
                    ImportRecord l;
                    l.values = jsonValues(kind, lv.toObject(), true);
                    r.lines << l;
                }
        file.records << r;
    }
    return file;
}
