/*
 * Wraps a Firebird attachment and its transactions through the object API. open builds a parameter
 * block, attaches to or creates the file, and gives the attachment a new process-wide serial that
 * statement caches compare. Local files are also counted per canonical path, so isSole can tell
 * when this is the process's only attachment to a file. Idle prepared statements are kept per SQL
 * text until detach drops them before releasing the attachment, and a Transaction runs one engine
 * transaction at a time.
 */
#include "core/db/Database.h"
#include "core/db/Statement.h"

#include "core/db/DbError.h"
#include "core/db/FbApi.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <ibase.h>

#include <atomic>
#include <mutex>
#include <utility>

using namespace Firebird;

namespace db {

namespace {

// The caller owns the returned builder and must dispose it. Empty user and password are left out,
// the connection character set is always UTF8, and a new file gets dialect 3, 8192-byte pages and
// UTF8 as its default character set.
IXpbBuilder* makeDpb(fb::Status& st, const QString& user, const QString& password, bool create) {
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    if (create) {
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
    }
    return dpb;
}

// Serials start at 1, so 0 is left to mean not attached.
std::atomic<quint64> lastSerial{0};

// Attachments of this process to each embedded data file.
std::mutex embeddedMutex;
QHash<QString, int> embeddedAttachments;
// Only ever grows, unlike embeddedAttachments, so its value marks one particular spell of sole
// use.
QHash<QString, quint64> embeddedOpens; // attachments ever opened, per file

void countEmbedded(const QString& key, int delta) {
    std::lock_guard lock(embeddedMutex);
    if (delta > 0)
        ++embeddedOpens[key];
    // A count that reaches zero removes the key, so value() gives 0 for a file no longer attached.
    if ((embeddedAttachments[key] += delta) <= 0)
        embeddedAttachments.remove(key);
}

} // namespace

Database::~Database() {
    try {
        detach();
    } catch (...) {
    }
}

bool Database::isRemotePath(const QString& path) {
    // "host:/path" or "host/3050:/path"; a drive letter "C:\..." is local.
    static const QRegularExpression re(QStringLiteral("^[^:/\\\\]{2,}(/[0-9]+)?:"));
    return re.match(path).hasMatch() || path.startsWith(QLatin1String("inet://"));
}

void Database::setForcedWrites(const QString& path, const QString& user, const QString& password,
                               bool on) {
    fb::Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        // Attaches with the force-write tag only to change the file's setting, then detaches at
        // once.
        dpb = makeDpb(st, user, password, false);
        dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
        const QByteArray name = path.toUtf8();
        IAttachment* a = fb::provider()->attachDatabase(&st, name.constData(),
                                                        dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        dpb = nullptr;
        a->detach(&st);
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        fb::rethrow(e);
    }
}

void Database::attach(const QString& path, const QString& user, const QString& password) {
    open(path, user, password, false);
}

void Database::create(const QString& path, const QString& user, const QString& password) {
    open(path, user, password, true);
}

// Attaches to the data file, or creates it first, with the user's parameter
// block; a failure leaves this object detached.
void Database::open(const QString& path, const QString& user, const QString& password, bool create) {
    // Any current attachment is dropped first, so a failed open leaves the object detached rather
    // than on the old file.
    detach();
    fb::Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = makeDpb(st, user, password, create);
        const QByteArray name = path.toUtf8();
        att_ = create ? fb::provider()->createDatabase(&st, name.constData(),
                                                       dpb->getBufferLength(&st), dpb->getBuffer(&st))
                      : fb::provider()->attachDatabase(&st, name.constData(),
                                                       dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        att_ = nullptr;
        fb::rethrow(e);
    }
    // Reached only after a successful attach, so path, remote flag and serial always describe the
    // new attachment.
    path_ = path;
    served_ = isRemotePath(path);
    serial_ = ++lastSerial;
    if (!served_) {
        // The canonical path is the counting key, so different spellings of one local file count
        // together; remote files are not counted, so isSole is false for them.
        fileKey_ = QFileInfo(path).canonicalFilePath();
        countEmbedded(fileKey_, 1);
    }
}

bool Database::isSole() const {
    return soleSpell() != 0;
}

quint64 Database::soleSpell() const {
    if (!att_ || fileKey_.isEmpty())
        return 0;
    std::lock_guard lock(embeddedMutex);
    // With one attachment to the file and 3 opens so far the spell is 3; a second attachment in
    // this process makes it 0 until one of them detaches.
    return embeddedAttachments.value(fileKey_) == 1 ? embeddedOpens.value(fileKey_) : 0;
}

std::shared_ptr<Statement> Database::takeIdle(const QString& sql) {
    // Removes one idle statement of this text and hands it to the caller; nullptr when none is
    // kept.
    const auto it = idle_.find(sql);
    if (it == idle_.end())
        return nullptr;
    std::shared_ptr<Statement> s = it.value();
    idle_.erase(it);
    return s;
}

void Database::giveBack(std::shared_ptr<Statement> statement) {
    // A few of each text: more owners of one statement at once are rare.
    constexpr qsizetype kMostOfOneText = 4;
    // Only prepared statements on a live attachment are kept, and at most four per text; any other
    // is just dropped here.
    if (!att_ || !statement || !statement->isPrepared() ||
        idle_.count(statement->sql()) >= kMostOfOneText)
        return;
    // Closing and clearing parameters means the next taker gets no cursor or parameter values of
    // the previous owner.
    statement->close();
    statement->clearParams();
    idle_.insert(statement->sql(), std::move(statement));
}

void Database::detach() {
    // Idle statements go before the attachment they were prepared on.
    idle_.clear();
    if (!att_)
        return;
    IAttachment* a = att_;
    // State is cleared before the engine call, so a failing detach still leaves this object
    // detached, with the interface released and the error rethrown.
    att_ = nullptr;
    serial_ = 0;
    if (!fileKey_.isEmpty())
        countEmbedded(std::exchange(fileKey_, QString()), -1);
    fb::Status st;
    try {
        a->detach(&st);
    } catch (const FbException& e) {
        a->release();
        fb::rethrow(e);
    }
}

// Rolls back a transaction still active, for instance one left by an exception, and swallows any
// error.
Transaction::~Transaction() {
    try {
        rollback();
    } catch (...) {
    }
}

void Transaction::start(Mode mode, int lockTimeoutSeconds) {
    if (tra_)
        throw DbError(QStringLiteral("A transaction is already active"));
    if (!db_.isAttached())
        throw DbError(QStringLiteral("No data file is open"));
    fb::Status st;
    IXpbBuilder* tpb = nullptr;
    try {
        tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        // Only ReadWrite asks for write access; Snapshot also starts read-only, with one view for
        // the whole transaction instead of read committed with record versions.
        tpb->insertTag(&st, mode == Mode::ReadWrite ? isc_tpb_write : isc_tpb_read);
        if (mode == Mode::Snapshot) {
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        }
        // A positive timeout waits that many seconds for a locked row; zero or negative fails at
        // once on a conflict.
        if (lockTimeoutSeconds > 0) {
            tpb->insertTag(&st, isc_tpb_wait);
            tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeoutSeconds);
        } else {
            tpb->insertTag(&st, isc_tpb_nowait);
        }
        tra_ = db_.handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
    } catch (const FbException& e) {
        if (tpb)
            tpb->dispose();
        tra_ = nullptr;
        fb::rethrow(e);
    }
}

void Transaction::commit() {
    if (!tra_)
        throw DbError(QStringLiteral("No transaction is active"));
    fb::Status st;
    try {
        tra_->commit(&st); // releases the interface on success
        tra_ = nullptr;
    } catch (const FbException& e) {
        fb::rethrow(e); // still active: the caller rolls back
    }
}

void Transaction::rollback() {
    if (!tra_)
        return;
    // As in detach, the handle is cleared first, so after a failed rollback the transaction counts
    // as inactive and its interface is released.
    ITransaction* t = tra_;
    tra_ = nullptr;
    fb::Status st;
    try {
        t->rollback(&st);
    } catch (const FbException& e) {
        t->release();
        fb::rethrow(e);
    }
}

} // namespace db
