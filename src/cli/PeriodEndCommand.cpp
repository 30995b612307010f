/*
 * Implements the period-end and file commands: freeze, close-year, purge, condense, backup and
 * restore. The first four parse their options and dates, then run their period-end module inside
 * onDataFile, which opens the data file, prints a refusal as exit 1 and closes the file again.
 * Backup and restore run gbak through DataFileCommands and draw its progress with TProgressLine.
 * Whether progress is shown depends on the file-level progressForced, which beginWithProgress
 * sets; it must therefore run before showProgress is asked.
 */
#include "cli/PeriodEndCommand.h"

#include "cli/CliCommon.h"
#include "core/DataFileCommands.h"
#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/dmApp.h"
#include "periodend/dmClosing.h"
#include "periodend/dmCondense.h"
#include "periodend/dmFreeze.h"
#include "periodend/dmPurgeTransHist.h"
#include "util/DateRoutines.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using cli::err;
using cli::out;

namespace {

int freezeHelp() {
    out() << "Usage: quillon-cli freeze DATAFILE --date D [--progress]\n"
             "       quillon-cli freeze DATAFILE --remove\n\n"
             "Moves the freeze date to D: no document dated on or before it can be saved or\n"
             "deleted, and every complete month up to it is summarized into the monthly\n"
             "ledger and stock summaries the statements read. D may not lie after today nor\n"
             "before the prevailing freeze date. --remove takes the freeze away with all its\n"
             "summaries. One transaction: the date and the summaries change together or not\n"
             "at all. Refused while another workstation is signed in.\n"
             "Progress (the months summarized) goes to stderr on a terminal, or with\n"
             "--progress anywhere, one line each.\n"
             "Exit code 0 when done, 1 when refused (nothing changed), 2 for a usage error.\n";
    out().flush();
    return 0;
}

int closeYearHelp() {
    out() << "Usage: quillon-cli close-year DATAFILE --year Y [--ref R]\n"
             "       quillon-cli close-year DATAFILE --date D [--ref R]\n\n"
             "Writes the closing journal entry (kind 1) dated 31 December of Y (or D): every\n"
             "income and expense account's movement since the last closing goes back to\n"
             "zero, the profit or loss to the retained-earnings account of the preferences.\n"
             "R is the entry's number (the journal's next number when left out). A date on\n"
             "or before the last closing is refused.\n"
             "Exit code 0 when done, 1 when refused (nothing written), 2 for a usage error.\n";
    out().flush();
    return 0;
}

int purgeHelp() {
    out() << "Usage: quillon-cli purge DATAFILE --date D [--progress]\n\n"
             "Removes the superseded and deleted versions of ledger transactions dated on or\n"
             "before D (the transaction history), each with its own lines; the current\n"
             "transactions stay. One transaction: all of it or nothing. Refused while another\n"
             "workstation is signed in. Its step goes to stderr on a terminal, or with\n"
             "--progress anywhere.\n"
             "Exit code 0 when done, 1 when refused (nothing changed), 2 for a usage error.\n";
    out().flush();
    return 0;
}

int condenseHelp() {
    out() << "Usage: quillon-cli condense DATAFILE --date D [--gj-no N] [--adj-no N]\n"
             "                                 [--progress]\n\n"
             "Removes every document, ledger transaction, stock movement, tax record and\n"
             "history row dated on or before D and puts in their place an opening journal\n"
             "(every account's, customer's and vendor's balance) and an opening inventory\n"
             "adjustment (every item's quantity and value), both dated D and numbered N when\n"
             "given. Invoices and memos still open, or settled by a later receipt or\n"
             "disbursement, stay as opening documents. A freeze in force stays, its summaries\n"
             "rebuilt. One transaction: all of it or nothing. Refused while another\n"
             "workstation is signed in. Back the file up first. Each step goes to stderr\n"
             "on a terminal, or with --progress anywhere.\n"
             "Exit code 0 when done, 1 when refused (nothing changed), 2 for a usage error.\n";
    out().flush();
    return 0;
}

int backupHelp() {
    out() << "Usage: quillon-cli backup DATAFILE OUT.gbk [--progress]\n\n"
             "Backs DATAFILE up into OUT.gbk with gbak. An existing OUT.gbk is never\n"
             "overwritten. On a terminal one line on stderr shows what gbak is doing, the\n"
             "size of OUT.gbk so far and the time; with --progress each table it comes to\n"
             "is a line on stderr wherever it goes.\n"
             "Exit code 0 when done, 1 when it failed.\n";
    out().flush();
    return 0;
}

int restoreHelp() {
    out() << "Usage: quillon-cli restore IN.gbk NEWFILE [--progress]\n\n"
             "Restores the backup IN.gbk into the new data file NEWFILE with gbak and checks\n"
             "the restored file as verify does. An existing NEWFILE is never overwritten; a\n"
             "file that is not a backup is refused. Progress as backup shows it.\n"
             "Exit code 0 when done, 1 when it failed.\n";
    out().flush();
    return 0;
}

// A date from the command line (yyyy-mm-dd, the locale's short date or a
// date macro); null with a message when it cannot be read.
QDate dateOption(const QString& text) {
    // Only DateConvertError is caught. The caller turns the null date into exit 2, while other
    // exceptions pass through.
    try {
        return ParseDateMacro(text);
    } catch (const DateConvertError& e) {
        err() << QString::fromUtf8(e.what()) << "\n";
        return {};
    }
}

// Progress goes to stderr on a terminal, or anywhere with --progress.
const QString kProgress = QStringLiteral("progress");

// Set by beginWithProgress for the one command being run; read by showProgress.
bool progressForced = false;

// The preamble of the period-end commands: cli::Begin with --progress among
// the flags, which forces the progress lines when it is given.
cli::Command beginWithProgress(const QStringList& args, const QStringList& valued,
                               QStringList flags, int arguments, const QString& usage,
                               const std::function<int()>& help,
                               const std::function<bool(const cli::Options&)>& wellFormed = {}) {
    // flags is taken by value, so adding --progress leaves the caller's list unchanged.
    flags << kProgress;
    cli::Command c = cli::Begin(args, valued, flags, arguments, usage, help, wellFormed);
    // Stays false when Begin ended the command early, for example after printing help.
    progressForced = !c.exit && c.options.values.contains(kProgress);
    return c;
}

// Progress is shown on a terminal, or anywhere once --progress was given.
bool showProgress() {
    return progressForced || isatty(STDERR_FILENO);
}

// Progress of counted work: on a terminal one line rewritten in place,
// elsewhere (--progress) one line each.
class TProgressLine {
public:
    // Whether stderr is a terminal is read once, here, and decides for the object's lifetime
    // between rewriting one line and writing one line per call.
    explicit TProgressLine(QString what) : what_(std::move(what)), tty_(isatty(STDERR_FILENO)) {}
    // finish in the destructor ends a line left open when the work stops by an exception.
    ~TProgressLine() { finish(); }
    void show(const QString& state) {
        if (!showProgress())
            return;
        // On a terminal each state overwrites the last one after a carriage return. Nothing is
        // printed when progress is off.
        if (tty_) {
            // Padded over what a longer line before it left.
            const QString line = what_ + QStringLiteral(": ") + state;
            // The line is padded to the widest line shown so far. For example, after a
            // 40-character state a 30-character one is padded to 40, so nothing of the old text
            // remains.
            err() << "\r" << line.leftJustified(width_);
            width_ = std::max(width_, int(line.size()));
            shown_ = true;
        } else {
            err() << what_ << ": " << state << "\n";
        }
        err().flush();
    }
    // For example show(3, 12) shows "3 of 12".
    void show(int done, int total) { show(QStringLiteral("%1 of %2").arg(done).arg(total)); }
    // The newline ends the line rewritten in place so that later output starts on a fresh line.
    // Clearing shown_ makes the destructor's second call write nothing.
    void finish() {
        if (shown_) {
            err() << "\n";
            err().flush();
            shown_ = false;
        }
    }
    bool onTerminal() const { return tty_; }

private:
    QString what_;
    bool tty_;
    bool shown_ = false;
    int width_ = 0;
};

// gbak at work: on a terminal its current action, the size of the file it
// writes and the time, renewed as it runs; elsewhere (--progress) each table
// it comes to.
DataFileCommands::Progress gbakProgress(TProgressLine& line, const QString& written) {
    // An empty Progress is returned when progress is off.
    if (!showProgress())
        return {};
    // The callback holds line by reference, so the TProgressLine must outlive the gbak run; last
    // remembers the previous action between calls.
    return [&line, written, last = QString()](const QString& action, qint64 ms) mutable {
        if (line.onTerminal()) {
            // The size is in MiB with one decimal and the time in whole seconds; for example
            // 52428800 bytes after 4500 ms shows "(50.0 MB, 4 s)". An empty path gives a size of
            // 0.
            line.show(QStringLiteral("%1 (%2 MB, %3 s)")
                          .arg(action)
                          .arg(QFileInfo(written).size() / 1048576.0, 0, 'f', 1)
                          .arg(ms / 1000));
        } else if (action != last && action.contains(QLatin1String("data for table"))) {
            line.show(action);
        }
        last = action;
    };
}

// An empty result means gbak was not found, and the message has already been printed; callers then
// exit 1.
QString gbakOrMessage() {
    const QString gbak = DataFileCommands::findGbak(dmApp->ServerDirectory());
    if (gbak.isEmpty())
        err() << "Utility - gbak not found! Install the Firebird utilities.\n";
    return gbak;
}

// Runs `work` on the data file named first on the command line and closes
// it again; a refusal is printed and exits 1.
int onDataFile(const cli::Options& o, const std::function<void()>& work) {
    // Only Exception is reported as a refusal with exit 1; the data file is closed after the work
    // either way.
    if (!cli::OpenDataFile(o.positional.first()))
        return 1;
    int rc = 0;
    try {
        work();
    } catch (const Exception& e) {
        err() << e.message() << "\n";
        rc = 1;
    }
    dmApp->CloseDataFile();
    return rc;
}

// Each step's text on a terminal; nothing when the output goes to a file.
void printStep(const QString& text) {
    // Passed as OnProgress to purge and condense, so each of their steps prints one line when
    // progress is shown.
    if (showProgress()) {
        err() << text << "\n";
        err().flush();
    }
}

} // namespace

