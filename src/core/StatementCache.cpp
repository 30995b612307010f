#include "core/StatementCache.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() = default;

db::Statement& StatementCache::get(const QString& sql) {
    if (attachment_ != dmApp->Db().handle()) {
        statements_.clear();
        attachment_ = dmApp->Db().handle();
    }
    auto& s = statements_[sql];
    if (!s)
        s = std::make_shared<db::Statement>(dmApp->Db(), sql);
    return *s;
}

void StatementCache::clear() {
    statements_.clear();
    attachment_ = nullptr;
}
