#pragma once

#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace db {
class Database;
class Statement;
class Transaction;
} // namespace db

// Document numbers: one gapless counter per kind of document (its DocRef
// row), handed out without holding that row for the length of a save, so
// workstations numbering the same kind never wait on each other's saves.
//
// A number is reserved in a short transaction of its own, which alone locks
// the counter row: it writes a DocRefHold row (kind, number, the reserving
// attachment and its database user) and commits. The save's transaction
// then deletes that row and inserts every row that carries the number with
// it. Its commit confirms the number together with those rows; a rollback
// brings the hold back and the number is given back at once: the counter is
// set back when the number was its last, else the hold is left free. A free
// number is handed out before the counter moves on.
//
// A program that dies (or loses its connection) holding a reservation
// leaves its hold behind, owned by an attachment that no longer exists. The
// engine has rolled that attachment's transactions back by then, so the
// number is in no committed row; the next reservation of the kind takes the
// hold over like a free one. The holds of attachments that still exist
// (MON$ATTACHMENTS) are never taken, and neither are those of another
// database user when this one may not see that user's attachments.
//
// A batch of saves (an import) reserves its numbers a block at a time: one
// short transaction holds the next few, and each save confirms one of them
// as above. The batch's numbers run consecutively; another workstation's
// saves meanwhile take the numbers after the block. The numbers the batch
// did not use go back when it ends (or its attachment, when it dies).
//
// While no one else can write the data file (an embedded file, opened by
// this process alone: Database::isSole), nobody can wait on the counter row,
// and the number is drawn in the save's transaction itself: no hold, no
// transaction of its own. Its rollback, or the end of a process that dies,
// sets the counter and any given-back number taken back with the rows.
class TDocNumbers {
public:
    struct Reservation {
        QString doc;
        qint64 no = 0;
        QString text;             // prefix, the number in its picture, suffix
        bool fromCounter = false; // the counter moved on for it
        qint64 versionAfter = 0;  // the counter row's Version the reservation left
        bool inSave = false;      // drawn in the save's transaction, without a hold
    };
    // True when a document already carries this reference (one typed by a
    // user, or numbers issued again after the counter was set back): such a
    // number is passed over.
    using InUse = std::function<bool(const QString& ref)>;

    TDocNumbers(db::Database& db, int lockWaitMs);
    // How long (ms) a reservation waits for the counter row another holds.
    int LockWaitMs;
    ~TDocNumbers();
    TDocNumbers(const TDocNumbers&) = delete;
    TDocNumbers& operator=(const TDocNumbers&) = delete;

    // Reserves the next number of `doc` and takes its hold into `save`, the
    // save's transaction. "<doc> not found in DocRef!" for an unknown kind;
    // "Record is locked by another user!" when the counter row stays held
    // (by another reservation) longer than the lock wait.
    Reservation Reserve(const QString& doc, db::Transaction& save, const InUse& inUse = {});
    // The save's transaction committed: the number is used.
    void Confirmed(const Reservation& r);
    // The save's transaction was rolled back: the number goes back. Does
    // nothing when the hold is gone (the commit went through after all).
    // Failures are swallowed: a hold left behind is taken over later.
    void GiveBack(const Reservation& r);
    // A batch of up to `saves` saves is coming (an import), each numbering a
    // kind at most once: numbers held for saves of their own are then
    // reserved a block at a time, one transaction for several saves. 0 ends
    // the batch and gives back the numbers held and not used.
    void Ahead(int saves);
    // Forgets a reservation whose hold came back in a transaction that is
    // still open (rolled back to a savepoint): this attachment takes it
    // again before anything else.
    void Forget(const Reservation& r);

    // Prefix + the number in its picture ("00000" turns 42 into 00042;
    // '#' is a digit shown when significant, ',' groups thousands) + suffix.
    static QString Format(qint64 no, const QString& prefix, const QString& picture,
                          const QString& suffix);

    // Numbers of `doc` given back and not yet handed out again are dropped
    // (the counter was set by hand), inside the caller's transaction.
    static void ForgetGivenBack(db::Database& db, db::Transaction& tr, const QString& doc);

    // Adds the hold table to a data file made before it.
    static void UpgradeDataFile(db::Database& db);

private:
    struct Hold {
        qint64 no;
        QVariant attachment;
        QString user;
    };
    std::vector<Reservation> reserveIn(db::Transaction& tr, const QString& doc,
                                       const InUse& inUse, bool inSave, int count);
    Reservation drawNext(db::Transaction& tr, const QString& doc, const InUse& inUse);
    bool counterInSave(const QString& doc) const;
    bool takeable(const Hold& h, const QString& doc, db::Transaction& tr);
    void giveBackOnce(const Reservation& r);
    bool inFlight(const QString& doc, qint64 no) const;
    void identify();
    db::Statement& statement(std::unique_ptr<db::Statement>& s, const char* sql);

    db::Database& db_;
    qint64 me_ = 0;        // CURRENT_CONNECTION
    QString user_;         // CURRENT_USER
    bool seesAll_ = false; // may see every user's attachments
    std::vector<Reservation> inFlight_;
    // A batch's numbers held ahead, per kind, lowest first.
    static constexpr int kAheadBlock = 16;
    int aheadSaves_ = 0;
    std::map<QString, int> aheadUsed_;
    std::map<QString, std::deque<Reservation>> ahead_;
    // The kinds known to have no holds, while the file is ours alone
    // (Database::soleSpell, as of holdsSpell_).
    std::set<QString> noHolds_;
    quint64 holdsSpell_ = 0;
    std::unique_ptr<db::Statement> lock_, next_, lockAsIs_, holds_, setLast_, setBack_, insertHold_,
        claim_, dropHold_, freeHold_, confirm_, holdOf_, attachments_;
};
