/*
 * Implements export-journal. It checks the arguments (a data file, an optional --to date and a
 * required --out file), opens the data file and lets ExportJournal write the ledger into a
 * QSaveFile. The data file is closed before the save is committed. Because QSaveFile replaces the
 * target only on a successful commit, a failed run leaves any existing FILE as it was. The
 * transaction and posting counts come from ExportJournal's result.
 */
#include "cli/ExportJournal.h"

#include "cli/CliCommon.h"
#include "core/dmApp.h"
#include "reports/JournalExport.h"
#include "util/DateRoutines.h"

#include <QSaveFile>
#include <QTextStream>

namespace {

int help() {
    QTextStream out(stdout);
    out << "Usage: quillon-cli export-journal DATAFILE [--to DATE] --out FILE\n\n"
           "Writes every current ledger transaction of DATAFILE (those dated on or before\n"
           "DATE with --to) to FILE as a plain-text journal that hledger and ledger read:\n"
           "one entry per transaction with its date, reference, source kind and text, one\n"
           "posting per ledger line with the account's full path in the chart (customers,\n"
           "vendors and items under their control account), debits positive and credits\n"
           "negative with two decimals. For example:\n"
           "  quillon-cli export-journal books.gdb --out books.journal\n"
           "  hledger -f books.journal bal --tree\n"
           "DATE is yyyy-MM-dd or TODAY, EMONTH, EPMONTH, EYEAR, EPYEAR ... The data file is\n"
           "only read; FILE is replaced only when the whole journal is written.\n";
    return 0;
}

} // namespace

QString exportJournalUsage() {
    return QStringLiteral("  export-journal DATAFILE [--to DATE] --out FILE\n"
                          "              the ledger as a plain-text journal for hledger/ledger\n");
}

int cmdExportJournal(const QStringList& args) {
    // The last lambda rejects the call unless --out has a non-empty value, so a missing or blank
    // --out ends in Begin with the usage message above, before anything is opened.
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("to"), QStringLiteral("out")}, {}, 1,
        QStringLiteral("export-journal takes one data file and --out FILE"), help,
        [](const cli::Options& o) { return !o.values.value(QStringLiteral("out")).isEmpty(); });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QTextStream err(stderr);
    // Without --to a null QDate is passed; by the help text, every current transaction is then
    // written.
    const QDate to = o.values.contains(QStringLiteral("to"))
                         ? ParseDateMacro(o.values.value(QStringLiteral("to")))
                         : QDate();
    if (!cli::OpenDataFile(o.positional.first()))
        return 1;
    const QString target = o.values.value(QStringLiteral("out"));
    QSaveFile file(target);
    // The data file is already open at this point, so this failure path must close it before
    // returning.
    if (!file.open(QIODevice::WriteOnly)) {
        err << "Cannot write " << target << ": " << file.errorString() << "\n";
        dmApp->CloseDataFile();
        return 1;
    }
    const TJournalExportResult r = ExportJournal(file, to);
    // The data file is closed before commit, so it is released even when the commit fails.
    dmApp->CloseDataFile();
    if (!file.commit()) {
        err << "Cannot write " << target << ": " << file.errorString() << "\n";
        return 1;
    }
    QTextStream(stdout) << "Wrote " << r.Transactions << " transactions with " << r.Postings
                        << " postings to " << target << "\n";
    return 0;
}
