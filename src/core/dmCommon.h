#pragma once

#include "core/StatementCache.h"
#include "core/db/Row.h"

#include <QHash>
#include <QString>

#include <memory>

#include <functional>

namespace db {
class Statement;
}

// Runs a write that may meet a row held by another transaction. Write
// transactions wait for such a row on the server (up to their lock timeout);
// a holder that commits meanwhile fails the write with an update conflict,
// and the write is run again at once. The server reports a lock timeout with
// the same error, so the time spent tells the two apart: once waitMs have
// passed (a timeout, a deadlock, or a row that keeps changing hands) the
// write fails with "Record is locked by another user!". Other errors
// propagate at once.
void RetryWhileLocked(const std::function<void()>& write, int waitMs);

// The locked-record updater: holds one row of its table, locked inside the
// caller's transaction, for the caller to change and post. Posting documents
// use it for balances and other rows they must update under concurrency.
class TdmCommon {
public:
    explicit TdmCommon(QString tableName);
    virtual ~TdmCommon();
    TdmCommon(const TdmCommon&) = delete;
    TdmCommon& operator=(const TdmCommon&) = delete;

    // Reads the row (not exactly one: ERecordNotFound), then locks it by
    // writing it (with BumpVersion: Version + 1), waiting for a row held by
    // another transaction (RetryWhileLocked); then "Record is locked by
    // another user!". The row is re-read after the lock.
    virtual void LockRecord(int id, bool bumpVersion);
    virtual void ReleaseRecord();
    bool IsLocked() const { return locked_; }

    QVariant Value(QStringView field) const { return row_.value(field); }
    void SetValue(QStringView field, const QVariant& value);
    // Writes the changed fields of the locked row.
    void Post();

    const QString& TableName() const { return table_; }
    int Id() const { return id_; }
    int LockWaitMs; // from the settings ("Lock Attempts"); tests lower it

protected:
    // Locks and reads the row with one statement, "update <table> set Version
    // = Version + 1 where Id = :Id returning <columns>" (without the bump when
    // bumpVersion is false), retried while another transaction holds the row;
    // no row: ERecordNotFound. The returned columns are the record's fields.
    void LockAndReturn(int id, bool bumpVersion, const QStringList& columns);
    // Reads a row this transaction has already locked (written) as it now
    // stands, without writing it again; it becomes the held record.
    void ReadHeld(int id, const QStringList& columns);
    // The held row as it stands in memory.
    const db::Row& CurrentRow() const { return row_; }
    // Holds a row this transaction has locked already, as the caller kept
    // it (changes since then included), without reading it again.
    void HoldRow(int id, const db::Row& row);
    // The changes of the held row are written by the caller, not by Post.
    void ForgetChanges() { changed_.clear(); }

private:
    void readRow(const QString& columns);

    QString table_;
    int id_ = 0;
    bool locked_ = false;
    db::Row row_;
    QStringList changed_;
    StatementCache sql_;
};
