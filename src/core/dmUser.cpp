/*
 * Signs a user in and keeps the user's rights and presence. ValidateLogin checks the password and
 * the active flag, then loads the user's direct and group rights in one read-only transaction.
 * Login then writes a LoginInfo presence row for this address and user, and starts a timer that
 * refreshes that row's alive time. Stale rows from other workstations are removed at each sign-in.
 * Logout deletes the row. CheckRight answers from the rights held in memory, and ChangePassword
 * updates the stored hash under a version check. Each database step runs in a transaction of its
 * own, separate from the application's save transaction.
 */
#include "core/dmUser.h"

#include "core/Exceptions.h"
#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/dmCommon.h"

#include <QtGlobal>

namespace {

// Presence rows not refreshed for this long belong to workstations that
// stopped without signing out.
constexpr qint64 kDeadAfterSeconds = 3600;

// A transaction of the user module's own, rolled back unless committed.
class OwnTransaction {
public:
    OwnTransaction(db::Database& db, db::Transaction::Mode mode) : tr_(db) {
        // The lock wait given to the server is derived from the same lock-attempts setting that
        // RetryWhileLocked uses on the client side.
        tr_.start(mode, Settings::lockWaitSeconds(Settings::lockAttempts()));
    }
    db::Transaction& operator*() { return tr_; }
    void commit() { tr_.commit(); }

private:
    db::Transaction tr_;
};

void execRetrying(db::Database& db, db::Transaction& tr, const QString& sql,
                  const QVariantMap& params) {
    // The retry window in milliseconds is the lock-attempts setting itself.
    RetryWhileLocked([&] { db::exec(db, tr, sql, params); }, Settings::lockAttempts());
}

} // namespace

TdmUser::TdmUser(db::Database& db, QString ipAddress)
    : db_(db), ipAddress_(std::move(ipAddress)),
      aliveUpdate_(db, QStringLiteral("update LoginInfo set AliveUpdateTime = :AliveUpdateTime "
                                      "where IPAddress = :IPAddress and UserId = :UserId")) {
    // The update statement is built once in the initializer and reused on every tick with new
    // parameters.
    aliveTimer_.setInterval(kAliveInterval);
    QObject::connect(&aliveTimer_, &QTimer::timeout, [this] {
        // A missed refresh is harmless: the next tick tries again, and the
        // row only counts as dead after an hour.
        try {
            UpdateAlive();
        } catch (const std::exception& e) {
            qWarning("Presence update failed: %s", e.what());
        }
    });
}

TdmUser::~TdmUser() = default;

QString TdmUser::readUser(db::Transaction& tr, const QString& userId) {
    const auto rows =
        db::selectRows(db_, tr, QStringLiteral("Select * from User_ Where UserId = :UserId"),
                       {{QStringLiteral("UserId"), userId}});
    // Zero rows or several rows both count as an unknown user id.
    if (rows.size() != 1)
        throw Exception(QStringLiteral("User Id not valid!"));
    const db::Row& r = rows.first();
    key_ = r.value(u"Id").toInt();
    userId_ = r.value(u"UserId").toString();
    name_ = r.value(u"Name").toString();
    // Only "T" makes a super user, while any value other than "F", null included, leaves the user
    // active.
    isSuper_ = r.value(u"IsSuper").toString() == u"T";
    isActive_ = r.value(u"IsActive").toString() != u"F";
    // The stored hash goes back to the caller, and only ValidateLogin compares it; Load ignores
    // it.
    return r.value(u"Password_").toString();
}

