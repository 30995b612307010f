#include "core/DocNumbers.h"

#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"
#include "core/dmCommon.h"

#include <algorithm>
#include <cmath>

namespace {

// The counter row, locked for the reservation; every reservation moves its
// Version on, so a numbering window that loaded the row before it cannot
// write an older counter over it.
const char* const kLock = "update DocRef set Version = Version + 1 where Doc = :Doc "
                          "returning Version, LastId, Prefix, FormatStr, Suffix";
// The counter row locked and moved on in one statement.
const char* const kNext = "update DocRef set Version = Version + 1, LastId = LastId + 1 "
                          "where Doc = :Doc returning Version, LastId, Prefix, FormatStr, Suffix";
// The counter row locked to give a number back, as it stands.
const char* const kLockAsIs =
    "update DocRef set Version = Version where Doc = :Doc returning Version, LastId";
const char* const kHolds = "select RefNo, AttachmentId, AttachmentUser from DocRefHold "
                           "where Doc = :Doc order by RefNo";
const char* const kSetLast = "update DocRef set LastId = :LastId where Doc = :Doc";
const char* const kSetBack =
    "update DocRef set LastId = :LastId, Version = :Version where Doc = :Doc";
const char* const kInsertHold = "insert into DocRefHold (Doc, RefNo, AttachmentId, AttachmentUser) "
                                "values (:Doc, :RefNo, current_connection, current_user)";
const char* const kClaim = "update DocRefHold set AttachmentId = current_connection, "
                           "AttachmentUser = current_user where Doc = :Doc and RefNo = :RefNo";
const char* const kDropHold = "delete from DocRefHold where Doc = :Doc and RefNo = :RefNo";
// The save takes its hold; the number returned tells the hold was there.
const char* const kConfirm =
    "delete from DocRefHold where Doc = :Doc and RefNo = :RefNo returning RefNo";
const char* const kFreeHold = "update DocRefHold set AttachmentId = null, AttachmentUser = null "
                              "where Doc = :Doc and RefNo = :RefNo";
const char* const kHoldOf =
    "select AttachmentId from DocRefHold where Doc = :Doc and RefNo = :RefNo";
const char* const kAttachment =
    "select 1 from mon$attachments where mon$attachment_id = :AttachmentId";

const QString kCreateTable =
    QStringLiteral("create table DocRefHold (Doc varchar(30) not null, RefNo integer not null, "
                   "AttachmentId bigint, AttachmentUser varchar(63), "
                   "constraint PK_DocRefHold primary key (Doc, RefNo))");

QString notFound(const QString& doc) {
    return doc + QStringLiteral(" not found in DocRef!");
}

// The counter row as the update that locked it returned it.
struct Counter {
    qint64 version = 0;
    qint64 last = 0;
    QString prefix, picture, suffix;
    QString text(qint64 no) const { return TDocNumbers::Format(no, prefix, picture, suffix); }
};

// Runs one of the updates that lock the counter row, returning it.
Counter lockCounter(db::Statement& update, db::Transaction& tr, const QString& doc) {
    update.setParam(u"Doc", doc);
    update.execute(tr);
    if (update.value(u"Version").isNull())
        throw Exception(notFound(doc));
    return {update.value(u"Version").toLongLong(), update.value(u"LastId").toLongLong(),
            update.value(u"Prefix").toString(), update.value(u"FormatStr").toString(),
            update.value(u"Suffix").toString()};
}

} // namespace

TDocNumbers::TDocNumbers(db::Database& db, int lockWaitMs) : LockWaitMs(lockWaitMs), db_(db) {}

TDocNumbers::~TDocNumbers() {
    Ahead(0);
}

QString TDocNumbers::Format(qint64 no, const QString& prefix, const QString& picture,
                            const QString& suffix) {
    if (picture.isEmpty())
        return prefix + QString::number(no) + suffix;
    int zeros = 0;
    bool grouping = false;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'0' || c == u'#' || c == u',') {
            if (first < 0)
                first = i;
            last = i;
            zeros += c == u'0';
            grouping |= c == u',';
        }
    }
    if (first < 0)
        return prefix + picture + suffix;
    QString digits = QString::number(std::llabs(no));
    if (digits.size() < zeros)
        digits = QString(zeros - digits.size(), u'0') + digits;
    if (grouping)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u',');
    if (no < 0)
        digits.prepend(u'-');
    return prefix + picture.left(first) + digits + picture.mid(last + 1) + suffix;
}

