/*
 * Reads and writes string settings in the program's QSettings store under groups made by
 * groupForKey. From those settings it derives the database credentials, with non-empty environment
 * variables taking precedence, and the lock wait, which is kept after its first read.
 */
#include "core/Settings.h"

#include <algorithm>
#include <atomic>

#include <QSettings>

namespace Settings {

namespace {
QSettings store() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Quillon")); }
// Read on every save: kept once read, until this program writes a setting.
std::atomic<int> keptLockAttempts{0};
} // namespace

QString groupForKey(const QString& key) {
    QString k = key;
    k.replace(u'\\', u'/');
    // Backslashes become slashes and leading slashes are dropped before the prefix is compared, so
    // either separator and a key with or without a leading slash give the same group.
    while (k.startsWith(u'/'))
        k.remove(0, 1);
    static const QString prefix = QStringLiteral("Software/Velmora/Quillon/");
    if (k.startsWith(prefix, Qt::CaseInsensitive))
        k = k.mid(prefix.size());
    return k;
}

QString readString(const QString& key, const QString& name, const QString& fallback) {
    QSettings s = store();
    s.beginGroup(groupForKey(key));
    return s.value(name, fallback).toString();
}

void writeString(const QString& key, const QString& name, const QString& value) {
    QSettings s = store();
    s.beginGroup(groupForKey(key));
    s.setValue(name, value);
    s.endGroup();
    s.sync();
    // Clearing the kept value makes the next lockAttempts read the store again, in case the
    // setting just written was Lock Attempts.
    keptLockAttempts.store(0, std::memory_order_relaxed);
}

QString databaseUser() {
    const QByteArray env = qgetenv("QUILLON_DB_USER");
    // An empty environment variable counts as unset.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return readString(kAppKey, QStringLiteral("Database User"), QStringLiteral("SYSDBA"));
}

QString databasePassword() {
    const QByteArray env = qgetenv("QUILLON_DB_PASSWORD");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return readString(kAppKey, QStringLiteral("Database Password"), QStringLiteral("pondercat"));
}

int lockAttempts() {
    if (const int kept = keptLockAttempts.load(std::memory_order_relaxed))
        return kept;
    bool ok = false;
    int n = readString(kAppKey, QStringLiteral("Lock Attempts"), QStringLiteral("15001")).toInt(&ok);
    // A missing, non-numeric, zero or negative setting falls back to 15001; because a valid value
    // is never 0, the atomic's 0 can mean not read yet.
    if (!ok || n <= 0)
        n = 15001;
    keptLockAttempts.store(n, std::memory_order_relaxed);
    return n;
}

int lockWaitSeconds(int milliseconds) {
    // Rounds up: 15001 ms gives 16 s, 1 ms gives 1 s, and 0 or negative values give 1.
    return std::max(1, (milliseconds + 999) / 1000);
}

} // namespace Settings
