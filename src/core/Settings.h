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

// How many times a locked row is retried, 1 ms apart ("Lock Attempts").
int lockAttempts();

} // namespace Settings
