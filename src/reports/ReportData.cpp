/*
 * Turns a TReportData into CSV text or an indented JSON document. Each value is formatted by its
 * field's type: text() for CSV and json() for JSON, while parameters go through parameter(). A
 * record with fewer values than there are fields reads the missing ones as invalid QVariants, so
 * they come out as empty cells or JSON null.
 */
#include "reports/ReportData.h"

#include "util/Csv.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A raw value that is a multiple of 100 gets two places and any other gets four; a negative raw
// value such as -250 leaves a remainder of -50, so it also gets four.
QString moneyText(Money m) {
    return m.toString(m.raw() % 100 == 0 ? 2 : 4);
}

QString text(const QVariant& v, TReportData::FieldType type) {
    if (v.isNull() || !v.isValid())
        return {};
    switch (type) {
    case TReportData::FieldType::Money:
        return moneyText(v.value<Money>());
    case TReportData::FieldType::Number:
        // Always two places, whatever the value holds: 3.14159 becomes "3.14".
        return QString::number(v.toDouble(), 'f', 2);
    case TReportData::FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case TReportData::FieldType::Path:
        return v.toStringList().join(QStringLiteral(" / "));
    // Integer and Text both fall through to the plain toString() below.
    case TReportData::FieldType::Integer:
    case TReportData::FieldType::Text:
        break;
    }
    return v.toString();
}

QJsonValue json(const QVariant& v, TReportData::FieldType type) {
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    switch (type) {
    case TReportData::FieldType::Money:
        // The raw value divided by Money::Scale gives a plain JSON number rather than a formatted
        // string.
        return double(v.value<Money>().raw()) / double(Money::Scale);
    case TReportData::FieldType::Number:
        return v.toDouble();
    case TReportData::FieldType::Integer:
        return v.toInt();
    case TReportData::FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case TReportData::FieldType::Path:
        return QJsonArray::fromStringList(v.toStringList());
    case TReportData::FieldType::Text:
        break;
    }
    return v.toString();
}

QJsonValue parameter(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    // Only dates and ints keep a type of their own; any other parameter value is written as its
    // string.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    return v.toString();
}

} // namespace

// A linear search that returns the first field with that name, or -1 when none matches.
int TReportData::FieldIndex(const QString& name) const {
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].Name == name)
            return i;
    return -1;
}

QString ReportDataToCsv(const TReportData& data) {
    QString out;
    QStringList names;
    for (const TReportData::Field& f : data.Fields)
        names << CsvField(f.Name);
    // CRLF ends every line, the header included, as RFC 4180 expects.
    out += names.join(u',') + QStringLiteral("\r\n");
    for (const QVector<QVariant>& r : data.Records) {
        QStringList cells;
        for (int i = 0; i < data.Fields.size(); ++i)
            cells << CsvField(text(r.value(i), data.Fields[i].Type));
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return out;
}

QByteArray ReportDataToJson(const TReportData& data) {
    QJsonObject parameters;
    // Parameters become keys of one object, so a later parameter with the same name replaces an
    // earlier one.
    for (const auto& [name, value] : data.Parameters)
        parameters.insert(name, parameter(value));
    QJsonArray fields;
    for (const TReportData::Field& f : data.Fields)
        fields.append(f.Name);
    QJsonArray records;
    for (const QVector<QVariant>& r : data.Records) {
        QJsonObject o;
        for (int i = 0; i < data.Fields.size(); ++i)
            o.insert(data.Fields[i].Name, json(r.value(i), data.Fields[i].Type));
        records.append(o);
    }
    QJsonObject doc;
    doc.insert(QStringLiteral("report"), data.Report);
    doc.insert(QStringLiteral("title"), data.Title);
    doc.insert(QStringLiteral("company"), data.Company);
    doc.insert(QStringLiteral("parameters"), parameters);
    doc.insert(QStringLiteral("fields"), fields);
    doc.insert(QStringLiteral("records"), records);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}
