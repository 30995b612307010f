/*
 * Plumbing the command-line commands share: streams on standard output and error made on first
 * use, option parsing, the common start of every command, opening the data file named on the
 * command line, and the combined checks of an open data file. A command calls Begin first and
 * returns exit when it is set; otherwise it works from the parsed options.
 */
#include "cli/CliCommon.h"

#include "core/db/Database.h"
#include "core/dmApp.h"
#include "inventory/InventoryVerifier.h"
#include "invoicing/InvoiceVerifier.h"
#include "ledger/LedgerVerifier.h"
#include "periodend/dmFreeze.h"

#include <QFileInfo>

#include <cstdio>

namespace cli {

QTextStream& out() {
    // Made on first use and kept for the whole process; callers flush it themselves.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Reads both "--name value" and "--name=value". For a valued option, the next argument is taken
// even when it starts with "--". A valued option at the end gets an empty value, and a repeated
// option keeps its last value. The first unknown name stops parsing with error set.
Options Parse(const QStringList& args, const QStringList& valued, const QStringList& flags) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            QString name = a.mid(2), value;
            const qsizetype eq = name.indexOf(u'=');
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
            } else if (valued.contains(name) && i + 1 < args.size()) {
                value = args[++i];
            }
            if (!valued.contains(name) && !flags.contains(name)) {
                o.error = QStringLiteral("unknown option --%1").arg(name);
                return o;
            }
            o.values[name] = value;
        } else {
            o.positional << a;
        }
    }
    return o;
}

Command Begin(const QStringList& args, const QStringList& valued, const QStringList& flags,
              int arguments, const QString& usage, const std::function<int()>& help,
              const std::function<bool(const Options&)>& wellFormed) {
    Command c{Parse(args, valued, flags), std::nullopt};
    // Help takes precedence over any error, and the help function's return is the exit code.
    if (c.options.help) {
        c.exit = help();
    } else if (!c.options.error.isEmpty() || c.options.positional.size() != arguments ||
               (wellFormed && !wellFormed(c.options))) {
        err() << (c.options.error.isEmpty() ? usage : c.options.error) << "\n";
        err().flush();
        c.exit = 2;
    }
    return c;
}

QStringList VerifyOpenDataFile() {
    // The verifiers run in turn, and their problems are joined in that order.
    QStringList problems = TLedgerVerifier().Run();
    problems << TInventoryVerifier().Run() << TInvoiceVerifier().Run() << TFreezeVerifier().Run();
    return problems;
}

bool OpenDataFile(const QString& file) {
    // Remote paths skip the existence check.
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err() << "Data file not found: " << file << "\n";
        return false;
    }
    dmApp->OpenDataFile(file);
    return true;
}

} // namespace cli