void TDocNumbers::UpgradeDataFile(db::Database& db) {
    try {
        db::Transaction tr(db);
        tr.start(db::Transaction::Mode::ReadOnly);
        const bool present =
            !db::selectRows(db, tr,
                            QStringLiteral("select 1 from rdb$relations "
                                           "where rdb$relation_name = 'DOCREFHOLD'"))
                 .isEmpty();
        tr.commit();
        if (!present)
            db::RunInTransaction(db, [&](db::Transaction& t) { db::exec(db, t, kCreateTable); });
    } catch (const db::DbError&) {
        // A user without the right to change the layout still opens the file;
        // numbering then says what is missing.
    }
}

void TDocNumbers::ForgetGivenBack(db::Database& db, db::Transaction& tr, const QString& doc) {
    db::exec(db, tr,
             QStringLiteral("delete from DocRefHold where Doc = :Doc and AttachmentId is null"),
             {{QStringLiteral("Doc"), doc}});
}

db::Statement& TDocNumbers::statement(std::unique_ptr<db::Statement>& s, const char* sql) {
    if (!s)
        s = std::make_unique<db::Statement>(db_, QString::fromLatin1(sql));
    return *s;
}

// Who this attachment is, and whether it may see other users' attachments:
// the monitoring tables show an ordinary user only his own.
void TDocNumbers::identify() {
    if (me_ != 0)
        return;
    db::Transaction tr(db_);
    tr.start(db::Transaction::Mode::ReadOnly);
    const auto rows = db::selectRows(
        db_, tr,
        QStringLiteral("select current_connection as Me, current_user as UserName, "
                       "current_role as RoleName, (select rdb$owner_name from rdb$relations "
                       "where rdb$relation_name = 'RDB$DATABASE') as OwnerName "
                       "from rdb$database"));
    tr.commit();
    const db::Row& r = rows.first();
    user_ = r.value(u"UserName").toString().trimmed();
    seesAll_ = user_ == QLatin1String("SYSDBA") ||
               r.value(u"RoleName").toString().trimmed() == QLatin1String("RDB$ADMIN") ||
               user_ == r.value(u"OwnerName").toString().trimmed();
    me_ = r.value(u"Me").toLongLong();
}

bool TDocNumbers::inFlight(const QString& doc, qint64 no) const {
    auto same = [&](const Reservation& r) { return r.no == no && r.doc == doc; };
    if (std::any_of(inFlight_.begin(), inFlight_.end(), same))
        return true;
    const auto pool = ahead_.find(doc);
    return pool != ahead_.end() && std::any_of(pool->second.begin(), pool->second.end(), same);
}

// A hold is free when it was given back, or is this attachment's own and in
// no open save; another attachment's only when that attachment is gone.
bool TDocNumbers::takeable(const Hold& h, const QString& doc, db::Transaction& tr) {
    if (inFlight(doc, h.no))
        return false;
    if (h.attachment.isNull() || h.attachment.toLongLong() == me_)
        return true;
    if (!seesAll_ && h.user != user_)
        return false; // its attachment may merely be hidden from us
    db::Statement& alive = statement(attachments_, kAttachment);
    alive.setParam(u"AttachmentId", h.attachment);
    alive.open(tr);
    const bool found = alive.fetch();
    alive.close();
    return !found;
}

