#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
} // namespace db

// A data file made from the template has no user, so nobody could sign in to
// it: the first super user is added right after the file is made. The user id
// and the password must each have 1 to 15 characters; the password is stored
// as its hash.

// Adds the user inside the caller's transaction on db.
void CreateFirstSuperUser(db::Database& db, db::Transaction& tr, const QString& userId,
                          const QString& password);

// Attaches to dataFile, adds the user in a transaction of its own and
// detaches again, whatever data file the program has open.
void CreateFirstSuperUser(const QString& dataFile, const QString& userId, const QString& password);
