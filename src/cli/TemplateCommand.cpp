/*
 * Implements template export and import. cmdTemplate checks the verb, the kind and the
 * --user/--password-file pair, then opens the data file, optionally signs in and reads or writes
 * one template through ReportStore. Import first parses the file's JSON. When the kind has
 * print-form pipelines, it also rejects a layout that reads fields they lack, both before anything
 * is stored. Export writes the stored bytes to a file through QSaveFile or straight to standard
 * output.
 */
#include "cli/TemplateCommand.h"

#include "cli/CliCommon.h"
#include "cli/PrintCommand.h"
#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "printing/ReportKinds.h"
#include "printing/ReportStore.h"
#include "printing/ReportTemplate.h"
#include "printing/TemplateDesignerModel.h"

#include <QFile>
#include <QSaveFile>

namespace {

int templateHelp() {
    cli::out() << "Usage: quillon-cli template export KIND NAME FILE DATAFILE\n"
                  "       quillon-cli template import KIND NAME FILE DATAFILE\n"
                  "                   [--user USERID --password-file F]\n\n"
                  "Keeps report templates (layouts) in files, so they can be kept under version\n"
                  "control and moved between companies. KIND is the report kind's number: 0\n"
                  "general journal entry, 1 sales invoice, 2 purchase invoice, 3 cash receipt, 4\n"
                  "cash disbursement, 5 cash sales, 6 credit memo, 7 cash purchase, 8 debit memo,\n"
                  "9 sales order, 10 purchase order, 11 inventory adjustment, 12 build, 13\n"
                  "quotation, 14 delivery order, 15 goods received note, 16 customer statement,\n"
                  "17 account journal, 18 transaction log, 19 sales price table, 20 taxable\n"
                  "journal, 21 customer statement by date.\n\n"
                  "export writes the JSON text of the kind's template NAME into FILE (\"-\": to\n"
                  "standard output) exactly as it is stored.\n"
                  "import reads FILE, checks that it is a template the report engine can print\n"
                  "and that it reads only fields the kind's print form gives (naming the band,\n"
                  "item and field it misses), and stores it as the kind's template NAME,\n"
                  "replacing the one of that name or adding it; the kind's default template\n"
                  "stays as it is. With --user the user signs in first (the password from the\n"
                  "first line of F) and needs right 5 on \"ReportDesigner\".\n\n"
                  "Exit code 0 when done, 1 when the template, the file or the data file cannot\n"
                  "be read or written (nothing is stored then), 2 for a usage error.\n";
    cli::out().flush();
    return 0;
}

// Without --user no sign-in happens and the result is true; otherwise only the first line of the
// password file is used, with its line-ending characters removed. False comes only from a file
// that cannot be opened.
bool signIn(const cli::Options& o) {
    const QString user = o.values.value(QStringLiteral("user"));
    if (user.isEmpty())
        return true;
    QFile f(o.values.value(QStringLiteral("password-file")));
    if (!f.open(QIODevice::ReadOnly)) {
        cli::err() << "Cannot read the password file: " << f.errorString() << "\n";
        return false;
    }
    dmApp->Login(user, QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r'));
    return true;
}

} // namespace

QString templateUsage() {
    return QStringLiteral("  template export|import KIND NAME FILE DATAFILE\n"
                          "              write a report template's JSON into a file, or store a\n"
                          "              file's template under the kind and name\n");
}

int cmdTemplate(const QStringList& args) {
    // Five positional arguments: verb, KIND, NAME, FILE, DATAFILE. The callback accepts only
    // export or import as the first.
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("user"), QStringLiteral("password-file")}, {}, 5,
        QStringLiteral("template takes export or import, then KIND NAME FILE DATAFILE"),
        templateHelp, [](const cli::Options& o) {
            const QString verb = o.positional.value(0);
            return verb == QLatin1String("export") || verb == QLatin1String("import");
        });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    const QString verb = o.positional.value(0);
    // Comparing the two presences with != catches either option given without the other.
    if (o.values.contains(QStringLiteral("user")) !=
        o.values.contains(QStringLiteral("password-file"))) {
        cli::err() << "--user and --password-file go together\n";
        return 2;
    }
    bool ok = false;
    const int kind = o.positional[1].toInt(&ok);
    // The kind must be a number from 0 to ReportKind::Count - 1.
    if (!ok || kind < 0 || kind >= ReportKind::Count) {
        cli::err() << "Unknown report kind " << o.positional[1] << " (0 to "
                   << ReportKind::Count - 1 << ")\n";
        return 2;
    }
    const QString name = o.positional[2];
    const QString file = o.positional[3];
    if (verb == QLatin1String("import")) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            cli::err() << "Cannot read " << file << ": " << in.errorString() << "\n";
            return 1;
        }
        const QByteArray json = in.readAll();
        // Only what the engine can print is stored.
        report::TReportTemplate::Parse(name.trimmed(), json);
        if (!cli::OpenDataFile(o.positional[4]) || !signIn(o))
            return 1;
        // Nor a layout that reads what the kind's print form does not give:
        // every print with it would fail.
        if (const auto pipelines = PrintFormPipelines(kind)) {
            // Reached only when PrintFormPipelines gives a value; without one the field check is
            // skipped and the parsed template is stored as it is.
            const report::TTemplateDesign design(name.trimmed(), json, *pipelines);
            QStringList missing;
            // Each missing field becomes one line. When it refers to a valid item, the 1-based
            // item number is appended, so index 0 shows as item 1.
            for (const report::TMissingField& m : design.MissingFields())
                missing << (m.item.IsValid()
                                ? m.Text() + QStringLiteral(", item %1").arg(m.item.index + 1)
                                : m.Text());
            if (!missing.isEmpty()) {
                // Closed before the report; nothing has been stored at this point.
                dmApp->CloseDataFile();
                cli::err() << "The template reads what the print form of kind " << kind
                           << " does not have, so it cannot print and was not stored:\n"
                           << missing.join(QLatin1Char('\n')) << "\n";
                return 1;
            }
        }
        // Existence is checked before saving so the message can tell Replaced from Added.
        const bool replacing = ReportStore::TemplateExists(kind, name.trimmed());
        ReportStore::SaveTemplate(kind, name.trimmed(), json);
        cli::out() << (replacing ? "Replaced" : "Added") << " template \"" << name.trimmed()
                   << "\" of kind " << kind << "\n";
        dmApp->CloseDataFile();
        return 0;
    }
    if (!cli::OpenDataFile(o.positional[4]) || !signIn(o))
        return 1;
    // Export looks the template up by NAME as given. The data file is closed before any output is
    // written.
    const QByteArray json = ReportStore::LoadTemplate(kind, name);
    dmApp->CloseDataFile();
    // With - the raw JSON bytes go to standard output with no confirmation line, so the output is
    // exactly the stored text.
    if (file == QLatin1String("-")) {
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        out.write(json);
        return 0;
    }
    QSaveFile out(file);
    // QSaveFile replaces FILE only on commit, so a failed open, a short write or a failed commit
    // leaves an existing FILE as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        cli::err() << "Cannot write " << file << ": " << out.errorString() << "\n";
        return 1;
    }
    cli::out() << "Wrote template \"" << name << "\" of kind " << kind << " to " << file << "\n";
    return 0;
}