// Takes the next `count` numbers of `doc` in `tr`, lowest first. Numbers
// given back, or left by an attachment that is gone, come first; then the
// counter moves on. Held for saves of their own (`inSave` false), the
// numbers get holds of this attachment; one drawn in the save's transaction
// needs none: the save's rollback sets everything back.
std::vector<TDocNumbers::Reservation> TDocNumbers::reserveIn(db::Transaction& tr,
                                                             const QString& doc,
                                                             const InUse& inUse, bool inSave,
                                                             int count) {
    std::vector<Hold> holds;
    auto readHolds = [&] {
        db::Statement& list = statement(holds_, kHolds);
        list.setParam(u"Doc", doc);
        list.open(tr);
        while (list.fetch())
            holds.push_back(
                {list.value(0).toLongLong(), list.value(1), list.value(2).toString().trimmed()});
        list.close();
    };
    // In the save, nobody else changes the holds: with none, the counter
    // moves on in the statement that locks it. While the file stays ours
    // alone, only this object writes holds, so a kind found without any is
    // not looked at again until it writes one.
    if (inSave) {
        const quint64 spell = db_.soleSpell();
        if (spell != holdsSpell_) {
            noHolds_.clear();
            holdsSpell_ = spell;
        }
        if (spell == 0 || !noHolds_.count(doc))
            readHolds();
        if (holds.empty()) {
            if (spell != 0)
                noHolds_.insert(doc);
            return {drawNext(tr, doc, inUse)};
        }
    }
    const Counter counter = lockCounter(statement(lock_, kLock), tr, doc);
    const qint64 last = counter.last;
    Reservation proto;
    proto.doc = doc;
    proto.inSave = inSave;
    proto.versionAfter = counter.version;
    if (!inSave) {
        readHolds();
        noHolds_.clear(); // holds are claimed or written below
    }

    db::Statement& drop = statement(dropHold_, kDropHold);
    auto dropHold = [&](qint64 no) {
        drop.setParam(u"Doc", doc);
        drop.setParam(u"RefNo", no);
        drop.execute(tr);
    };
    std::vector<Reservation> taken;
    auto take = [&](qint64 no, const QString& text, bool fromCounter) {
        Reservation r = proto;
        r.no = no;
        r.text = text;
        r.fromCounter = fromCounter;
        taken.push_back(r);
    };
    std::vector<qint64> held; // holds that stay (live reservations)
    for (const Hold& h : holds) {
        if (int(taken.size()) == count || !takeable(h, doc, tr)) {
            held.push_back(h.no);
            continue;
        }
        if (h.no > last) { // the counter was set back below it: it comes again
            dropHold(h.no);
            continue;
        }
        const QString text = counter.text(h.no);
        if (inUse && inUse(text)) {
            dropHold(h.no);
            continue;
        }
        if (inSave) {
            dropHold(h.no); // the save's commit takes it for good
        } else {
            db::Statement& claim = statement(claim_, kClaim);
            claim.setParam(u"Doc", doc);
            claim.setParam(u"RefNo", h.no);
            if (claim.execute(tr) != 1)
                throw Exception(QStringLiteral("Error in DocRef!"));
        }
        take(h.no, text, false);
    }
    if (int(taken.size()) < count) {
        // The counter moves on, past numbers still held (the counter was set
        // back under them) and numbers in use.
        qint64 no = last;
        while (int(taken.size()) < count) {
            ++no;
            if (std::find(held.begin(), held.end(), no) != held.end())
                continue;
            const QString text = counter.text(no);
            if (inUse && inUse(text))
                continue;
            take(no, text, true);
            if (!inSave) {
                db::Statement& insert = statement(insertHold_, kInsertHold);
                insert.setParam(u"Doc", doc);
                insert.setParam(u"RefNo", no);
                insert.execute(tr);
            }
        }
        db::Statement& setLast = statement(setLast_, kSetLast);
        setLast.setParam(u"Doc", doc);
        setLast.setParam(u"LastId", no);
        setLast.execute(tr);
    }
    return taken;
}

TDocNumbers::Reservation TDocNumbers::Reserve(const QString& doc, db::Transaction& save,
                                              const InUse& inUse) {
    identify();
    // With no one else able to write the file, holding the counter row until
    // the save ends keeps nobody waiting: the number is drawn in the save.
    // So is every later number of a kind whose counter the save holds
    // already; a transaction of its own would wait on it.
    if (db_.isSole() || counterInSave(doc)) {
        Reservation r = reserveIn(save, doc, inUse, true, 1).front();
        inFlight_.push_back(r);
        return r;
    }
    // A batch of saves takes its numbers a few at a time; one save takes one.
    std::deque<Reservation>& pool = ahead_[doc];
    const bool fresh = pool.empty();
    if (fresh) {
        const int wanted = std::clamp(aheadSaves_ - aheadUsed_[doc], 1, kAheadBlock);
        RetryWhileLocked(
            [&] {
                db::Transaction tr(db_);
                tr.start(db::Transaction::Mode::ReadWrite,
                         Settings::lockWaitSeconds(LockWaitMs));
                auto taken = reserveIn(tr, doc, inUse, false, wanted);
                tr.commit();
                // A block's numbers are not the counter's last move each:
                // giving one back never restores the counter row's Version.
                if (taken.size() > 1)
                    for (Reservation& t : taken)
                        t.versionAfter = 0;
                pool.insert(pool.end(), taken.begin(), taken.end());
            },
            LockWaitMs);
    }
    Reservation r = pool.front();
    pool.pop_front();
    ++aheadUsed_[doc];
    inFlight_.push_back(r);
    // The save's transaction takes the hold: its commit removes it.
    try {
        // A number held ahead may have been typed on a document since.
        if (!fresh && inUse && inUse(r.text)) {
            GiveBack(r); // the next reservation passes over it
            return Reserve(doc, save, inUse);
        }
        db::Statement& confirm = statement(confirm_, kConfirm);
        confirm.setParam(u"Doc", doc);
        confirm.setParam(u"RefNo", r.no);
        confirm.execute(save);
        if (confirm.value(0).isNull())
            throw Exception(QStringLiteral("Error in DocRef!"));
    } catch (...) {
        GiveBack(r);
        throw;
    }
    return r;
}

