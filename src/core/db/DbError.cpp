/*
 * Answers DbError's questions by searching the engine codes that rethrow collected from the status
 * vector. Each question tests membership in a fixed set of named codes, so a code anywhere in the
 * vector counts, not only the first.
 */
#include "core/db/DbError.h"

#include <algorithm>

namespace db {

DbError::DbError(const QString& message, std::vector<long> codes, QString sqlState)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes)),
      sqlState_(std::move(sqlState)) {}

// A linear search over the few codes, one per gds entry, that the failed call reported.
bool DbError::hasCode(long c) const {
    return std::find(codes_.begin(), codes_.end(), c) != codes_.end();
}

// The SQLSTATE test also catches a conflict reported with none of the four listed codes.
bool DbError::isLockConflict() const {
    return hasCode(code::deadlock) || hasCode(code::updateConflict) ||
           hasCode(code::concurrentTransaction) || hasCode(code::lockConflict) ||
           sqlState_ == QLatin1String("40001");
}

bool DbError::isDuplicateKey() const {
    return hasCode(code::uniqueKeyViolation) || hasCode(code::noDup);
}

bool DbError::isFileInUse() const {
    // Firebird embedded refuses a second process with an I/O error whose
    // secondary code says the file is already opened.
    return hasCode(code::alreadyOpened);
}

bool DbError::isLoginFailure() const { return hasCode(code::login); }

bool DbError::isConnectionLost() const {
    for (long c : {code::shutdown, code::networkError, code::netReadError, code::netWriteError,
                   code::lostDbConnection, code::attShutdown})
        if (hasCode(c))
            return true;
    return false;
}

} // namespace db
