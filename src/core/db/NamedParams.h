#pragma once

#include <QString>
#include <QStringList>

namespace db {

// SQL text with ":Name" parameters rewritten to "?" markers. names[i] is the
// parameter of the i-th marker; a name may occur more than once. Quoted
// strings, quoted identifiers and comments are left alone.
struct ParsedSql {
    QString sql;
    QStringList names;
};

ParsedSql parseNamedParams(const QString& sql);

} // namespace db
