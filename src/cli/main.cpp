// quillon-cli: the headless tool. Commands work on a data file without the
// desktop program: create a company, show what a data file holds, check its
// ledger and stock, import records from files, print reports.

#include "cli/CliCommon.h"
#include "cli/ConvertCommand.h"
#include "cli/DocumentCommand.h"
#include "cli/ExportJournal.h"
#include "cli/ImportCommand.h"
#include "cli/Importer.h"
#include "cli/PeriodEndCommand.h"
#include "cli/PrintCommand.h"
#include "cli/ReconcileCommand.h"
#include "cli/RecurringCommand.h"
#include "cli/ReportCommand.h"
#include "cli/SendCommand.h"
#include "cli/TemplateCommand.h"
#include "core/DataFileCommands.h"
#include "core/Exceptions.h"
#include "core/FirstSuperUser.h"
#include "core/IndexStatistics.h"
#include "core/Settings.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "demo/DemoCompany.h"
#include "framework/DocumentFamily.h"
#include "orders/Registration.h"
#include "periodend/dmFreeze.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Both are references bound once at start-up to the shared cli streams; every command in this file
// writes through them, and main flushes both before it returns.
QTextStream& out = cli::out();
QTextStream& err = cli::err();

// Every kind the import takes, wrapped under the command.
QString importKindsUsage() {
    // Kind names are laid out greedily: each gets a trailing comma and the last a newline, and the
    // line is wrapped when indent, line, a space and the next word would pass 80 columns. For
    // example, with the 14-column indent and a 60-character line, a 7-character word gives 14 + 60
    // + 1 + 7 = 82 > 80, so that line is emitted and the word starts the next one.
    QString text, line;
    const QString indent(14, u' ');
    const auto kinds = DocumentFamilies::ImportKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const QString word = kinds[i]->Name() + (i + 1 < kinds.size() ? u',' : u'\n');
        // Because of the empty-line test, a word too long for any line is still placed on a line
        // of its own instead of being wrapped forever.
        if (!line.isEmpty() && indent.size() + line.size() + 1 + word.size() > 80) {
            text += indent + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return text + indent + line;
}

// The text is built from each command's own usage function, so a command's line changes only where
// that command is defined. The return value 2 is the exit code for a wrong command line; main
// returns 0 instead when --help or -h was asked for.
int usage() {
    out << "Usage: quillon-cli COMMAND [options]\n\n"
           "Commands:\n"
           "  new FILE    create a company data file from the template New.gbk\n"
           "  info FILE   show the layout version, the company and the row counts\n"
           "  verify FILE check that the ledger's balances agree with its lines and the\n"
           "              stock with its cost layers, and that each invoice's postings exist\n"
           "  maintain FILE\n"
           "              recompute the index statistics the database plans its queries\n"
           "              with; --check only tells whether they are out of date\n"
           "  import KIND FILE DATAFILE\n"
           "              save the records of a CSV or JSON file; --dry-run checks them\n"
           "              all and writes nothing; --replace corrects stored documents of\n"
           "              the same Ref. Kinds:\n"
        << importKindsUsage()
        << "  print KIND ID DATAFILE --pdf OUT.pdf\n"
           "              print a document into a PDF file through its report template\n"
        << convertUsage()
        << "  reconcile ACCOUNT STATEMENT-FILE DATAFILE --balance B --date D\n"
           "              match a bank statement (OFX or CSV) to the bank account's\n"
           "              uncleared lines; --apply clears the matched ones\n"
        << sendUsage() << documentCommandsUsage() << periodEndUsage() << recurringUsage()
        << reportUsage() << exportJournalUsage() << templateUsage()
        << "\n"
           "Run 'quillon-cli COMMAND --help' for the options of a command.\n";
    // The stream buffers its output, so it is flushed here to get the text out ahead of anything
    // written to err afterwards.
    out.flush();
    return 2;
}

// This help was asked for, so it returns 0 rather than usage's 2.
int newHelp() {
    out << "Usage: quillon-cli new FILE --admin-user USERID [--admin-password-file F]\n"
           "                            [--company NAME]\n"
           "                            [--demo [--seed N] [--size small|large] [--year Y]]\n\n"
           "Creates FILE (\".gdb\" is added unless the name contains it) from the template\n"
           "New.gbk beside this program and creates its first super user. The password is\n"
           "read from the first line of F, or asked for when F is not given. An existing\n"
           "file is never overwritten.\n\n"
           "With --demo the company trades for a year (Y, default the last full year),\n"
           "every document saved through its business object as the windows save it:\n"
           "customers and vendors, items of every kind under the three cost methods,\n"
           "price breaks, quotations turned into orders, deliveries and invoices, purchase\n"
           "orders received and billed, receipts and payments with discounts, memos, cash\n"
           "sales, builds, stock counts, journal entries, and the year before closed. The\n"
           "bank statement of December is written beside FILE (FILE-statement.csv) to\n"
           "reconcile. The same seed (default 1) gives the same books. --size small (the\n"
           "default) takes well under a minute; large writes 100,000 sales invoices with\n"
           "their receipts for 5,000 customers and 2,000 items, and prints its time and\n"
           "peak memory.\n";
    out.flush();
    return 0;
}

int infoHelp() {
    out << "Usage: quillon-cli info FILE\n\n"
           "Prints the data file's layout version, the company name and how many rows each\n"
           "table holds.\n";
    out.flush();
    return 0;
}

int verifyHelp() {
    out << "Usage: quillon-cli verify FILE\n\n"
           "Checks the ledger of FILE: every transaction balances; every account's, group's,\n"
           "customer's, vendor's and item's balance agrees with its ledger lines; the chart's\n"
           "display order lists every account; every inventory item's quantity on hand and\n"
           "ledger balance equal the sums of its cost layers; every open sales and purchase\n"
           "invoice's balance equals its total less what was applied to it, and each\n"
           "invoice has exactly one ledger transaction, its one stock movement and tax rows\n"
           "summing to its tax, with none left from a deleted invoice; every GL account's\n"
           "monthly totals equal the sums of that month's lines; every frozen month's\n"
           "ledger and stock summaries equal the sums of its lines where they still exist\n"
           "and add up to the accounts' monthly totals. Prints each problem found and\n"
           "exits with 1,\n"
           "or prints \"No problems found.\" and exits with 0. The file is only read.\n";
    out.flush();
    return 0;
}

int maintainHelp() {
    out << "Usage: quillon-cli maintain FILE [--check]\n\n"
           "Recomputes the statistics of every index of FILE, from which the database\n"
           "chooses how to run each query. A data file made from the template starts\n"
           "with the statistics of empty tables; opening a file recomputes them when they\n"
           "are out of date, and this command does it at any time (after a large import,\n"
           "say). Exits with 0 when every index was done, 1 when some could not be (each\n"
           "is listed), 2 on a wrong command line.\n"
           "  --check  only tell whether the statistics are out of date, and why: exits\n"
           "           with 0 when they are current, 1 when they are not.\n";
    out.flush();
    return 0;
}

// The prompt goes to err so that stdout carries only the command's output. Echo is switched off
// only when stdin is a terminal whose settings can be read. Piped input is read as a plain line.
QString readPasswordFromTerminal(const QString& prompt) {
    err << prompt;
    err.flush();
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        // Only ECHO is cleared and canonical mode stays on, so readLine still receives a whole
        // line ended by Enter.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        // The saved settings are restored right after the read. The newline stands in for the
        // Enter key, which was not echoed.
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        err << "\n";
        err.flush();
    }
    return line;
}

