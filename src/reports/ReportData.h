#pragma once

#include "util/Money.h"

#include <QByteArray>
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A report as data for scripts and spreadsheets, beside its screen layout
// (TReportTable): named fields and one record per account, document or item,
// with the rows that carry totals marked by a field rather than by bold type.
// The report's parameters (its dates, its comparison) travel with it.
struct TReportData {
    enum class FieldType {
        Text,
        Integer,
        Money,  // Money; JSON number, CSV plain decimals
        Number, // double; JSON number, CSV plain decimals
        Date,   // QDate; yyyy-MM-dd
        Path,   // QStringList; JSON array, CSV joined by " / "
    };
    struct Field {
        QString Name;
        FieldType Type = FieldType::Text;
    };

    QString Report; // the kind on the command line: "tb", "pl" ...
    QString Title;
    QString Company;
    QVector<QPair<QString, QVariant>> Parameters; // in order; QDate, QString, int or null
    QVector<Field> Fields;
    QVector<QVector<QVariant>> Records; // one value per field; null: empty

    void AddField(const QString& name, FieldType type) { Fields.push_back({name, type}); }
    // Appends an empty record and returns it.
    QVector<QVariant>& AddRecord() {
        Records.push_back(QVector<QVariant>(Fields.size()));
        return Records.back();
    }
    int FieldIndex(const QString& name) const;
};

// A header line of the field names, then one line per record (RFC 4180).
// Amounts are plain decimals: two places, four where a fraction of a cent is
// there.
QString ReportDataToCsv(const TReportData& data);
// {"report", "title", "company", "parameters": {...}, "fields": [...],
//  "records": [{field: value, ...}]}; amounts and quantities as numbers, an
// empty value as null.
QByteArray ReportDataToJson(const TReportData& data);