void TdmUser::readRights(db::Transaction& tr) {
    const QVariantMap user{{QStringLiteral("MasterId"), key_}};

    accessItems_.clear();
    // Items with a null ClassName are skipped, and CheckRight treats an item name it cannot find
    // as unrestricted.
    for (const db::Row& r :
         db::selectRows(db_, tr, QStringLiteral("select Id, ClassName from AccessItem")))
        if (!r.value(u"ClassName").isNull())
            accessItems_.insert(r.value(u"ClassName").toString(), r.value(u"Id").toInt());

    userRights_.clear();
    for (const db::Row& r : db::selectRows(
             db_, tr, QStringLiteral("Select * from UserRightAssc Where MasterId = :MasterId"),
             user))
        userRights_.emplace(r.value(u"AccessItemId").toInt(), r.value(u"AccessRightId").toInt());

    groups_.clear();
    for (const db::Row& r : db::selectRows(
             db_, tr, QStringLiteral("Select * from UserGroupAssc where MasterId = :MasterId"),
             user))
        groups_.append(r.value(u"GroupId").toInt());

    // Only the rights of the user's own groups are ever asked about.
    groupRights_.clear();
    for (const db::Row& r : db::selectRows(
             db_, tr,
             QStringLiteral("select MasterId, AccessItemId, AccessRightId from UserGroupRightAssc "
                            "where MasterId in (select GroupId from UserGroupAssc where MasterId = "
                            ":MasterId)"),
             user))
        groupRights_[r.value(u"MasterId").toInt()].emplace(r.value(u"AccessItemId").toInt(),
                                                           r.value(u"AccessRightId").toInt());
}

void TdmUser::ValidateLogin(const QString& userId, const QString& password, const QDateTime& now) {
    OwnTransaction tr(db_, db::Transaction::Mode::ReadOnly);
    const QString stored = readUser(*tr, userId);
    // A user who was never given a password signs in with an empty one.
    const bool matches =
        stored.isEmpty() ? password.isEmpty() : PasswordHash::verify(stored, password);
    if (!matches)
        throw Exception(QStringLiteral("Password not valid!"));
    // The password is checked before the active flag, so an inactive user gets "Login not
    // allowed!" only after giving the right password.
    if (!isActive_)
        throw Exception(QStringLiteral("Login not allowed!"));
    loginTime_ = now;
    // Rights are read in the same read-only transaction as the user row, so both reflect one
    // snapshot of the database.
    readRights(*tr);
    tr.commit();
}

void TdmUser::Load(const QString& userId) {
    OwnTransaction tr(db_, db::Transaction::Mode::ReadOnly);
    // Loads the user and rights with no password check and no presence row.
    readUser(*tr, userId);
    readRights(*tr);
    tr.commit();
}

void TdmUser::Login(const QString& userId, const QString& password, const QString& previousUserId) {
    const QDateTime now = QDateTime::currentDateTime();
    // A failed validation throws before anything is written, and the timer is then never started.
    ValidateLogin(userId, password, now);
    writePresence(previousUserId, now);
    present_ = true;
    aliveTimer_.start();
}

void TdmUser::writePresence(const QString& previousUserId, const QDateTime& now) {
    OwnTransaction tr(db_, db::Transaction::Mode::ReadWrite);
    // Two workstations signing in at once may both remove the same dead rows.
    execRetrying(db_, *tr,
                 QStringLiteral("delete from LoginInfo where AliveUpdateTime < :cutOffTime"),
                 {{QStringLiteral("cutOffTime"), now.addSecs(-kDeadAfterSeconds)}});
    const QString removeOwn =
        QStringLiteral("Delete from LoginInfo where IPAddress = :IPAddress and UserId = :UserId");
    execRetrying(db_, *tr, removeOwn,
                 {{QStringLiteral("IPAddress"), ipAddress_}, {QStringLiteral("UserId"), userId_}});
    // When the workstation switches users, the previous user's row at this address goes too, so
    // one address keeps just the current user's row.
    if (!previousUserId.isEmpty() && previousUserId != userId_)
        execRetrying(db_, *tr, removeOwn,
                     {{QStringLiteral("IPAddress"), ipAddress_},
                      {QStringLiteral("UserId"), previousUserId}});
    const qint64 added = db::exec(
        db_, *tr,
        QStringLiteral("insert into LoginInfo (IPAddress, UserId, LoginTime, AliveUpdateTime) "
                       "values (:IPAddress, :UserId, :LoginTime, :AliveUpdateTime)"),
        {{QStringLiteral("IPAddress"), ipAddress_},
         {QStringLiteral("UserId"), userId_},
         {QStringLiteral("LoginTime"), now},
         {QStringLiteral("AliveUpdateTime"), now}});
    // If the insert or any earlier step throws, the transaction is never committed, and every
    // delete in it is undone.
    if (added != 1)
        throw Exception(QStringLiteral("Error in adding login data"));
    tr.commit();
}

