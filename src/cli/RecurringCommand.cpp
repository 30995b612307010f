/*
 * Runs the recurring subcommands of the command-line tool: cmdRecurring picks list, post or skip
 * by its first argument, and cmdPostRecurring reaches post directly. Each subcommand first passes
 * its arguments through cli::Begin and returns at once with the exit code Begin sets for help or a
 * usage error. Only then does it open the data file through onDataFile, which runs the work, turns
 * a thrown Exception into a message and exit code 1, and closes the file. list prints the
 * schedules from TbolRecurringDoc::Schedules, post hands the as-of date to
 * TRecurringPoster::PostDue inside a trial for --dry-run, and skip loads one schedule and calls
 * its Skip.
 */
#include "cli/RecurringCommand.h"

#include "cli/CliCommon.h"
#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "recurring/RecurringDocBO.h"
#include "recurring/RecurringDocBOL.h"
#include "recurring/RecurringPoster.h"
#include "util/Csv.h"
#include "util/DateRoutines.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>

using cli::err;
using cli::out;

namespace {

// Prints the full help and returns 0; it is passed to cli::Begin as the help callback of every
// subcommand and is also called directly for recurring --help or -h.
int recurringHelp() {
    out() << "Usage: quillon-cli recurring list DATAFILE [--format text|csv|json]\n"
             "       quillon-cli recurring post DATAFILE [--as-of D] [--dry-run]\n"
             "       quillon-cli recurring skip DATAFILE --id N\n\n"
             "list: every schedule by name: its Id, name, document kind, the model's number,\n"
             "the frequency, the next date (empty once it has run out), the end date, the\n"
             "occurrences left by its count (empty without a count) and whether it is active.\n"
             "Text and CSV have a header line; JSON is {\"schedules\": [...]}.\n\n"
             "post: posts every recurring document due on or before D (today when left\n"
             "out): each occurrence is a new document copied from its schedule's model,\n"
             "dated on the day it is due and saved with the checks of a typed one, in a\n"
             "transaction of its own that also moves the schedule on. A schedule that fell\n"
             "behind posts each missed occurrence. A refused occurrence (an inactive\n"
             "customer, the credit limit, a protected date) is listed with its reason,\n"
             "nothing of it is written and its schedule stays due; the other schedules are\n"
             "posted. Running again for the same date posts nothing twice. --dry-run saves\n"
             "each occurrence as the run would, lists it, and writes nothing.\n"
             "Prints one line per occurrence: \"posted\" or \"refused\", the schedule, the\n"
             "date, and the new document's number or the reason.\n"
             "Exit code 0 when everything due was posted, 1 when an occurrence was refused\n"
             "(the others are posted), 2 for a usage error.\n"
             "post-recurring DATAFILE [--as-of D] [--dry-run] is the same as recurring post.\n\n"
             "skip: passes over the next occurrence of schedule N without posting it; the\n"
             "schedule moves on to the one after (a skipped occurrence counts towards the\n"
             "schedule's count). Prints the skipped date and the next one. Exit code 1 when\n"
             "the schedule does not exist or has run out (nothing written).\n";
    // Flushed so the whole text is written before control goes back to the caller.
    out().flush();
    return 0;
}

// --as-of D, today when left out; a usage error is reported.
std::optional<QDate> asOfDate(const cli::Options& o) {
    // Without --as-of the run uses the system's current date.
    if (!o.values.contains(QStringLiteral("as-of")))
        return QDate::currentDate();
    try {
        // A text ParseDateMacro cannot read throws DateConvertError; its message goes to stderr,
        // and the empty optional makes post return 2 before any data file is opened.
        return ParseDateMacro(o.values.value(QStringLiteral("as-of")));
    } catch (const DateConvertError& e) {
        err() << QString::fromUtf8(e.what()) << "\n";
        return std::nullopt;
    }
}

// Runs the work on the open data file named first on the command line, then
// closes it; a refusal is printed and exits with 1.
int onDataFile(const cli::Options& o, const std::function<int()>& work) {
    // The data file is the first positional argument; when it does not open, 1 is returned and
    // CloseDataFile is not called.
    if (!cli::OpenDataFile(o.positional.first()))
        return 1;
    int rc = 0;
    // The file is closed after the work both when it returns and when it throws an Exception,
    // whose message replaces the work's return value with 1.
    try {
        rc = work();
    } catch (const Exception& e) {
        err() << e.message() << "\n";
        rc = 1;
    }
    dmApp->CloseDataFile();
    return rc;
}

// An invalid date, such as a schedule with no next or end date, gives an empty string, which
// becomes an empty column in text and CSV.
QString isoDate(QDate d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

int list(const QStringList& args) {
    // Begin gets format as the one value option, no flag names and the count 1. The check passed
    // last refuses a --format other than text, csv or json. Whenever Begin sets exit (help, a
    // usage error or this check), that code is returned before the data file is opened.
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("format")}, {}, 1,
        QStringLiteral("recurring list takes one data file name and [--format text|csv|json]"),
        recurringHelp, [](const cli::Options& o) {
            const QString f = o.values.value(QStringLiteral("format"), QStringLiteral("text"));
            if (f == QLatin1String("text") || f == QLatin1String("csv") ||
                f == QLatin1String("json"))
                return true;
            err() << "--format is text, csv or json\n";
            return false;
        });
    if (c.exit)
        return *c.exit;
    // Read again after Begin; the default text matches the one the check accepted.
    const QString format = c.options.values.value(QStringLiteral("format"), QStringLiteral("text"));
    return onDataFile(c.options, [&] {
        const auto schedules = TbolRecurringDoc::Schedules();
        if (format == QLatin1String("json")) {
            QJsonArray rows;
            for (const auto& s : schedules) {
                // A negative Remaining() is written as JSON null, as it is an empty column in text
                // and CSV; for example 3 gives 3 while -1 gives null.
                const QJsonValue remaining =
                    s.Remaining() < 0 ? QJsonValue() : QJsonValue(s.Remaining());
                // Next and end are null rather than an empty string when the date is invalid; the
                // other fields are copied from the schedule as they are.
                rows.append(
                    QJsonObject{{QStringLiteral("id"), s.id},
                                {QStringLiteral("name"), s.name},
                                {QStringLiteral("kind"), s.kind},
                                {QStringLiteral("modelId"), s.modelId},
                                {QStringLiteral("model"), s.modelRef},
                                {QStringLiteral("frequency"), s.frequency},
                                {QStringLiteral("every"), s.every},
                                {QStringLiteral("frequencyText"), s.frequencyText},
                                {QStringLiteral("next"),
                                 s.next.isValid() ? QJsonValue(isoDate(s.next)) : QJsonValue()},
                                {QStringLiteral("end"),
                                 s.end.isValid() ? QJsonValue(isoDate(s.end)) : QJsonValue()},
                                {QStringLiteral("remaining"), remaining},
                                {QStringLiteral("active"), s.active}});
            }
            // The whole array is wrapped as {"schedules": [...]} and printed indented in one
            // piece.
            out() << QJsonDocument(QJsonObject{{QStringLiteral("schedules"), rows}})
                         .toJson(QJsonDocument::Indented);
            return 0;
        }
        // CSV uses a comma and text a tab; the same CsvLine call builds the header and each row,
        // so both formats keep one column order.
        const QChar separator = format == QLatin1String("csv") ? u',' : u'\t';
        out() << CsvLine({QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Kind"),
                          QStringLiteral("Model"), QStringLiteral("Frequency"),
                          QStringLiteral("Next"), QStringLiteral("End"),
                          QStringLiteral("Remaining"), QStringLiteral("Active")},
                         separator)
              << "\n";
        // One row per schedule in the order Schedules() returns; Active is written as yes or no.
        for (const auto& s : schedules)
            out() << CsvLine({QString::number(s.id), s.name, s.kind, s.modelRef, s.frequencyText,
                              isoDate(s.next), isoDate(s.end),
                              s.Remaining() < 0 ? QString() : QString::number(s.Remaining()),
                              s.active ? QStringLiteral("yes") : QStringLiteral("no")},
                             separator)
                  << "\n";
        return 0;
    });
}

