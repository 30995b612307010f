#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

// The report templates a new data file ships with: at least one for every
// report kind, the first of each kind its default. They are data of the
// data file; the build writes them into it once (see MakeTemplatesSql).
struct TShippedTemplate {
    int id;
    int kind;
    QString name;
    bool isDefault;
    QJsonObject layout;
};

QVector<TShippedTemplate> ShippedTemplates();
