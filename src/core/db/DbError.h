#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace db {

// An error raised by the database engine. It keeps the engine's error codes and
// SQLSTATE so callers can tell a lock conflict (retry) from a real failure.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, std::vector<long> codes = {}, QString sqlState = {});

    QString message() const { return message_; }
    const std::vector<long>& codes() const { return codes_; }
    QString sqlState() const { return sqlState_; }
    bool hasCode(long code) const;

    // A row held by another transaction (engine error 10259 of the old driver).
    bool isLockConflict() const;
    bool isDuplicateKey() const;
    // The data file is held by another process that opened it embedded.
    bool isFileInUse() const;
    bool isLoginFailure() const;
    // The connection to the data file is gone (network failure, server shut
    // down): nothing more can be done on this attachment.
    bool isConnectionLost() const;

private:
    QString message_;
    std::vector<long> codes_;
    QString sqlState_;
};

namespace code {
constexpr long deadlock = 335544336L;
constexpr long updateConflict = 335544451L;
constexpr long concurrentTransaction = 335544878L;
constexpr long lockConflict = 335544345L;
constexpr long uniqueKeyViolation = 335544665L;
constexpr long noDup = 335544349L;
constexpr long ioError = 335544344L;
constexpr long alreadyOpened = 335545107L;
constexpr long login = 335544472L;
constexpr long badDbFormat = 335544323L;
constexpr long shutdown = 335544528L;
constexpr long networkError = 335544721L;
constexpr long netReadError = 335544726L;
constexpr long netWriteError = 335544727L;
constexpr long lostDbConnection = 335544741L;
constexpr long attShutdown = 335544856L;
} // namespace code

} // namespace db