void TDocNumbers::Ahead(int saves) {
    aheadSaves_ = std::max(0, saves);
    aheadUsed_.clear();
    if (aheadSaves_ > 0)
        return;
    // The numbers held and not used go back, the highest first, so that the
    // counter steps back over those at its end.
    for (auto& [doc, pool] : std::exchange(ahead_, {}))
        for (auto r = pool.rbegin(); r != pool.rend(); ++r)
            GiveBack(*r);
}

// The counter's next number, drawn in the save; passed over while in use.
TDocNumbers::Reservation TDocNumbers::drawNext(db::Transaction& tr, const QString& doc,
                                               const InUse& inUse) {
    const Counter counter = lockCounter(statement(next_, kNext), tr, doc);
    Reservation r;
    r.doc = doc;
    r.inSave = true;
    r.fromCounter = true;
    r.versionAfter = counter.version;
    const qint64 drawn = counter.last;
    r.no = drawn;
    r.text = counter.text(r.no);
    while (inUse && inUse(r.text))
        r.text = counter.text(++r.no);
    if (r.no != drawn) {
        db::Statement& setLast = statement(setLast_, kSetLast);
        setLast.setParam(u"Doc", doc);
        setLast.setParam(u"LastId", r.no);
        setLast.execute(tr);
    }
    return r;
}

bool TDocNumbers::counterInSave(const QString& doc) const {
    return std::any_of(inFlight_.begin(), inFlight_.end(),
                       [&](const Reservation& r) { return r.inSave && r.doc == doc; });
}

void TDocNumbers::Confirmed(const Reservation& r) {
    Forget(r);
}

void TDocNumbers::Forget(const Reservation& r) {
    const auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const Reservation& x) {
        return x.no == r.no && x.doc == r.doc;
    });
    if (it != inFlight_.end())
        inFlight_.erase(it);
}

void TDocNumbers::GiveBack(const Reservation& r) {
    Forget(r);
    if (r.inSave)
        return; // the rollback set the counter and the holds back
    try {
        RetryWhileLocked([&] { giveBackOnce(r); }, LockWaitMs);
    } catch (const std::exception&) {
        // Left held by this attachment: taken again by its next reservation,
        // or by another workstation's once this one is gone.
    }
}

// The last number of the counter goes back to the counter: exactly as the
// row was when nothing touched it since the reservation, else with a new
// Version. Any other number is left free for the next reservation.
void TDocNumbers::giveBackOnce(const Reservation& r) {
    db::Transaction tr(db_);
    tr.start(db::Transaction::Mode::ReadWrite, Settings::lockWaitSeconds(LockWaitMs));
    db::Statement& lock = statement(lockAsIs_, kLockAsIs);
    lock.setParam(u"Doc", r.doc);
    if (lock.execute(tr) != 1)
        return;
    const db::Row counter(lock);
    const qint64 version = counter.value(u"Version").toLongLong();
    const qint64 last = counter.value(u"LastId").toLongLong();

    db::Statement& holdOf = statement(holdOf_, kHoldOf);
    holdOf.setParam(u"Doc", r.doc);
    holdOf.setParam(u"RefNo", r.no);
    holdOf.open(tr);
    const bool ours = holdOf.fetch() && holdOf.value(0).toLongLong() == me_;
    holdOf.close();
    if (!ours) // confirmed after all, or already taken over
        return;
    if (r.no >= last) {
        db::Statement& drop = statement(dropHold_, kDropHold);
        drop.setParam(u"Doc", r.doc);
        drop.setParam(u"RefNo", r.no);
        drop.execute(tr);
        if (r.no == last) {
            const bool untouched = r.fromCounter && version == r.versionAfter;
            db::Statement& setBack = statement(setBack_, kSetBack);
            setBack.setParam(u"Doc", r.doc);
            setBack.setParam(u"LastId", last - 1);
            setBack.setParam(u"Version", untouched ? version - 1 : version + 1);
            setBack.execute(tr);
        }
    } else {
        noHolds_.clear();
        db::Statement& free = statement(freeHold_, kFreeHold);
        free.setParam(u"Doc", r.doc);
        free.setParam(u"RefNo", r.no);
        free.execute(tr);
    }
    tr.commit();
}