int cmdFreeze(const QStringList& args) {
    const cli::Command c =
        beginWithProgress(args, {QStringLiteral("date")}, {QStringLiteral("remove")}, 1,
                   QStringLiteral("freeze takes one data file name and --date D or --remove"),
                   freezeHelp, [](const cli::Options& o) {
                       // Exactly one of --date and --remove must be given.
                       return o.values.contains(QStringLiteral("date")) !=
                              o.values.contains(QStringLiteral("remove"));
                   });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QDate date;
    // Without --date the date stays null, which here means --remove.
    if (o.values.contains(QStringLiteral("date"))) {
        date = dateOption(o.values.value(QStringLiteral("date")));
        if (date.isNull())
            return 2;
    }
    return onDataFile(o, [&] {
        TProgressLine progress(QStringLiteral("Summarizing months"));
        TdmFreeze freeze;
        freeze.OnProgress = [&](int done, int total) { progress.show(done, total); };
        // With --remove the null date is passed on, and the message below uses the same null test
        // to report the removal.
        freeze.RunFreeze(true, date);
        // The progress line is ended before the result, so the result starts on a fresh line.
        progress.finish();
        if (date.isNull())
            out() << "Freeze removed\n";
        else
            out() << "Frozen up to " << date.toString(Qt::ISODate) << "\n";
    });
}

