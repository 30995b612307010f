#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

// What the commands of quillon-cli share: the two output streams and the
// parsing of options.
namespace cli {

QTextStream& out();
QTextStream& err();

struct Options {
    QStringList positional;
    QMap<QString, QString> values; // --name VALUE, --name=VALUE, or a flag (empty value)
    bool help = false;
    QString error;
};

// `valued` options take a value; `flags` take none.
Options Parse(const QStringList& args, const QStringList& valued, const QStringList& flags = {});

// Opens the data file named on the command line: "Data file not found" for a
// local path that does not exist (returns false).
bool OpenDataFile(const QString& file);

} // namespace cli
