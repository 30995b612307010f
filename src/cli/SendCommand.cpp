/*
 * Implements the send command. cmdSend routes a first word of statements to sendStatements and
 * everything else to sendDocument. Each checks its options and arguments first, returning 2 on a
 * usage error before the data file is touched. It then opens the data file, builds a mail service
 * from the stored settings and mails through MailDocument or MailStatements, closing the data file
 * afterwards whether mailing finished or threw. A Listing prints one line per outcome plus the
 * totals and turns any failure into exit code 1.
 */
#include "cli/SendCommand.h"

#include "cli/CliCommon.h"
#include "cli/PrintCommand.h"
#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "mail/Mailings.h"
#include "reports/dmCustStmt.h"
#include "util/DateRoutines.h"

#include <QDate>

using cli::err;
using cli::out;

namespace {

// Shared by both forms: printed after a usage error and, trimmed, handed to cli::Begin as its
// usage message.
const QString kUsage =
    QStringLiteral("Usage: quillon-cli send KIND ID DATAFILE [--to ADDR] [--dry-run]\n"
                   "       quillon-cli send statements DATAFILE --to-date D [--from-date D]\n"
                   "                        [--owing] [--open-item] [--dry-run]\n");

// A document kind that can be sent: a family with a print form and a
// business object to load it into.
const TDocumentFamily* sendable(int kind) {
    // A kind qualifies only when its family exists and has both a print form and a document
    // factory; anything else gives null, which every caller reads as not sendable.
    const TDocumentFamily* f = DocumentFamilies::OfKind(kind);
    return f && f->printable && f->makeDocument ? f : nullptr;
}

int sendHelp() {
    out() << kUsage
          << "\n"
             "Sends a document, or the customers' statements, by e-mail as PDF printed\n"
             "through the kind's default report template. With an SMTP server in the\n"
             "preferences the message is sent directly (the password is the one kept for\n"
             "the server's user on this workstation, or QUILLON_SMTP_PASSWORD); without\n"
             "one it is handed to the desktop's mail program (xdg-email, or the program\n"
             "QUILLON_MAIL_PROGRAM names). Subject and body come from the preferences'\n"
             "templates. Each sending is recorded with the document.\n\n"
             "send KIND ID: the document ID of report kind KIND goes to its customer's or\n"
             "vendor's e-mail address, or to ADDR. Kinds that can be sent:\n";
    // The kinds listed are found by running every family through sendable, so the help always
    // matches what sendDocument accepts.
    for (const TDocumentFamily& f : DocumentFamilies::All())
        if (sendable(f.sourceKind))
            out() << QStringLiteral("%1  %2\n").arg(f.sourceKind, 3).arg(f.caption.toLower());
    out() << "\n"
             "send statements: every customer's statement to D (from D's first day of the\n"
             "month, or --from-date), Balance Forward or with --open-item Open Item; with\n"
             "--owing only those whose statement ends with an amount due above 0. A\n"
             "customer without an e-mail address is named and skipped; the others go.\n\n"
             "--dry-run lists what would go and sends nothing. Prints one line per\n"
             "document or statement: \"Sent\", \"Would send\", \"Skipped\" (no address) or\n"
             "\"Failed\" with the reason.\n"
             "Exit code 0 when everything with an address went (or would go), 1 when a\n"
             "sending failed, the document has no address or the data file or the\n"
             "document cannot be read, 2 for a usage error.\n";
    out().flush();
    return 0;
}

// The listing of a run: a line per document or statement as it goes, then
// the counts.
class Listing {
public:
    // The header naming the service is printed as soon as the listing is constructed.
    Listing(const TMailService& service, bool dryRun) : dryRun_(dryRun) {
        out() << (dryRun ? "Would send " : "Sending ") << service.Description() << "\n";
    }
    void Add(const TMailOutcome& o) {
        out() << o.Text() << "\n";
        out().flush();
        // Any outcome that is neither Skipped nor Failed counts as sent, so in a dry run the
        // would-send outcomes are counted in sent_.
        ++(o.status == TMailOutcome::Skipped  ? skipped_
           : o.status == TMailOutcome::Failed ? failed_
                                              : sent_);
    }
    // The exit code: 1 when a sending failed.
    int Finish() {
        // Example: two sent, one skipped and none failed prints "2 sent, 1 skipped, 0 failed", or
        // "2 to send, …" in a dry run, and returns 0; skipped items on their own never raise the
        // code.
        out() << QStringLiteral("%1 %2, %3 skipped, %4 failed\n")
                     .arg(sent_)
                     .arg(dryRun_ ? QStringLiteral("to send") : QStringLiteral("sent"))
                     .arg(skipped_)
                     .arg(failed_);
        return failed_ ? 1 : 0;
    }

private:
    bool dryRun_;
    int sent_ = 0, skipped_ = 0, failed_ = 0;
};

// Both a thrown DateConvertError and a result that is not a valid date give false, reported under
// the option's name; callers turn false into exit code 2.
bool parseDate(const QString& text, const QString& option, QDate& date) {
    try {
        date = ParseDateMacro(text);
    } catch (const DateConvertError& e) {
        err() << "--" << option << ": " << QString::fromUtf8(e.what()) << "\n";
        return false;
    }
    if (!date.isValid()) {
        err() << "--" << option << ": not a date: " << text << "\n";
        return false;
    }
    return true;
}

// Runs send statements; args arrive with the word statements already removed, so the data file is
// the only positional argument.
int sendStatements(const QStringList& args) {
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("to-date"), QStringLiteral("from-date")},
        {QStringLiteral("owing"), QStringLiteral("open-item"), QStringLiteral("dry-run")}, 1,
        kUsage.trimmed(), sendHelp);
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    if (!o.values.contains(QStringLiteral("to-date"))) {
        err() << "send statements needs --to-date D\n" << kUsage;
        return 2;
    }
    TStatementRun run;
    if (!parseDate(o.values.value(QStringLiteral("to-date")), QStringLiteral("to-date"), run.to))
        return 2;
    // The default start is the first day of the to-date's month: a to-date on the 17th gives the
    // 1st of that month. A given --from-date then overwrites it.
    run.from = QDate(run.to.year(), run.to.month(), 1);
    if (o.values.contains(QStringLiteral("from-date")) &&
        !parseDate(o.values.value(QStringLiteral("from-date")), QStringLiteral("from-date"),
                   run.from))
        return 2;
    // Checked once both dates are settled; the default can never be later, so only a given
    // --from-date can trip this.
    if (run.from > run.to) {
        err() << "--from-date is later than --to-date\n";
        return 2;
    }
    // Flags are tested by their presence in values, in the same way as options that take a value.
    run.kind = o.values.contains(QStringLiteral("open-item")) ? TdmCustStmt::OpenItem
                                                              : TdmCustStmt::BalanceForward;
    run.owingOnly = o.values.contains(QStringLiteral("owing"));
    const bool dryRun = o.values.contains(QStringLiteral("dry-run"));
    // Opened only after every argument check has passed, so a usage error never opens the data
    // file.
    if (!cli::OpenDataFile(o.positional.first()))
        return 1;
    int rc = 0;
    try {
        TMailService service(TMailSettings::Read());
        Listing listing(service, dryRun);
        // Every customer id goes to MailStatements, and each outcome is listed through the
        // callback as it arrives, so lines appear while the run goes on.
        MailStatements(service, TdmCustStmt::CustomerIds(), run, dryRun,
                       [&](const TMailOutcome& m) { listing.Add(m); });
        rc = listing.Finish();
    } catch (const Exception& e) {
        err() << e.message() << "\n";
        rc = 1;
    }
    dmApp->CloseDataFile();
    return rc;
}