int cmdCloseYear(const QStringList& args) {
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("year"), QStringLiteral("date"), QStringLiteral("ref")}, {}, 1,
        QStringLiteral("close-year takes one data file name and --year Y or --date D"),
        closeYearHelp, [](const cli::Options& o) {
            return o.values.contains(QStringLiteral("year")) !=
                   o.values.contains(QStringLiteral("date"));
        });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QDate date;
    if (o.values.contains(QStringLiteral("year"))) {
        bool ok = false;
        const int year = o.values.value(QStringLiteral("year")).toInt(&ok);
        // An accepted year becomes 31 December of that year; for example 2026 gives 2026-12-31.
        if (!ok || year < 1900 || year > 9999) {
            err() << "--year takes a year such as 2026\n";
            return 2;
        }
        date = QDate(year, 12, 31);
    } else {
        date = dateOption(o.values.value(QStringLiteral("date")));
        if (date.isNull())
            return 2;
    }
    return onDataFile(o, [&] {
        // Without --ref an empty text is passed; the help says the journal's next number is then
        // used.
        const int id = TdmClosing().GenerateClosing(o.values.value(QStringLiteral("ref")), date);
        // The Ref is read back to report the number the entry actually got, from the column's
        // upper-case name; when no row is found the number is left blank.
        const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                         QStringLiteral("select Ref from GJ where Id = :Id"),
                                         {{QStringLiteral("Id"), id}});
        out() << "Closing entry "
              << (rows.isEmpty() ? QString() : rows.first().value(u"REF").toString()) << " (Id "
              << id << ") dated " << date.toString(Qt::ISODate) << "\n";
    });
}

