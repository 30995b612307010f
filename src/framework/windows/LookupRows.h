#pragma once

#include "core/db/Row.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// One entry of a pick list: the key stored in the record, the text shown,
// and the whole row it came from (for drop-down filters).
struct TLookupRow {
    QVariant Key;
    QString Text;
    db::Row Data;
};
using TLookupRows = QList<TLookupRow>;
// Supplies the entries of a pick list; called again whenever the list opens.
using TLookupRowsFunction = std::function<TLookupRows()>;
// Which entries a pick list offers while it is open (the others still show
// as the current value of records that hold them).
using TLookupFilter = std::function<bool(const TLookupRow&)>;

// The rows of a SELECT on the open data file: its first column is the key,
// its second the text shown.
TLookupRows LookupRowsFromSql(const QString& sql, const QVariantMap& params = {});
// A rows function that reads the SELECT each time it is called.
TLookupRowsFunction SqlLookup(const QString& sql, const QVariantMap& params = {});