using cli::Options;


// The command runs in a fixed order. It checks the command line, password and demo options first,
// then the template, gbak and target, and only then restores the template into the target. Next it
// opens the file and commits the super user and the optional company name in one transaction, then
// writes the demo if asked. None of the checks before the restore leave a file behind. An
// std::exception after the restore removes the target again.
int cmdNew(const QStringList& args) {
    // When Begin sets an exit code, the command ends at once with that code.
    const cli::Command c = cli::Begin(
        args,
        {QStringLiteral("admin-user"), QStringLiteral("admin-password-file"),
         QStringLiteral("company"), QStringLiteral("seed"), QStringLiteral("size"),
         QStringLiteral("year")},
        {QStringLiteral("demo")}, 1, QStringLiteral("new takes one data file name"), newHelp);
    if (c.exit)
        return *c.exit;
    const Options& o = c.options;
    const QString userId = o.values.value(QStringLiteral("admin-user")).trimmed();
    // A user id of 16 characters is refused with 2, the wrong-command-line code, while the
    // password problems below exit with 1.
    if (userId.isEmpty() || userId.size() > 15) {
        err << "--admin-user USERID is required (at most 15 characters)\n";
        return 2;
    }
    QString password;
    if (o.values.contains(QStringLiteral("admin-password-file"))) {
        QFile f(o.values.value(QStringLiteral("admin-password-file")));
        if (!f.open(QIODevice::ReadOnly)) {
            err << "Cannot read the password file: " << f.errorString() << "\n";
            return 1;
        }
        // Only the file's first line is used, and every CR and LF in it is removed. So
        // "secret\r\n" from a file with Windows line ends yields "secret".
        password = QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r');
    } else {
        // Without a password file the password is asked twice. A mismatch exits with 1 before any
        // file exists.
        password = readPasswordFromTerminal(QStringLiteral("Password for %1: ").arg(userId));
        const QString again = readPasswordFromTerminal(QStringLiteral("Verify password: "));
        if (again != password) {
            err << "Password and Verify not equal!\n";
            return 1;
        }
    }
    // This check applies to both sources: an empty first line in the file, or Enter alone at the
    // prompt, fails here with 1.
    if (password.isEmpty() || password.size() > 15) {
        err << "The password must have 1 to 15 characters\n";
        return 1;
    }

    const bool demo = o.values.contains(QStringLiteral("demo"));
    TDemoOptions demoOptions;
    // --seed, --size or --year without --demo is a command-line error (2).
    if (!demo && (o.values.contains(QStringLiteral("seed")) ||
                  o.values.contains(QStringLiteral("size")) ||
                  o.values.contains(QStringLiteral("year")))) {
        err << "--seed, --size and --year go with --demo\n";
        return 2;
    }
    if (demo) {
        // ok stays true when --seed is absent, so only a seed that was given and did not parse
        // fails. A missing --size counts as small.
        bool ok = true;
        if (o.values.contains(QStringLiteral("seed")))
            demoOptions.seed = o.values.value(QStringLiteral("seed")).toUInt(&ok);
        const QString size = o.values.value(QStringLiteral("size"), QStringLiteral("small"));
        if (!ok || (size != QLatin1String("small") && size != QLatin1String("large"))) {
            err << "--seed takes a whole number and --size small or large\n";
            return 2;
        }
        demoOptions.large = size == QLatin1String("large");
        if (o.values.contains(QStringLiteral("year"))) {
            demoOptions.year = o.values.value(QStringLiteral("year")).toInt(&ok);
            // The range is inclusive: 1901 and 9998 pass, while 1900 or "abc" exit with 2.
            if (!ok || demoOptions.year < 1901 || demoOptions.year > 9998) {
                err << "--year takes a year such as 2025\n";
                return 2;
            }
        }
    }
    // The name goes through newDataFileName: "Books" becomes "Books.gdb", while "books.GDB" is
    // kept as typed.
    const QString target = DataFileCommands::newDataFileName(o.positional.first());
    const QString templ = dmApp->ProgramDir() + QStringLiteral("New.gbk");
    if (!QFileInfo::exists(templ)) {
        err << "Required file - New.gbk not found!\n";
        return 1;
    }
    // gbak is looked up in the server directory first, then on the PATH, and an empty result means
    // neither had it.
    const QString gbak = DataFileCommands::findGbak(dmApp->ServerDirectory());
    if (gbak.isEmpty()) {
        err << "Utility - gbak not found! Install the Firebird utilities.\n";
        return 1;
    }
    // An existing target is refused here with its own message. restore would also refuse an
    // existing local file without running gbak.
    if (QFileInfo::exists(target)) {
        err << target << " already exists!\n";
        return 1;
    }
    const auto r = DataFileCommands::restore(gbak, templ, target);
    if (!r.ok) {
        err << "Create new data failed!\n" << r.output.trimmed() << "\n";
        // gbak may have left a partial file on failure, so it is removed to leave the target name
        // free.
        QFile::remove(target);
        return 1;
    }

    // Only std::exception is caught here. That handler closes the data file and deletes the
    // target, so a failed demo or super-user step never leaves a half-written company.
    try {
        // A demo's thousands of commits need not wait for the disk each;
        // the finished file is set back to forced writes.
        if (demo)
            db::Database::setForcedWrites(target, Settings::databaseUser(),
                                          Settings::databasePassword(), false);
        dmApp->OpenDataFile(target);
        // The super user and the company name commit together. Any exception rolls both back, and
        // the rethrow reaches the outer handler, which removes the file.
        dmApp->StartTrans();
        try {
            CreateFirstSuperUser(dmApp->Db(), dmApp->Tr(), userId, password);
            // The company name changes only when --company was given; otherwise the template's
            // name stays. The row with Id 1 is the one changed, and its Version moves on with the
            // name.
            if (o.values.contains(QStringLiteral("company")))
                db::exec(dmApp->Db(), dmApp->Tr(),
                         QStringLiteral("update Company set Name = :Name, Version = Version + 1 "
                                        "where Id = 1"),
                         {{QStringLiteral("Name"), o.values.value(QStringLiteral("company"))}});
            dmApp->CommitTrans();
        } catch (...) {
            dmApp->RollbackTrans();
            throw;
        }
        // The demo runs only after the super user is committed, so it writes into a file that
        // already has its first user.
        if (demo) {
            QElapsedTimer clock;
            clock.start();
            const QFileInfo file(target);
            // The statement file goes beside the target. For example, /data/Books.gdb gives
            // /data/Books-statement.csv, and since completeBaseName drops only the last suffix,
            // A.B.gdb gives A.B-statement.csv.
            demoOptions.statementFile =
                file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("-statement.csv");
            // The callback flushes every progress line so it shows while the long demo run is
            // still going.
            const TDemoResult result = WriteDemoCompany(demoOptions, [](const QString& what) {
                out << what << "\n";
                out.flush();
            });
            struct rusage usage {};
            // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes: 524288
            // prints as 512 MB.
            getrusage(RUSAGE_SELF, &usage);
            out << "Wrote " << result.documents << " documents of " << result.year << " in "
                << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s, peak memory "
                << usage.ru_maxrss / 1024 << " MB; bank statement: " << demoOptions.statementFile
                << "\n";
        }
        // Forced writes are switched back on only for a demo, which switched them off, and only
        // after the file is closed.
        dmApp->CloseDataFile();
        if (demo)
            db::Database::setForcedWrites(target, Settings::databaseUser(),
                                          Settings::databasePassword(), true);
    } catch (const std::exception& e) {
        dmApp->CloseDataFile();
        QFile::remove(target); // a half-made company is of no use
        err << "Create new data failed!\n" << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    out << "Created " << QFileInfo(target).absoluteFilePath() << " with super user " << userId
        << "\n";
    return 0;
}

// The command opens the file and prints the layout version from verinfo and the company name. It
// then counts the rows of every user table and closes the file. The local existence check is
// skipped for a server path, which this machine cannot look up.
int cmdInfo(const QStringList& args) {
    const cli::Command c =
        cli::Begin(args, {}, {}, 1, QStringLiteral("info takes one data file name"), infoHelp);
    if (c.exit)
        return *c.exit;
    const Options& o = c.options;
    const QString file = o.positional.first();
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err << "Data file not found: " << file << "\n";
        return 1;
    }
    dmApp->OpenDataFile(file);
    db::Transaction& tr = dmApp->Tr();
    // The layout is the first verinfo row's MAJOR and MINOR joined with a dot, for example 3.12.
    const auto ver = db::selectRows(dmApp->Db(), tr, QStringLiteral("select * from verinfo"));
    out << "Data file: " << dmApp->Db().path() << "\n";
    out << "Layout:    " << ver.first().value(u"MAJOR").toInt() << "."
        << ver.first().value(u"MINOR").toInt() << "\n";
    out << "Company:   " << dmApp->Company().value(u"Name").toString() << "\n";
    out << "Rows:\n";
    // A user table has a system flag of zero or null, and views are left out by requiring no view
    // BLR. The names are trimmed because the catalogue pads them with blanks.
    const auto tables = db::selectRows(
        dmApp->Db(), tr,
        QStringLiteral("select trim(rdb$relation_name) as name from rdb$relations "
                       "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                       "order by rdb$relation_name"));
    for (const db::Row& t : tables) {
        // Table names come from the data file's own catalogue and are quoted.
        const QString name = t.value(u"NAME").toString();
        // Any double quote in the name is doubled, so a table named A"B is counted as "A""B".
        // Quoting keeps the catalogue name exact, including its case.
        const auto n = db::selectRows(dmApp->Db(), tr,
                                      QStringLiteral("select count(*) from \"%1\"")
                                          .arg(QString(name).replace(u'"', QLatin1String("\"\""))));
        // The negative field width left-aligns the name in 24 columns before the count.
        out << QStringLiteral("  %1 %2\n")
                   .arg(name, -24)
                   .arg(n.first().value(u"COUNT").toLongLong());
    }
    dmApp->CloseDataFile();
    return 0;
}

// The checks themselves are in VerifyOpenDataFile. The file is closed before the problems are
// printed, and the exit code is 1 when at least one was found.
int cmdVerify(const QStringList& args) {
    const cli::Command c =
        cli::Begin(args, {}, {}, 1, QStringLiteral("verify takes one data file name"), verifyHelp);
    if (c.exit)
        return *c.exit;
    const Options& o = c.options;
    const QString file = o.positional.first();
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err << "Data file not found: " << file << "\n";
        return 1;
    }
    dmApp->OpenDataFile(file);
    const QStringList problems = cli::VerifyOpenDataFile();
    dmApp->CloseDataFile();
    for (const QString& p : problems)
        out << p << "\n";
    if (problems.isEmpty())
        out << "No problems found.\n";
    return problems.isEmpty() ? 0 : 1;
}

int cmdMaintain(const QStringList& args) {
    const cli::Command c = cli::Begin(args, {}, {QStringLiteral("check")}, 1,
                                      QStringLiteral("maintain takes one data file name"),
                                      maintainHelp);
    if (c.exit)
        return *c.exit;
    const Options& o = c.options;
    // The command does itself what the opening would otherwise do.
    IndexStatistics::SetRefreshAtOpening(false);
    if (!cli::OpenDataFile(o.positional.first()))
        return 1;
    db::Database& db = dmApp->Db();
    if (o.values.contains(QStringLiteral("check"))) {
        // An empty reason means the statistics are current.
        const QString why = IndexStatistics::Staleness(db);
        dmApp->CloseDataFile();
        if (why.isEmpty()) {
            out << "Index statistics are current.\n";
            return 0;
        }
        out << "Index statistics are out of date: " << why << "\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // The file is closed before the report is printed. Indexes that failed are listed on err, and
    // any failure makes the exit code 1.
    const IndexStatistics::Result r = IndexStatistics::Recompute(db);
    dmApp->CloseDataFile();
    for (const QString& f : r.failed)
        err << "Not recomputed: " << f << "\n";
    // Elapsed milliseconds are shown as seconds with two decimals: 1534 ms prints as 1.53 s.
    out << QStringLiteral("Index statistics recomputed: %1 indexes in %2 s\n")
               .arg(r.recomputed)
               .arg(timer.elapsed() / 1000.0, 0, 'f', 2);
    return r.ok() ? 0 : 1;
}

} // namespace

// Registration comes before any argument handling, because even the bare usage text lists the
// import kinds registered by this call.
int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = MakeCliApplication(argc, argv);
    // Qt's default settings storage is keyed by the organization and application names, so they
    // are set before any command runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillon"));
    // The document families and import kinds every command may name.
    RegisterOrderFamilies();
    QStringList args = app->arguments().mid(1);
    // With no command at all, the usage text is shown and the exit code is 2.
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        usage();
        return 0;
    }
    // The application object lives on main's stack, and the global dmApp points to it while the
    // commands run. The pointer is reset before main returns, so it never outlives the object.
    TdmApp appData;
    dmApp = &appData;
    int rc = 0;
    // Each command returns its own exit code, and an unknown command prints the usage and gives 2.
    try {
        if (command == QLatin1String("new"))
            rc = cmdNew(args);
        else if (command == QLatin1String("info"))
            rc = cmdInfo(args);
        else if (command == QLatin1String("verify"))
            rc = cmdVerify(args);
        else if (command == QLatin1String("maintain"))
            rc = cmdMaintain(args);
        else if (command == QLatin1String("import"))
            rc = RunImport(args);
        else if (command == QLatin1String("report"))
            rc = cmdReport(args);
        else if (command == QLatin1String("export-journal"))
            rc = cmdExportJournal(args);
        else if (command == QLatin1String("print"))
            rc = cmdPrint(args);
        else if (command == QLatin1String("convert"))
            rc = cmdConvert(args);
        else if (command == QLatin1String("send"))
            rc = cmdSend(args);
        else if (command == QLatin1String("reconcile"))
            rc = cmdReconcile(args);
        else if (command == QLatin1String("template"))
            rc = cmdTemplate(args);
        else if (command == QLatin1String("delete"))
            rc = cmdDeleteDocument(args);
        else if (command == QLatin1String("void"))
            rc = cmdVoidDocument(args);
        else if (command == QLatin1String("freeze"))
            rc = cmdFreeze(args);
        else if (command == QLatin1String("close-year"))
            rc = cmdCloseYear(args);
        else if (command == QLatin1String("condense"))
            rc = cmdCondense(args);
        else if (command == QLatin1String("purge"))
            rc = cmdPurge(args);
        else if (command == QLatin1String("backup"))
            rc = cmdBackup(args);
        else if (command == QLatin1String("restore"))
            rc = cmdRestore(args);
        else if (command == QLatin1String("recurring"))
            rc = cmdRecurring(args);
        else if (command == QLatin1String("post-recurring"))
            rc = cmdPostRecurring(args);
        else
            rc = usage();
    } catch (const Exception& e) {
        // Exception is caught ahead of std::exception. Either message goes to err, and the exit
        // code is 1.
        err << e.message() << "\n";
        rc = 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        rc = 1;
    }
    // Both buffered streams are flushed here, so nothing a command wrote is lost at exit.
    out.flush();
    err.flush();
    dmApp = nullptr;
    return rc;
}
