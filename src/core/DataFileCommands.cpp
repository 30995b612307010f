/*
 * Runs the database's backup tool gbak as a child process, both to create a data file from a
 * backup and to back a data file up. restore and backup pass the file path through serviceFor,
 * which turns a server path into a service-manager option and the path as gbak must see it, and
 * then call run. run passes the credentials in the environment and merges gbak's output channels.
 * Without a progress callback it waits quietly; with one it adds -v and reports each verbose
 * action, keeping the remaining lines for the error message. The other three functions only work
 * out file names.
 */
#include "core/DataFileCommands.h"

#include "core/Settings.h"
#include "core/db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace DataFileCommands {

namespace {

// A local file is handled by gbak's embedded engine directly (the embedded
// service manager of Firebird 3.0.11 crashes now and then at exit); a file on
// a server goes through that server's service manager. Returns the service
// arguments and the path as gbak must see it.
std::pair<QStringList, QString> serviceFor(const QString& path) {
    // A local path needs no service option and is made absolute.
    if (!db::Database::isRemotePath(path))
        return {{}, QFileInfo(path).absoluteFilePath()};
    // The match splits at the first colon: "srv:/data/a.gdb" gives -se "srv:service_mgr" and
    // "/data/a.gdb".
    static const QRegularExpression re(QStringLiteral("^([^:]+):(.*)$"));
    const auto m = re.match(path);
    return {{QStringLiteral("-se"), m.captured(1) + QStringLiteral(":service_mgr")}, m.captured(2)};
}

// gbak's verbose lines are "gbak:" and the action; its errors "gbak: ERROR:"
// and "gbak:Exiting before completion due to errors".
bool isAction(const QString& line) {
    // For example, "gbak:writing data for table X" is an action, while "gbak: ERROR:..." and
    // "gbak:Exiting ..." are not.
    return line.startsWith(QLatin1String("gbak:")) && !line.contains(QLatin1String("ERROR:")) &&
           !line.startsWith(QLatin1String("gbak:Exiting"));
}

Result run(const QString& gbak, QStringList args, const Progress& progress) {
    Result r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), Settings::databaseUser());
    env.insert(QStringLiteral("ISC_PASSWORD"), Settings::databasePassword());
    p.setProcessEnvironment(env);
    // Merging the channels puts errors and actions in one stream, read in the order gbak wrote
    // them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -v is added only when there is a callback to receive the verbose lines.
    if (progress)
        args.prepend(QStringLiteral("-v"));
    p.start(gbak, args);
    // If gbak cannot start, the result stays not ok with exit code -1, and the output holds the
    // process's error text.
    if (!p.waitForStarted()) {
        r.output = p.errorString();
        return r;
    }
    if (!progress) {
        p.waitForFinished(-1);
        r.output = QString::fromLocal8Bit(p.readAll());
    } else {
        // The actions are shown as they come; only what is not one (the
        // errors) is kept for the message of a failure.
        QElapsedTimer clock;
        clock.start();
        QString action;
        // Only complete lines are read, so a line still being written is taken on a later pass.
        const auto drain = [&] {
            while (p.canReadLine()) {
                const QString line = QString::fromLocal8Bit(p.readLine()).trimmed();
                if (isAction(line)) {
                    // mid(5) drops the "gbak:" prefix: "gbak:    writing data" becomes "writing
                    // data".
                    action = line.mid(5).trimmed();
                    progress(action, clock.elapsed());
                } else if (!line.isEmpty()) {
                    r.output += line + u'\n';
                }
            }
        };
        // Every 250 ms the callback is called even without a new action, repeating the last action
        // with the new elapsed time. The loop also ends once the process is no longer running.
        while (!p.waitForFinished(250) && p.state() != QProcess::NotRunning) {
            drain();
            progress(action, clock.elapsed());
        }
        // One last drain takes the lines that came with gbak's exit. Any remainder without a final
        // newline is then judged as a whole.
        drain();
        const QString rest = QString::fromLocal8Bit(p.readAll()).trimmed();
        if (!rest.isEmpty() && !isAction(rest))
            r.output += rest;
    }
    // A crash counts as -1, so it is never ok.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.ok = r.exitCode == 0;
    return r;
}

} // namespace

QString findGbak(const QString& serverDirectory) {
    if (!serverDirectory.isEmpty()) {
        const QString candidate = QDir(serverDirectory).filePath(QStringLiteral("gbak"));
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStandardPaths::findExecutable(QStringLiteral("gbak"));
}

QString newDataFileName(const QString& typed) {
    // The test ignores case, so "a.GDB.old" stays as typed. An empty name comes back empty.
    if (typed.isEmpty() || typed.toLower().contains(QLatin1String(".gdb")))
        return typed;
    return typed + QStringLiteral(".gdb");
}

QString proposedBackupName(const QString& dataFile, const QDate& date) {
    const QFileInfo fi(dataFile);
    // The base is the file name up to its first dot: "A.B.GDB" gives "A".
    const QString base = fi.fileName().section(u'.', 0, 0);
    // Two-digit year from year - 2000: 2004 gives "04", so 2004-01-01 stamps as 040101.
    const QString stamp = QStringLiteral("%1%2%3")
                              .arg(date.year() - 2000, 2, 10, QLatin1Char('0'))
                              .arg(date.month(), 2, 10, QLatin1Char('0'))
                              .arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString name = base + u'-' + stamp + QStringLiteral(".gbk");
    // The directory is whatever precedes the file name in the path as given, so a relative or
    // server-prefixed path keeps its form.
    const QString dir = dataFile.left(dataFile.size() - fi.fileName().size());
    return dir + name;
}

Result restore(const QString& gbak, const QString& backupFile, const QString& target,
               const Progress& progress) {
    Result r;
    const bool remote = db::Database::isRemotePath(target);
    // An empty target is refused with the same message. A server target cannot be checked from
    // here, so gbak decides.
    if (target.isEmpty() || (!remote && QFileInfo::exists(target))) {
        r.output = target + QStringLiteral(" already exists!");
        return r;
    }
    const auto [service, path] = serviceFor(target);
    r = run(gbak,
            QStringList{QStringLiteral("-c")} + service +
                QStringList{QFileInfo(backupFile).absoluteFilePath(), path},
            progress);
    // A local restore that exits with 0 but leaves no file still counts as a failure.
    if (r.ok && !remote && !QFileInfo::exists(target))
        r.ok = false;
    return r;
}

// No existence checks are made here: gbak's exit code alone decides the result.
Result backup(const QString& gbak, const QString& dataFile, const QString& backupFile,
              const Progress& progress) {
    const auto [service, path] = serviceFor(dataFile);
    return run(gbak,
               QStringList{QStringLiteral("-b")} + service +
                   QStringList{path, QFileInfo(backupFile).absoluteFilePath()},
               progress);
}

} // namespace DataFileCommands
