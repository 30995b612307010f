#include "core/FirstSuperUser.h"

#include "core/Exceptions.h"
#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmUser.h"

void CreateFirstSuperUser(db::Database& db, db::Transaction& tr, const QString& userId,
                          const QString& password) {
    if (userId.trimmed().isEmpty() || userId.size() > TdmUser::kMaxPasswordLength)
        throw Exception(QStringLiteral("User Id not valid!"));
    if (password.isEmpty() || password.size() > TdmUser::kMaxPasswordLength)
        throw Exception(QStringLiteral("Password not valid!"));

    // A fresh file has nobody else drawing ids, so the counter is read right
    // after it is raised, in the same transaction.
    const QVariantMap counter{{QStringLiteral("Name"), QStringLiteral("User_")}};
    if (db::exec(db, tr, QStringLiteral("update LastId set LastId = LastId + 1 where Name = :Name"),
                 counter) != 1)
        throw Exception(QStringLiteral("User_ not found in DocRef!"));
    const auto rows = db::selectRows(
        db, tr, QStringLiteral("select LastId from LastId where Name = :Name"), counter);
    const int id = rows.first().value(u"LastId").toInt();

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