int cmdPurge(const QStringList& args) {
    const cli::Command c =
        beginWithProgress(args, {QStringLiteral("date")}, {}, 1,
                   QStringLiteral("purge takes one data file name and --date D"), purgeHelp,
                   [](const cli::Options& o) { return o.values.contains(QStringLiteral("date")); });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    const QDate date = dateOption(o.values.value(QStringLiteral("date")));
    if (date.isNull())
        return 2;
    return onDataFile(o, [&] {
        TdmPurgeTransHist purge;
        purge.OnProgress = printStep;
        // Versions and Lines give how many superseded or deleted transaction versions, and how
        // many lines, were removed.
        const auto r = purge.RunPurge(date);
        out() << "Purged " << r.Versions << " transaction versions with " << r.Lines
              << " lines dated on or before " << date.toString(Qt::ISODate) << "\n";
    });
}

int cmdCondense(const QStringList& args) {
    const cli::Command c = beginWithProgress(
        args, {QStringLiteral("date"), QStringLiteral("gj-no"), QStringLiteral("adj-no")},
        {}, 1, QStringLiteral("condense takes one data file name and --date D"),
        condenseHelp,
        [](const cli::Options& o) { return o.values.contains(QStringLiteral("date")); });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    const QDate date = dateOption(o.values.value(QStringLiteral("date")));
    if (date.isNull())
        return 2;
    return onDataFile(o, [&] {
        TdmCondense condense;
        condense.OnProgress = printStep;
        // --gj-no and --adj-no are passed as text and are empty when not given.
        const auto r = condense.RunCondense(o.values.value(QStringLiteral("gj-no")),
                                            o.values.value(QStringLiteral("adj-no")), date);
        out() << "Condensed on and before " << date.toString(Qt::ISODate) << ": " << r.Removed
              << " rows removed, " << r.CarriedForward
              << " open documents carried forward; opening journal Id " << r.GJId
              << ", opening adjustment Id " << r.InvAdjId << "\n";
    });
}

