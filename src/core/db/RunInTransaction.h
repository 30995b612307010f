#pragma once

#include "core/db/Database.h"

#include <functional>

namespace db {

// Runs `work` in a read-write transaction of its own and commits it; a
// failure leaves the transaction active, so its destructor rolls it back,
// and goes on to the caller.
inline void RunInTransaction(Database& db, const std::function<void(Transaction&)>& work) {
    Transaction tr(db);
    tr.start();
    work(tr);
    tr.commit();
}

} // namespace db
