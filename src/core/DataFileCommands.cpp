#include "core/DataFileCommands.h"

#include "core/Settings.h"
#include "core/db/Database.h"

#include <QDir>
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
    if (!db::Database::isRemotePath(path))
        return {{}, QFileInfo(path).absoluteFilePath()};
    static const QRegularExpression re(QStringLiteral("^([^:]+):(.*)$"));
    const auto m = re.match(path);
    return {{QStringLiteral("-se"), m.captured(1) + QStringLiteral(":service_mgr")}, m.captured(2)};
}

Result run(const QString& gbak, const QStringList& args) {
    Result r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), Settings::databaseUser());
    env.insert(QStringLiteral("ISC_PASSWORD"), Settings::databasePassword());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gbak, args);
    if (!p.waitForStarted()) {
        r.output = p.errorString();
        return r;
    }
    p.waitForFinished(-1);
    r.output = QString::fromLocal8Bit(p.readAll());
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
    if (typed.isEmpty() || typed.toLower().contains(QLatin1String(".gdb")))
        return typed;
    return typed + QStringLiteral(".gdb");
}

QString proposedBackupName(const QString& dataFile, const QDate& date) {
    const QFileInfo fi(dataFile);
    const QString base = fi.fileName().section(u'.', 0, 0);
    const QString stamp = QStringLiteral("%1%2%3")
                              .arg(date.year() - 2000, 2, 10, QLatin1Char('0'))
                              .arg(date.month(), 2, 10, QLatin1Char('0'))
                              .arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString name = base + u'-' + stamp + QStringLiteral(".gbk");
    const QString dir = dataFile.left(dataFile.size() - fi.fileName().size());
    return dir + name;
}

Result restore(const QString& gbak, const QString& backupFile, const QString& target) {
    Result r;
    const bool remote = db::Database::isRemotePath(target);
    if (target.isEmpty() || (!remote && QFileInfo::exists(target))) {
        r.output = target + QStringLiteral(" already exists!");
        return r;
    }
    const auto [service, path] = serviceFor(target);
    r = run(gbak, QStringList{QStringLiteral("-c")} + service +
                      QStringList{QFileInfo(backupFile).absoluteFilePath(), path});
    if (r.ok && !remote && !QFileInfo::exists(target))
        r.ok = false;
    return r;
}

Result backup(const QString& gbak, const QString& dataFile, const QString& backupFile) {
    const auto [service, path] = serviceFor(dataFile);
    return run(gbak, QStringList{QStringLiteral("-b")} + service +
                         QStringList{path, QFileInfo(backupFile).absoluteFilePath()});
}

} // namespace DataFileCommands
