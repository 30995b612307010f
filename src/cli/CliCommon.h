#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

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

// The preamble every command shares: its options parsed, --help answered by
// help, and a parse error or another number of arguments than `arguments`
// reported with `usage` (exit 2), as are options `wellFormed` refuses.
// `exit` is set when the command ends there.
struct Command {
    Options options;
    std::optional<int> exit;
};
Command Begin(const QStringList& args, const QStringList& valued, const QStringList& flags,
              int arguments, const QString& usage, const std::function<int()>& help,
              const std::function<bool(const Options&)>& wellFormed = {});

// Opens the data file named on the command line: "Data file not found" for a
// local path that does not exist (returns false).
bool OpenDataFile(const QString& file);

// Every check `verify` makes of the open data file: the ledger, the stock,
// the invoices and the freeze summaries. Empty when all is well.
QStringList VerifyOpenDataFile();

} // namespace cli
