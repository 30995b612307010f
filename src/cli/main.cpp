// quillon-cli: the headless tool. Commands work on a data file without the
// desktop program: create a company, show what a data file holds, check its
// ledger, post general-journal entries from a file.

#include "cli/CliOptions.h"
#include "cli/ExportJournal.h"
#include "cli/GJImport.h"
#include "cli/ReportCommand.h"
#include "core/DataFileCommands.h"
#include "core/Exceptions.h"
#include "core/FirstSuperUser.h"
#include "core/dmApp.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "ledger/GJBO.h"
#include "ledger/LedgerVerifier.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

int usage() {
    out << "Usage: quillon-cli COMMAND [options]\n\n"
           "Commands:\n"
           "  new FILE    create a company data file from the template New.gbk\n"
           "  info FILE   show the layout version, the company and the row counts\n"
           "  verify FILE check that the ledger's balances agree with its lines\n"
           "  import-gj FILE DATAFILE\n"
           "              post the general-journal entries of a CSV or JSON file\n"
        << reportUsage() << exportJournalUsage()
        << "\n"
           "Run 'quillon-cli COMMAND --help' for the options of a command.\n";
    out.flush();
    return 2;
}

int newHelp() {
    out << "Usage: quillon-cli new FILE --admin-user USERID [--admin-password-file F]\n"
           "                            [--company NAME]\n\n"
           "Creates FILE (\".gdb\" is added unless the name contains it) from the template\n"
           "New.gbk beside this program and creates its first super user. The password is\n"
           "read from the first line of F, or asked for when F is not given. An existing\n"
           "file is never overwritten.\n";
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
           "display order lists every account. Prints each problem found and exits with 1,\n"
           "or prints \"No problems found.\" and exits with 0. The file is only read.\n";
    out.flush();
    return 0;
}

int importGJHelp() {
    out << "Usage: quillon-cli import-gj FILE DATAFILE\n\n"
           "Posts the general-journal entries of FILE into DATAFILE. Each entry is checked\n"
           "exactly as the General Journal window checks it (at least two lines, debits\n"
           "equal to credits, amounts not negative and rounded to cents, the account each\n"
           "line's type asks for, tax items, freeze and protection dates) and is saved in\n"
           "a database transaction of its own, with its ledger transaction, its tax\n"
           "records and the balances. An entry that fails is reported on stderr with its\n"
           "number (and, for CSV, the file line) and leaves nothing behind; the other\n"
           "entries are posted. Exit code 0 when every entry was posted, 1 when any\n"
           "failed or FILE cannot be read, 2 for a usage error.\n\n"
           "FILE is JSON when its name ends in .json, else CSV (UTF-8).\n\n"
           "CSV: a header row, then one row per journal line. Rows with the same Entry\n"
           "value (or a blank Entry) continue the entry above them; the entry's Date, Ref,\n"
           "Description and Kind are taken from its first row. Column names are matched\n"
           "without regard to case, blanks or '_'; Entry, AccountType, Account and Debit\n"
           "or Credit are needed, the others may be left out:\n"
           "  Entry            any text that tells the entries apart\n"
           "  Date             yyyy-MM-dd; empty: today\n"
           "  Ref              the GJ No; empty: the next number of the data file\n"
           "  Description      the entry's text\n"
           "  Kind             0 ordinary entry (default), 1 closing entry\n"
           "  AccountType      0 or GL, 1 or Customer, 2 or Vendor\n"
           "  Account          the Id of the GL account, customer or vendor\n"
           "  LineDescription  the line's text\n"
           "  Debit, Credit    an amount such as 1234.56 on one side; the other side empty\n"
           "                   (or 0)\n"
           "  Tax              the Id of a tax item; the line's amount is the tax\n"
           "  TaxType          S sales tax, P purchase tax (S when a tax item is given)\n"
           "Fields may be quoted with \"; a quote inside a quoted field is doubled.\n"
           "Example:\n"
           "  Entry,Date,Description,AccountType,Account,Debit,Credit,Tax,TaxType\n"
           "  1,2026-03-10,Office rent,GL,29,1000.00,,,\n"
           "  1,,,GL,16,70.00,,10,P\n"
           "  1,,,Vendor,4,,1070.00,,\n\n"
           "JSON: {\"entries\": [...]} or a bare array of entries; amounts may be strings or\n"
           "numbers:\n"
           "  {\"entries\": [\n"
           "    {\"date\": \"2026-03-10\", \"ref\": \"\", \"description\": \"Office rent\",\n"
           "     \"kind\": 0,\n"
           "     \"lines\": [\n"
           "       {\"accountType\": \"GL\", \"account\": 29, \"debit\": \"1000.00\"},\n"
           "       {\"accountType\": 0, \"account\": 16, \"debit\": \"70.00\",\n"
           "        \"tax\": 10, \"taxType\": \"P\"},\n"
           "       {\"accountType\": \"Vendor\", \"account\": 4, \"credit\": 1070,\n"
           "        \"description\": \"Rent for March\"}]}]}\n";
    out.flush();
    return 0;
}

