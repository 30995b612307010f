/*
 * Hands out prepared statements for dmApp's current data file, keyed by SQL text. It first reuses
 * one already cached here, then an idle one the Database kept, and only then prepares a new one.
 * clear returns them to the Database while it is still on the same attachment.
 */
#include "core/StatementCache.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"

StatementCache::StatementCache() = default;

StatementCache::~StatementCache() {
    clear();
}

namespace {
template <typename Make>
db::Statement& cached(QHash<QString, std::shared_ptr<db::Statement>>& statements,
                      quint64& attachment, const QString& sql, Make make) {
    db::Database& db = dmApp->Db();
    // A changed serial means the file was detached or another one opened, so the old statements
    // are dropped here rather than given back.
    if (attachment != db.serial()) {
        statements.clear();
        attachment = db.serial();
    }
    // operator[] inserts an empty pointer for a new text, which the next two steps fill.
    auto& s = statements[sql];
    if (!s)
        s = db.takeIdle(sql);
    if (!s)
        s = make(db);
    return *s;
}
} // namespace

db::Statement& StatementCache::get(const QString& sql) {
    return cached(statements_, attachment_, sql,
                  [&](db::Database& db) { return std::make_shared<db::Statement>(db, sql); });
}

db::Statement& StatementCache::get(const db::ParsedSql& parsed) {
    return cached(statements_, attachment_, parsed.sql,
                  [&](db::Database& db) { return std::make_shared<db::Statement>(db, parsed); });
}

// The statements go back to the attachment they were prepared on, for the
// next owner; those of an attachment that is gone are released.
void StatementCache::clear() {
    // dmApp may already be gone at destruction; the serial check keeps statements from being
    // handed to a different attachment.
    if (dmApp && attachment_ != 0 && dmApp->Db().serial() == attachment_)
        for (auto& s : statements_)
            dmApp->Db().giveBack(std::move(s));
    statements_.clear();
    attachment_ = 0;
}
