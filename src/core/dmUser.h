#pragma once

#include "core/db/Statement.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QVector>

#include <set>
#include <utility>

namespace db {
class Database;
class Transaction;
} // namespace db

// The signed-in user: who he is, his rights and his presence row in
// LoginInfo. One instance per sign-in; the data module keeps the current one
// and frees it at logout. Everything CheckRight needs is read once at login,
// so asking for a right runs no SQL.
//
// Presence rows and password changes are written in transactions of their
// own, committed at once, so they never mix with a document being saved.
class TdmUser {
public:
    // How often the presence row is refreshed while the user works.
    static constexpr int kAliveInterval = 300000; // ms
    // Longest password a user can choose.
    static constexpr int kMaxPasswordLength = 15;

    // ipAddress names this workstation in LoginInfo.
    TdmUser(db::Database& db, QString ipAddress);
    ~TdmUser();
    TdmUser(const TdmUser&) = delete;
    TdmUser& operator=(const TdmUser&) = delete;

    // Reads the user by user id, checks the password against the stored hash
    // and the active flag, remembers `now` as the sign-in time and reads the
    // rights. "User Id not valid!", "Password not valid!", "Login not allowed!".
    void ValidateLogin(const QString& userId, const QString& password, const QDateTime& now);

    // ValidateLogin, then in one transaction: removes presence rows not
    // refreshed for an hour, this workstation's rows of this user and of
    // previousUserId (the user being replaced, empty when none), and inserts
    // this user's row. Then starts the alive timer. On failure nothing is
    // written and the timer stays off.
    void Login(const QString& userId, const QString& password, const QString& previousUserId = {});
    // Stops the alive timer and deletes this workstation's presence row.
    void Logout();
    // Refreshes the presence row; the alive timer calls it.
    void UpdateAlive();
    QTimer& AliveTimer() { return aliveTimer_; }

    // Reads a user and his rights without a password and without signing
    // him in (no presence row): for looking at what a user may do.
    void Load(const QString& userId);

    // May the user exercise right (1 view ... 6 change protected data) on the
    // item? Items without an AccessItem row are open to everybody; otherwise
    // an inactive user is refused, a super user allowed, and a right held
    // directly or through any of his groups allowed.
    bool CheckRight(const QString& itemName, int right) const;

    // Verifies the old password against the stored hash and stores the hash
    // of the new one (1 to 15 characters) with a version bump.
    void ChangePassword(const QString& oldPassword, const QString& newPassword,
                        const QString& verifyPassword);

    int Key() const { return key_; }
    QString UserId() const { return userId_; }
    QString Name() const { return name_; }
    bool IsSuper() const { return isSuper_; }
    bool IsActive() const { return isActive_; }
    QDateTime LoginTime() const { return loginTime_; }

private:
    // Reads the User_ row; returns its password hash, which is not kept.
    QString readUser(db::Transaction& tr, const QString& userId);
    void readRights(db::Transaction& tr);
    void writePresence(const QString& previousUserId, const QDateTime& now);

    using ItemRight = std::pair<int, int>; // AccessItem Id, right number

    db::Database& db_;
    QString ipAddress_;
    QTimer aliveTimer_;
    db::Statement aliveUpdate_;

    int key_ = 0;
    QString userId_, name_;
    bool isSuper_ = false;
    bool isActive_ = false;
    QDateTime loginTime_;
    bool present_ = false; // a presence row was written by Login

    QHash<QString, int> accessItems_;             // ClassName -> Id
    std::set<ItemRight> userRights_;              // granted to the user
    QVector<int> groups_;                         // the user's groups
    QHash<int, std::set<ItemRight>> groupRights_; // granted to each group
};
