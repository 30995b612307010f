#pragma once

#include "core/db/NamedParams.h"

#include <QHash>
#include <QString>

#include <memory>

namespace db {
class Database;
class Statement;
} // namespace db

// The prepared statements of one owner (a business object, an updater),
// keyed by their SQL text. Each statement is prepared once per open data file
// and reused; when another data file is opened the cache starts afresh.
class StatementCache {
public:
    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement for this SQL on dmApp's data file.
    db::Statement& get(const QString& sql);
    // The same for SQL whose markers the caller has named (see db::Statement).
    db::Statement& get(const db::ParsedSql& parsed);
    void clear();

private:
    QHash<QString, std::shared_ptr<db::Statement>> statements_;
    quint64 attachment_ = 0; // Database::serial() the statements were made for
};