int post(const QStringList& args, const QString& command) {
    // The command name is used only in the usage message, so it names whichever of recurring post
    // and post-recurring was typed.
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("as-of")}, {QStringLiteral("dry-run")}, 1,
        command + QStringLiteral(" takes one data file name and [--as-of D] [--dry-run]"),
        recurringHelp);
    if (c.exit)
        return *c.exit;
    const std::optional<QDate> asOf = asOfDate(c.options);
    // An unreadable --as-of is a usage error with exit code 2, and the data file is never opened.
    if (!asOf)
        return 2;
    // A flag is looked up in values like a value option; its presence alone turns on the dry run.
    const bool dryRun = c.options.values.contains(QStringLiteral("dry-run"));
    return onDataFile(c.options, [&] {
        // A trial saves each document as the real run would, then rolls all
        // of it back.
        if (dryRun)
            dmApp->BeginTrial();
        QList<TRecurringPoster::TResult> results;
        try {
            // PostDue gets the as-of date and returns one result per occurrence it tried, posted
            // or refused.
            results = TRecurringPoster::PostDue(*asOf);
        } catch (...) {
            // EndTrial runs on the throwing path too, so a trial begun for --dry-run ends before
            // the exception reaches onDataFile, which prints it and returns 1.
            dmApp->EndTrial();
            throw;
        }
        dmApp->EndTrial();
        int posted = 0, refused = 0;
        for (const TRecurringPoster::TResult& r : results) {
            // Each result becomes one tab-separated line: the status, the schedule, the due date
            // in ISO form, then the new document's number when posted or the refusal's reason when
            // not.
            out() << QStringLiteral("%1\t%2\t%3\t%4\n")
                         .arg(r.posted ? QStringLiteral("posted") : QStringLiteral("refused"),
                              r.schedule, r.dueDate.toString(Qt::ISODate),
                              r.posted ? r.document : r.reason);
            // The conditional yields the counter itself, so the increment lands on posted or on
            // refused.
            ++(r.posted ? posted : refused);
        }
        // The summary says "would be posted" under --dry-run; with 2 posted and 1 refused it reads
        // "2 posted, 1 refused", and the exit code is 1.
        out() << posted << (dryRun ? " would be posted, " : " posted, ") << refused << " refused\n";
        return refused ? 1 : 0;
    });
}

