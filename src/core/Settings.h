#pragma once

#include <QString>
#include <QVariant>

// The program's settings store (QSettings, organization "Velmora", application
// "Quillon"). Registry-style keys such as "\Software\Velmora\Quillon\4.0" map
// to setting groups ("4.0"); other keys keep their path as the group.
namespace Settings {

QString groupForKey(const QString& key);

QString readString(const QString& key, const QString& name, const QString& fallback = {});
void writeString(const QString& key, const QString& name, const QString& value);

inline const QString kAppKey = QStringLiteral("\\Software\\Velmora\\Quillon\\4.0");

// Credentials for the data file: environment QUILLON_DB_USER / QUILLON_DB_PASSWORD,
// else the settings "Database User" / "Database Password", else the defaults.
QString databaseUser();
QString databasePassword();

// How long a save waits for a row another workstation holds, in milliseconds
// ("Lock Attempts", from the days when it counted 1 ms retries; the default
// still waits about 15 s).
int lockAttempts();
// The same wait in whole seconds, as the server counts it (at least 1).
int lockWaitSeconds(int milliseconds);

} // namespace Settings
