/*
 * A parser with a single list of options, and a data file opener for commands. parse splits the
 * arguments into positionals and "--name" options, each of which must be listed in valued.
 * OpenDataFileArgument returns a missing local file as error text instead of printing it.
 */
#include "cli/CliOptions.h"

#include "core/db/Database.h"
#include "core/dmApp.h"

#include <QFileInfo>

Options parse(const QStringList& args, const QStringList& valued) {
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
            // There is no list of flags: a "--name" without a value is accepted only when it is in
            // valued, and then it gets an empty value.
            if (!valued.contains(name)) {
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

QString OpenDataFileArgument(const QString& file) {
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file))
        return QStringLiteral("Data file not found: ") + file;
    dmApp->OpenDataFile(file);
    return {};
}
