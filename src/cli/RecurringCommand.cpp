#include "cli/RecurringCommand.h"

#include "cli/CliCommon.h"
#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "recurring/RecurringPoster.h"
#include "util/DateRoutines.h"

#include <QDate>

using cli::err;
using cli::out;

namespace {

int postRecurringHelp() {
    out() << "Usage: quillon-cli post-recurring DATAFILE [--as-of D] [--dry-run]\n\n"
             "Posts every recurring document due on or before D (today when left out): each\n"
             "occurrence is a new document copied from its schedule's model, dated on the\n"
             "day it is due and saved with the checks of a typed one, in a transaction of\n"
             "its own that also moves the schedule on. A schedule that fell behind posts\n"
             "each missed occurrence. A refused occurrence (an inactive customer, the credit\n"
             "limit, a protected date) is listed with its reason, nothing of it is written\n"
             "and its schedule stays due; the other schedules are posted. Running again for\n"
             "the same date posts nothing twice. --dry-run saves each occurrence as the run\n"
             "would, lists it, and writes nothing.\n"
             "Prints one line per occurrence: \"posted\" or \"refused\", the schedule, the\n"
             "date, and the new document's number or the reason.\n"
             "Exit code 0 when everything due was posted, 1 when an occurrence was refused\n"
             "(the others are posted), 2 for a usage error.\n";
    out().flush();
    return 0;
}

} // namespace

int cmdPostRecurring(const QStringList& args) {
    const cli::Command c =
        cli::Begin(args, {QStringLiteral("as-of")}, {QStringLiteral("dry-run")}, 1,
                   QStringLiteral("post-recurring takes one data file name and [--as-of D]"),
                   postRecurringHelp);
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QDate asOf = QDate::currentDate();
    if (o.values.contains(QStringLiteral("as-of"))) {
        try {
            asOf = ParseDateMacro(o.values.value(QStringLiteral("as-of")));
        } catch (const DateConvertError& e) {
            err() << QString::fromUtf8(e.what()) << "\n";
            return 2;
        }
    }
    if (!cli::OpenDataFile(o.positional.first()))
        return 1;
    int rc = 0;
    try {
        const bool dryRun = o.values.contains(QStringLiteral("dry-run"));
        // A trial saves each document as the real run would, then rolls all
        // of it back.
        if (dryRun)
            dmApp->BeginTrial();
        QList<TRecurringPoster::TResult> results;
        try {
            results = TRecurringPoster::PostDue(asOf);
        } catch (...) {
            dmApp->EndTrial();
            throw;
        }
        dmApp->EndTrial();
        int posted = 0, refused = 0;
        for (const TRecurringPoster::TResult& r : results) {
            const QString line =
                QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(r.posted ? QStringLiteral("posted") : QStringLiteral("refused"),
                         r.schedule, r.dueDate.toString(Qt::ISODate),
                         r.posted ? r.document : r.reason);
            out() << line;
            ++(r.posted ? posted : refused);
        }
        out() << posted << (dryRun ? " would be posted, " : " posted, ") << refused << " refused\n";
        rc = refused ? 1 : 0;
    } catch (const Exception& e) {
        err() << e.message() << "\n";
        rc = 1;
    }
    dmApp->CloseDataFile();
    return rc;
}

QString recurringUsage() {
    return QStringLiteral("  post-recurring DATAFILE [--as-of D] [--dry-run]\n"
                          "              post the recurring documents due on or before D\n");
}