int cmdBackup(const QStringList& args) {
    const cli::Command c =
        beginWithProgress(args, {}, {}, 2,
                   QStringLiteral("backup takes a data file and a backup file name"), backupHelp);
    if (c.exit)
        return *c.exit;
    const QString file = c.options.positional[0];
    const QString target = c.options.positional[1];
    // A remote data file cannot be checked locally, so only a local path is tested for existence;
    // gbak reports a remote one that is missing.
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err() << "Data file not found: " << file << "\n";
        return 1;
    }
    // An existing target is refused, never overwritten.
    if (QFileInfo::exists(target)) {
        err() << target << " already exists!\n";
        return 1;
    }
    const QString gbak = gbakOrMessage();
    if (gbak.isEmpty())
        return 1;
    // The progress line lives until after gbak is done, because the callback from gbakProgress
    // refers to it.
    TProgressLine line(QStringLiteral("Backing up"));
    const auto r = DataFileCommands::backup(gbak, file, target, gbakProgress(line, target));
    // Ended before the result or the error is printed.
    line.finish();
    if (!r.ok) {
        QFile::remove(target); // a partial backup restores nothing
        err() << "Backup failed!\n" << r.output.trimmed() << "\n";
        return 1;
    }
    out() << "Backed up " << file << " into " << QFileInfo(target).absoluteFilePath() << "\n";
    return 0;
}

int cmdRestore(const QStringList& args) {
    const cli::Command c = beginWithProgress(
        args, {}, {}, 2,
        QStringLiteral("restore takes a backup file and a new data file name"), restoreHelp);
    if (c.exit)
        return *c.exit;
    const QString from = c.options.positional[0];
    const QString target = c.options.positional[1];
    // The backup must be a local file.
    if (!QFileInfo(from).isFile()) {
        err() << "Backup file not found: " << from << "\n";
        return 1;
    }
    // A remote target can neither be tested for existence nor measured for progress, so only a
    // local target is checked and its size shown.
    const bool local = !db::Database::isRemotePath(target);
    if (local && QFileInfo::exists(target)) {
        err() << target << " already exists!\n";
        return 1;
    }
    const QString gbak = gbakOrMessage();
    if (gbak.isEmpty())
        return 1;
    TProgressLine line(QStringLiteral("Restoring"));
    const auto r = DataFileCommands::restore(gbak, from, target,
                                             gbakProgress(line, local ? target : QString()));
    line.finish();
    if (!r.ok) {
        // The target did not exist before: whatever gbak left of it goes.
        if (local)
            QFile::remove(target);
        // A failed restore is reported as a file that is not a backup this program can restore,
        // followed by gbak's own output.
        err() << "Restore operation failed! " << from << " is not a backup this program can "
              << "restore.\n"
              << r.output.trimmed() << "\n";
        return 1;
    }
    // The restored file is opened, checked as verify does and closed again. Any problem makes the
    // exit code 1 even though gbak succeeded.
    dmApp->OpenDataFile(target);
    const QStringList problems = cli::VerifyOpenDataFile();
    dmApp->CloseDataFile();
    for (const QString& p : problems)
        out() << p << "\n";
    out() << "Restored " << from << " into "
          << (local ? QFileInfo(target).absoluteFilePath() : target)
          << (problems.isEmpty() ? QStringLiteral("; no problems found.\n")
                                 : QStringLiteral("; the restored file has the problems above.\n"));
    return problems.isEmpty() ? 0 : 1;
}

// Short lines for the general usage; each gives a command's main form only, and its own help has
// every option.
QString periodEndUsage() {
    return QStringLiteral(
        "  freeze DATAFILE --date D | --remove\n"
        "              move the freeze date and its monthly summaries\n"
        "  close-year DATAFILE --year Y\n"
        "              write the closing journal entry of the year\n"
        "  condense DATAFILE --date D\n"
        "              replace everything dated on or before D by opening entries\n"
        "  purge DATAFILE --date D\n"
        "              remove the transaction history dated on or before D\n"
        "  backup DATAFILE OUT.gbk\n"
        "              back the data file up with gbak\n"
        "  restore IN.gbk NEWFILE\n"
        "              restore a backup into a new data file and check it\n");
}
