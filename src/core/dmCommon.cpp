/*
 * Holds one row of a table locked inside the caller's transaction, so that changes to it can be
 * posted without another transaction changing it meanwhile. A lock is taken by writing the row
 * (LockRecord, LockAndReturn), or is one the transaction already holds (ReadHeld, HoldRow); each
 * of these first drops any previous record. SetValue records which fields changed, and Post writes
 * only those fields. RetryWhileLocked sits under every locking write, repeating it while another
 * transaction holds the row.
 */
#include "core/dmCommon.h"

#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/db/DbError.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

#include <QElapsedTimer>

// Measures total time across every attempt rather than counting attempts, so a row that keeps
// changing hands still gives up once waitMs have passed.
void RetryWhileLocked(const std::function<void()>& write, int waitMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            write();
            return;
        } catch (const db::DbError& e) {
            // Only lock conflicts are retried; any other database error leaves at once, unchanged.
            if (!e.isLockConflict())
                throw;
            if (waited.elapsed() >= waitMs)
                throw Exception(Msg::RecordLocked);
        }
    }
}

TdmCommon::TdmCommon(QString tableName)
    : LockWaitMs(Settings::lockAttempts()), table_(std::move(tableName)) {}

TdmCommon::~TdmCommon() = default;

// Exactly one row is required: none, or a second one fetched after the first, both raise
// ERecordNotFound.
void TdmCommon::readRow(const QString& columns) {
    db::Statement& sel =
        sql_.get(QStringLiteral("select %1 from %2 where Id = :Id").arg(columns, table_));
    sel.setParam(u"Id", id_);
    sel.open(dmApp->Tr());
    if (!sel.fetch()) {
        sel.close();
        throw ERecordNotFound();
    }
    row_ = db::Row(sel);
    const bool more = sel.fetch();
    sel.close();
    if (more)
        throw ERecordNotFound();
}

void TdmCommon::LockRecord(int id, bool bumpVersion) {
    ReleaseRecord();
    id_ = id;
    readRow(QStringLiteral("*"));
    // Without the version bump, "Version = Version" changes nothing but still writes the row, and
    // that write is what takes the row lock until the transaction ends.
    db::Statement& lock = sql_.get(
        bumpVersion
            ? QStringLiteral("update %1 set Version = Version + 1 where Id = :Id").arg(table_)
            : QStringLiteral("update %1 set Version = Version where Id = :Id").arg(table_));
    lock.setParam(u"Id", id);
    RetryWhileLocked(
        [&] {
            if (lock.execute(dmApp->Tr()) != 1)
                throw ERecordNotFound(); // deleted since it was read
        },
        LockWaitMs);
    // The first read only proves the row exists; the re-read gives the values as they stand under
    // the lock.
    readRow(QStringLiteral("*")); // the committed values as of the lock, with our own version bump
    locked_ = true;
    changed_.clear();
}

void TdmCommon::LockAndReturn(int id, bool bumpVersion, const QStringList& columns) {
    ReleaseRecord();
    id_ = id;
    // One statement both locks and returns the columns. For example, bumpVersion true with columns
    // {Qty, Amount} gives "update <table> set Version = Version + 1 where Id = :Id returning Qty,
    // Amount".
    db::Statement& lock =
        sql_.get(QStringLiteral("update %1 set Version = Version%2 where Id = :Id "
                                "returning %3")
                     .arg(table_, bumpVersion ? QStringLiteral(" + 1") : QString(),
                          columns.join(QStringLiteral(", "))));
    lock.setParam(u"Id", id);
    RetryWhileLocked(
        [&] {
            if (lock.execute(dmApp->Tr()) != 1)
                throw ERecordNotFound();
        },
        LockWaitMs);
    row_ = db::Row(lock);
    locked_ = true;
    changed_.clear();
}

void TdmCommon::ReadHeld(int id, const QStringList& columns) {
    ReleaseRecord();
    id_ = id;
    readRow(columns.join(QStringLiteral(", ")));
    locked_ = true;
    changed_.clear();
}

void TdmCommon::HoldRow(int id, const db::Row& row) {
    ReleaseRecord();
    id_ = id;
    row_ = row;
    locked_ = true;
}

void TdmCommon::ReleaseRecord() {
    locked_ = false;
    row_ = db::Row();
    changed_.clear();
}

void TdmCommon::SetValue(QStringView field, const QVariant& value) {
    if (!locked_)
        throw Exception(QStringLiteral("No record is locked in %1").arg(table_));
    if (!row_.contains(field))
        throw Exception(QStringLiteral("Field '%1' not found").arg(field));
    row_.setValue(field, value);
    // Field names are compared without regard to case and kept upper-case, so "qty" and "QTY"
    // count as one changed field.
    for (const QString& c : changed_)
        if (field.compare(c, Qt::CaseInsensitive) == 0)
            return;
    changed_ << field.toString().toUpper();
}

void TdmCommon::Post() {
    if (!locked_)
        throw Exception(QStringLiteral("No record is locked in %1").arg(table_));
    if (changed_.isEmpty())
        return;
    QStringList sets;
    // With changed_ {QTY, AMOUNT} the statement is "update <table> set QTY = :QTY, AMOUNT =
    // :AMOUNT where Id = :Id"; each set of changed fields gets its own cached statement.
    for (const QString& c : changed_)
        sets << QStringLiteral("%1 = :%1").arg(c);
    db::Statement& upd =
        sql_.get(QStringLiteral("update %1 set %2 where Id = :Id").arg(table_, sets.join(u", ")));
    for (const QString& c : changed_)
        upd.setParam(c, row_.value(c));
    upd.setParam(u"Id", id_);
    if (upd.execute(dmApp->Tr()) != 1)
        throw Exception(Msg::ChangedByAnother);
    changed_.clear();
}
