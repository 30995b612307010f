#include "core/StatementCache.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() = default;

db::Statement& StatementCache::get(const QString& sql) {
    const quint64 attachment = dmApp->Db().serial();
    if (attachment_ != attachment) {
        statements_.clear();
        attachment_ = attachment;
    }
    auto& s = statements_[sql];
    if (!s)
        s = std::make_shared<db::Statement>(dmApp->Db(), sql);
    return *s;
}

void StatementCache::clear() {
    statements_.clear();
    attachment_ = 0;
}
