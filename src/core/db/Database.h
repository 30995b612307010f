#pragma once

#include <QMultiHash>
#include <QString>

#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace db {

class Statement;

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
    // True for an attachment through a server, where each statement is a
    // round trip.
    bool isServed() const { return served_; }

    // True for names that go through a server ("host:/path", "host/port:path").
    static bool isRemotePath(const QString& path);
    // True while nothing but this attachment can write the data file: it is
    // embedded (the engine gives the file to one process alone) and no other
    // attachment of this process has the same file open. No one can then
    // wait on a row it holds.
    bool isSole() const;
    // While isSole, a number that stays the same as long as no other
    // attachment of the file has opened in between; 0 when not sole. What
    // this attachment learnt of rows only it writes holds while it stays.
    quint64 soleSpell() const;
    // Turns the data file's forced writes (each commit waits for the disk)
    // on or off, through an attachment of its own; the owner's setting.
    static void setForcedWrites(const QString& path, const QString& user, const QString& password,
                                bool on);

    Firebird::IAttachment* handle() const { return att_; }
    // Tells attachments apart over the life of the process: each attach or
    // create gets a number no earlier one had (0 while detached). A handle's
    // address can come back for a later attachment; this number does not.
    quint64 serial() const { return serial_; }

    // Prepared statements no owner holds: an owner that goes (a business
    // object, a window's report) gives its statements back, and the next
    // owner of the same SQL takes one instead of preparing it again, so a
    // statement is prepared about once per attachment. They are released
    // before the attachment is.
    std::shared_ptr<Statement> takeIdle(const QString& sql);
    void giveBack(std::shared_ptr<Statement> statement);

private:
    void open(const QString& path, const QString& user, const QString& password, bool create);

    Firebird::IAttachment* att_ = nullptr;
    QString path_;
    QString fileKey_; // the embedded file's canonical path, counted while attached
    bool served_ = false;
    quint64 serial_ = 0;
    QMultiHash<QString, std::shared_ptr<Statement>> idle_;
};

// A read-committed, record-version transaction. With no lock timeout a row
// held by another transaction fails the statement at once with a lock-conflict
// error; with one, the server waits for the holder that long. A holder that
// commits while we wait still fails the statement with an update conflict
// (the row changed under us); a retry then sees the committed row. A failed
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

    // lockTimeoutSeconds > 0 waits that long for a row another transaction
    // holds; 0 fails at once.
    void start(Mode mode = Mode::ReadWrite, int lockTimeoutSeconds = 0);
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
