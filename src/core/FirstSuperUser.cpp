/*
 * Adds the first super user to a data file. The id and password are each checked against
 * TdmUser::kMaxPasswordLength, a new Id is drawn from the User_ sequence, and an active super user
 * row is inserted with the password hashed. One overload works inside the caller's transaction;
 * the other attaches to a named file, runs it in a transaction of its own and detaches.
 */
#include "core/FirstSuperUser.h"

#include "core/Exceptions.h"
#include "core/IdSequences.h"
#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmUser.h"

void CreateFirstSuperUser(db::Database& db, db::Transaction& tr, const QString& userId,
                          const QString& password) {
    // The trimmed test rejects blank ids such as "   ", but the length test counts the untrimmed
    // id.
    if (userId.trimmed().isEmpty() || userId.size() > TdmUser::kMaxPasswordLength)
        throw Exception(QStringLiteral("User Id not valid!"));
    if (password.isEmpty() || password.size() > TdmUser::kMaxPasswordLength)
        throw Exception(QStringLiteral("Password not valid!"));

    // Next may commit the sequence's creation in a transaction of its own, apart from tr.
    const int id = TIdSequences(db).Next(QStringLiteral("User_"), tr);

    // The display Name starts as the user id, and Version starts at 1.
    db::exec(db, tr,
             QStringLiteral("insert into User_ (Id, Version, UserId, Name, Password_, IsSuper, "
                            "IsActive) values (:Id, 1, :UserId, :Name, :Password_, 'T', 'T')"),
             {{QStringLiteral("Id"), id},
              {QStringLiteral("UserId"), userId},
              {QStringLiteral("Name"), userId},
              {QStringLiteral("Password_"), PasswordHash::hash(password)}});
}

void CreateFirstSuperUser(const QString& dataFile, const QString& userId, const QString& password) {
    db::Database db;
    db.attach(dataFile, Settings::databaseUser(), Settings::databasePassword());
    {
        db::Transaction tr(db);
        tr.start();
        CreateFirstSuperUser(db, tr, userId, password); // rolled back by ~Transaction on failure
        tr.commit();
    }
    db.detach();
}