QString readPasswordFromTerminal(const QString& prompt) {
    err << prompt;
    err.flush();
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        err << "\n";
        err.flush();
    }
    return line;
}

int cmdNew(const QStringList& args) {
    const Options o = parse(args, {QStringLiteral("admin-user"), QStringLiteral("admin-password-file"),
                                   QStringLiteral("company")});
    if (o.help)
        return newHelp();
    if (!o.error.isEmpty() || o.positional.size() != 1) {
        err << (o.error.isEmpty() ? QStringLiteral("new takes one data file name") : o.error) << "\n";
        return 2;
    }
    const QString userId = o.values.value(QStringLiteral("admin-user")).trimmed();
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
        password = QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r');
    } else {
        password = readPasswordFromTerminal(QStringLiteral("Password for %1: ").arg(userId));
        const QString again = readPasswordFromTerminal(QStringLiteral("Verify password: "));
        if (again != password) {
            err << "Password and Verify not equal!\n";
            return 1;
        }
    }
    if (password.isEmpty() || password.size() > 15) {
        err << "The password must have 1 to 15 characters\n";
        return 1;
    }

    const QString target = DataFileCommands::newDataFileName(o.positional.first());
    const QString templ = dmApp->ProgramDir() + QStringLiteral("New.gbk");
    if (!QFileInfo::exists(templ)) {
        err << "Required file - New.gbk not found!\n";
        return 1;
    }
    const QString gbak = DataFileCommands::findGbak(dmApp->ServerDirectory());
    if (gbak.isEmpty()) {
        err << "Utility - gbak not found! Install the Firebird utilities.\n";
        return 1;
    }
    if (QFileInfo::exists(target)) {
        err << target << " already exists!\n";
        return 1;
    }
    const auto r = DataFileCommands::restore(gbak, templ, target);
    if (!r.ok) {
        err << "Create new data failed!\n" << r.output.trimmed() << "\n";
        QFile::remove(target);
        return 1;
    }

    try {
        dmApp->OpenDataFile(target);
        dmApp->StartTrans();
        try {
            CreateFirstSuperUser(dmApp->Db(), dmApp->Tr(), userId, password);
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
        dmApp->CloseDataFile();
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

int cmdInfo(const QStringList& args) {
    const Options o = parse(args, {});
    if (o.help)
        return infoHelp();
    if (!o.error.isEmpty() || o.positional.size() != 1) {
        err << (o.error.isEmpty() ? QStringLiteral("info takes one data file name") : o.error) << "\n";
        return 2;
    }
    const QString file = o.positional.first();
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err << "Data file not found: " << file << "\n";
        return 1;
    }
    dmApp->OpenDataFile(file);
    db::Transaction& tr = dmApp->Tr();
    const auto ver = db::selectRows(dmApp->Db(), tr, QStringLiteral("select * from verinfo"));
    out << "Data file: " << dmApp->Db().path() << "\n";
    out << "Layout:    " << ver.first().value(u"MAJOR").toInt() << "."
        << ver.first().value(u"MINOR").toInt() << "\n";
    out << "Company:   " << dmApp->Company().value(u"Name").toString() << "\n";
    out << "Rows:\n";
    const auto tables = db::selectRows(
        dmApp->Db(), tr,
        QStringLiteral("select trim(rdb$relation_name) as name from rdb$relations "
                       "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                       "order by rdb$relation_name"));
    for (const db::Row& t : tables) {
        // Table names come from the data file's own catalogue and are quoted.
        const QString name = t.value(u"NAME").toString();
        const auto n = db::selectRows(
            dmApp->Db(), tr,
            QStringLiteral("select count(*) from \"%1\"").arg(QString(name).replace(u'"', QLatin1String("\"\""))));
        out << QStringLiteral("  %1 %2\n").arg(name, -24).arg(n.first().value(u"COUNT").toLongLong());
    }
    dmApp->CloseDataFile();
    return 0;
}

int cmdVerify(const QStringList& args) {
    const Options o = parse(args, {});
    if (o.help)
        return verifyHelp();
    if (!o.error.isEmpty() || o.positional.size() != 1) {
        err << (o.error.isEmpty() ? QStringLiteral("verify takes one data file name") : o.error)
            << "\n";
        return 2;
    }
    const QString file = o.positional.first();
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err << "Data file not found: " << file << "\n";
        return 1;
    }
    dmApp->OpenDataFile(file);
    const QStringList problems = TLedgerVerifier().Run();
    dmApp->CloseDataFile();
    for (const QString& p : problems)
        out << p << "\n";
    if (problems.isEmpty())
        out << "No problems found.\n";
    return problems.isEmpty() ? 0 : 1;
}

int cmdImportGJ(const QStringList& args) {
    const Options o = parse(args, {});
    if (o.help)
        return importGJHelp();
    if (!o.error.isEmpty() || o.positional.size() != 2) {
        err << (o.error.isEmpty() ? QStringLiteral("import-gj takes an entry file and a data file")
                                  : o.error)
            << "\n";
        return 2;
    }
    const QString source = o.positional[0];
    const QString file = o.positional[1];
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "Cannot read " << source << ": " << in.errorString() << "\n";
        return 1;
    }
    const QByteArray data = in.readAll();
    const bool json = source.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    const GJImportFile entries = json ? ReadGJJson(data) : ReadGJCsv(data);
    if (!entries.error.isEmpty()) {
        err << source << ": " << entries.error << "\n";
        return 1;
    }
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err << "Data file not found: " << file << "\n";
        return 1;
    }
    dmApp->OpenDataFile(file);
    int posted = 0;
    {
        TboGJ gj;
        for (const GJImportEntry& e : entries.entries) {
            try {
                PostGJEntry(gj, e);
                ++posted;
                out << "Posted entry " << e.number << " as "
                    << gj.Table.FieldByName(QStringLiteral("Ref")).asString() << "\n";
            } catch (const Exception& x) {
                err << "Entry " << e.number << ": " << x.message() << "\n";
            }
        }
    }
    dmApp->CloseDataFile();
    out << "Posted " << posted << " of " << entries.entries.size() << " entries.\n";
    return posted == entries.entries.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillon"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        usage();
        return 0;
    }
    TdmApp appData;
    dmApp = &appData;
    int rc = 0;
    try {
        if (command == QLatin1String("new"))
            rc = cmdNew(args);
        else if (command == QLatin1String("info"))
            rc = cmdInfo(args);
        else if (command == QLatin1String("verify"))
            rc = cmdVerify(args);
        else if (command == QLatin1String("import-gj"))
            rc = cmdImportGJ(args);
        else if (command == QLatin1String("report"))
            rc = cmdReport(args);
        else if (command == QLatin1String("export-journal"))
            rc = cmdExportJournal(args);
        else
            rc = usage();
    } catch (const Exception& e) {
        err << e.message() << "\n";
        rc = 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        rc = 1;
    }
    out.flush();
    err.flush();
    dmApp = nullptr;
    return rc;
}
