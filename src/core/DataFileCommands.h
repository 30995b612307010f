#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// Creating, backing up and restoring data files with the database's backup
// tool gbak. The tool gets the database credentials through its environment,
// never on its command line; success is its exit code 0 and, for create and
// restore, the target file existing afterwards.
namespace DataFileCommands {

// gbak in ServerDirectory, else on the PATH; empty when not found.
QString findGbak(const QString& serverDirectory);

// "Books" -> "Books.gdb"; a name whose lower-cased text contains ".gdb" stays.
QString newDataFileName(const QString& typed);

// The proposed backup name: path and name up to the first "." of the file
// name, "-", YYMMDD, ".gbk" (A.B.GDB on 2004-01-01 -> A-040101.gbk).
QString proposedBackupName(const QString& dataFile, const QDate& date);

struct Result {
    bool ok = false;
    int exitCode = -1;
    QString output; // what the tool printed, for a detailed error
};

// What gbak is doing while it runs: the action its verbose output last
// reported ("writing data for table SALESINV") and the milliseconds since it
// started; called at each action and at least every quarter of a second.
// Without one gbak runs quietly.
using Progress = std::function<void(const QString& action, qint64 elapsedMs)>;

// Restores a backup (or the template New.gbk) into a new data file. An
// existing target is never overwritten: the call fails without running gbak.
Result restore(const QString& gbak, const QString& backupFile, const QString& target,
               const Progress& progress = {});
Result backup(const QString& gbak, const QString& dataFile, const QString& backupFile,
              const Progress& progress = {});

} // namespace DataFileCommands
