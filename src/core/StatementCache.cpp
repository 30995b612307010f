#include "core/StatementCache.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"

StatementCache::StatementCache() = default;

StatementCache::~StatementCache() {
    clear();
}

db::Statement& StatementCache::get(const QString& sql) {
    db::Database& db = dmApp->Db();
    const quint64 attachment = db.serial();
    if (attachment_ != attachment) {
        statements_.clear();
        attachment_ = attachment;
    }
    auto& s = statements_[sql];
    if (!s)
        s = db.takeIdle(sql);
    if (!s)
        s = std::make_shared<db::Statement>(db, sql);
    return *s;
}

// The statements go back to the attachment they were prepared on, for the
// next owner; those of an attachment that is gone are released.
void StatementCache::clear() {
    if (dmApp && attachment_ != 0 && dmApp->Db().serial() == attachment_)
        for (auto& s : statements_)
            dmApp->Db().giveBack(std::move(s));
    statements_.clear();
    attachment_ = 0;
}
