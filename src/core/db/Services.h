#pragma once

#include <QString>

namespace db {

// Backs a data file up through the service manager of the engine inside this
// process. A local data file that this process has open can only be backed up
// this way: an embedded engine in another process (a gbak run) cannot open
// it. Throws DbError with the engine's message when the backup fails.
void backupInProcess(const QString& dataFile, const QString& backupFile, const QString& user,
                     const QString& password);

} // namespace db
