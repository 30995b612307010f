#pragma once

#include <QString>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace db {

// One attachment to a data file. A plain path opens the file with the
// embedded engine; "host:/path/file.gdb" goes through a Firebird server.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void attach(const QString& path, const QString& user, const QString& password);
    // Creates an empty UTF8 dialect-3 data file (tests and tools; new
    // companies are restored from the template instead).
    void create(const QString& path, const QString& user, const QString& password);
    void detach();
    bool isAttached() const { return att_ != nullptr; }
    QString path() const { return path_; }

    // True for names that go through a server ("host:/path", "host/port:path").
    static bool isRemotePath(const QString& path);

    Firebird::IAttachment* handle() const { return att_; }

private:
    Firebird::IAttachment* att_ = nullptr;
    QString path_;
};

// A read-committed, record-version, no-wait transaction. A row held by another
// transaction fails the statement at once with a lock-conflict error; the
// statement is undone and the transaction stays usable.
//
// Snapshot is a read-only concurrency transaction: every statement in it sees
// the data file as it was when the transaction started, so a report made of
// several queries adds up even while others post. It takes no locks and
// blocks nobody.
class Transaction {
public:
    enum class Mode { ReadWrite, ReadOnly, Snapshot };

    explicit Transaction(Database& db) : db_(db) {}
    ~Transaction(); // rolls back a transaction still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start(Mode mode = Mode::ReadWrite);
    void commit();
    void rollback();
    bool isActive() const { return tra_ != nullptr; }

    Database& database() const { return db_; }
    Firebird::ITransaction* handle() const { return tra_; }

private:
    Database& db_;
    Firebird::ITransaction* tra_ = nullptr;
};

} // namespace db