int skip(const QStringList& args) {
    const QString usage = QStringLiteral("recurring skip takes one data file name and --id N");
    // The check accepts only an --id that parses as an integer above zero, so 0, -3 or abc are
    // usage errors; the later toInt can therefore do without its ok flag.
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("id")}, {}, 1, usage, recurringHelp, [&](const cli::Options& o) {
            bool ok = false;
            const int id = o.values.value(QStringLiteral("id")).toInt(&ok);
            if (ok && id > 0)
                return true;
            err() << "--id N names a schedule by its number (recurring list)\n";
            return false;
        });
    if (c.exit)
        return *c.exit;
    const int id = c.options.values.value(QStringLiteral("id")).toInt();
    return onDataFile(c.options, [&] {
        // Load gets the id as parsed, and Skip works on the loaded schedule's NextDate.
        TboRecurringDoc schedule;
        schedule.Load(id);
        // The same Field is read before and after Skip, first for the skipped date and then for
        // the next one; a null NextDate gives an invalid QDate, printed empty for the skipped date
        // and as none for the next.
        const Field next = schedule.Table.FieldByName(QStringLiteral("NextDate"));
        const QDate skipped = next.isNull() ? QDate() : next.asDateTime().date();
        schedule.Skip();
        const QDate after = next.isNull() ? QDate() : next.asDateTime().date();
        out() << QStringLiteral("skipped\t%1\t%2\tnext %3\n")
                     .arg(schedule.Table.FieldByName(QStringLiteral("Name")).asString().trimmed(),
                          isoDate(skipped),
                          after.isValid() ? isoDate(after) : QStringLiteral("none"));
        return 0;
    });
}

} // namespace

// An empty argument list gives an empty what, which matches nothing and ends with the error and
// exit code 2.
int cmdRecurring(const QStringList& args) {
    const QString what = args.value(0);
    // mid(1) drops the subcommand word, so each subcommand sees its data file first.
    if (what == QLatin1String("list"))
        return list(args.mid(1));
    if (what == QLatin1String("post"))
        return post(args.mid(1), QStringLiteral("recurring post"));
    if (what == QLatin1String("skip"))
        return skip(args.mid(1));
    if (what == QLatin1String("--help") || what == QLatin1String("-h"))
        return recurringHelp();
    err() << "recurring takes list, post or skip\n";
    return 2;
}

// Takes the arguments as they are, since the command word is already gone, and names itself in the
// usage message.
int cmdPostRecurring(const QStringList& args) {
    return post(args, QStringLiteral("post-recurring"));
}

// The lines shown for recurring in the tool's overall usage text.
QString recurringUsage() {
    return QStringLiteral(
        "  recurring list|post|skip DATAFILE\n"
        "              list the recurring documents' schedules; post what is due on or\n"
        "              before --as-of D (--dry-run lists and writes nothing); skip the\n"
        "              next occurrence of schedule --id N\n");
}