void TdmUser::Logout() {
    // The timer stops even when no presence row was written.
    aliveTimer_.stop();
    if (!present_)
        return;
    OwnTransaction tr(db_, db::Transaction::Mode::ReadWrite);
    execRetrying(
        db_, *tr,
        QStringLiteral("Delete from LoginInfo where IPAddress = :IPAddress and UserId = :UserId"),
        {{QStringLiteral("IPAddress"), ipAddress_}, {QStringLiteral("UserId"), userId_}});
    tr.commit();
    present_ = false;
}

void TdmUser::UpdateAlive() {
    if (!present_)
        return;
    OwnTransaction tr(db_, db::Transaction::Mode::ReadWrite);
    aliveUpdate_.setParam(u"AliveUpdateTime", QDateTime::currentDateTime());
    aliveUpdate_.setParam(u"IPAddress", ipAddress_);
    aliveUpdate_.setParam(u"UserId", userId_);
    RetryWhileLocked([&] { aliveUpdate_.execute(*tr); }, Settings::lockAttempts());
    tr.commit();
}

bool TdmUser::CheckRight(const QString& itemName, int right) const {
    const auto item = accessItems_.constFind(itemName);
    // Item names not found in AccessItem are always allowed, even for an inactive user.
    if (item == accessItems_.cend())
        return true;
    if (!isActive_)
        return false;
    if (isSuper_)
        return true;
    const ItemRight wanted{item.value(), right};
    // Direct user rights are checked first, then those of each group the user belongs to; any
    // single match grants the right.
    if (userRights_.count(wanted))
        return true;
    for (int group : groups_) {
        const auto rights = groupRights_.constFind(group);
        if (rights != groupRights_.cend() && rights->count(wanted))
            return true;
    }
    return false;
}

void TdmUser::ChangePassword(const QString& oldPassword, const QString& newPassword,
                             const QString& verifyPassword) {
    if (newPassword != verifyPassword)
        throw Exception(QStringLiteral("New and Verify Passwords not equal!"));
    // Allowed lengths run from 1 to kMaxPasswordLength characters, so an empty new password is
    // refused here.
    if (newPassword.isEmpty() || newPassword.size() > kMaxPasswordLength)
        throw Exception(
            QStringLiteral("A password has 1 to %1 characters!").arg(kMaxPasswordLength));

    OwnTransaction tr(db_, db::Transaction::Mode::ReadWrite);
    const auto rows = db::selectRows(
        db_, *tr, QStringLiteral("select Version, Password_ from User_ where Id = :Id"),
        {{QStringLiteral("Id"), key_}});
    if (rows.size() != 1)
        throw ERecordNotFound();
    const QString stored = rows.first().value(u"Password_").toString();
    const bool matches =
        stored.isEmpty() ? oldPassword.isEmpty() : PasswordHash::verify(stored, oldPassword);
    if (!matches)
        throw Exception(QStringLiteral("Old Password invalid!"));

    qint64 changed = 0;
    // The update matches only the Version read above. A lock conflict is swallowed, which leaves
    // changed at 0, and so it is reported as "changed by another" rather than as a database error.
    try {
        changed = db::exec(
            db_, *tr,
            QStringLiteral("update User_ set Password_ = :Password_, Version = Version + 1 "
                           "where Id = :OLD_Id and Version = :OLD_Version"),
            {{QStringLiteral("Password_"), PasswordHash::hash(newPassword)},
             {QStringLiteral("OLD_Id"), key_},
             {QStringLiteral("OLD_Version"), rows.first().value(u"Version")}});
    } catch (const db::DbError& e) {
        if (!e.isLockConflict())
            throw;
    }
    if (changed != 1)
        throw Exception(Msg::ChangedByAnother);
    tr.commit();
}