// Runs send KIND ID DATAFILE, with the three positional arguments in that order.
int sendDocument(const QStringList& args) {
    const cli::Command c = cli::Begin(args, {QStringLiteral("to")}, {QStringLiteral("dry-run")}, 3,
                                      kUsage.trimmed(), sendHelp);
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    bool kindOk = false, idOk = false;
    const int kind = o.positional[0].toInt(&kindOk);
    const int id = o.positional[1].toInt(&idOk);
    if (!kindOk || !idOk) {
        err() << "KIND and ID are numbers\n" << kUsage;
        return 2;
    }
    // The kind is checked before the data file opens, since sendable needs only the document
    // families.
    if (!sendable(kind)) {
        err() << "Report kind " << kind << " is not a document that can be sent\n";
        return 2;
    }
    // Without --to the address stays empty and is not checked; a given --to is trimmed and must
    // pass IsMailAddress.
    const QString to = o.values.value(QStringLiteral("to")).trimmed();
    if (o.values.contains(QStringLiteral("to")) && !IsMailAddress(to)) {
        err() << "--to: \"" << to << "\" is not an e-mail address\n";
        return 2;
    }
    const bool dryRun = o.values.contains(QStringLiteral("dry-run"));
    if (!cli::OpenDataFile(o.positional[2]))
        return 1;
    int rc = 0;
    try {
        TPrintForms forms;
        TMailService service(TMailSettings::Read());
        // The print forms' context and the optional address go to MailDocument, which returns a
        // single outcome.
        const TMailOutcome outcome = MailDocument(service, forms.context, kind, id, to, dryRun);
        Listing listing(service, dryRun);
        listing.Add(outcome);
        rc = listing.Finish();
        // Unlike a skipped statement, a skipped document makes the exit code 1, with a hint to use
        // --to.
        if (outcome.status == TMailOutcome::Skipped) {
            err() << outcome.item.document
                  << " has no e-mail address to go to; give one with --to\n";
            rc = 1;
        }
    } catch (const Exception& e) {
        err() << e.message() << "\n";
        rc = 1;
    }
    dmApp->CloseDataFile();
    return rc;
}

} // namespace

int cmdSend(const QStringList& args) {
    // Only an exact first word statements selects the statement run; with no arguments
    // args.value(0) is empty, so that case falls to sendDocument and its argument check.
    if (args.value(0) == QLatin1String("statements"))
        return sendStatements(args.mid(1));
    return sendDocument(args);
}

QString sendUsage() {
    return QStringLiteral(
        "  send KIND ID DATAFILE [--to ADDR] [--dry-run]\n"
        "              send a document by e-mail as PDF to its customer or vendor\n"
        "  send statements DATAFILE --to-date D [--owing] [--dry-run]\n"
        "              send the customers' statements by e-mail; those without an\n"
        "              address are named and skipped\n");
}
