/*
 * Implements the reconcile command. It reads a bank statement file and uses TdmReconcile to match
 * the statement's lines against the uncleared ledger lines of one bank account. It then prints
 * each line's outcome and the balance summary, and with --apply clears the matched lines and
 * records the reconciliation. The steps run in a fixed order: validate the options, parse the
 * statement, open the data file, resolve the account, check the statement against the bank
 * account, then match. Exit codes are 0 for done, 1 for a file or mismatch failure and 2 for bad
 * options.
 */
#include "cli/ReconcileCommand.h"

#include "cli/CliCommon.h"
#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "ledger/BankAccount.h"
#include "ledger/BankStatement.h"
#include "ledger/dmReconcile.h"

#include <QFile>

namespace {

int reconcileHelp() {
    cli::out()
        << "Usage: quillon-cli reconcile ACCOUNT STATEMENT-FILE DATAFILE --balance B --date D\n"
           "                            [--mapping FILE] [--days N] [--statement-account ID]\n"
           "                            [--force] [--apply]\n\n"
           "Matches a bank statement to the uncleared ledger lines of the bank account\n"
           "ACCOUNT (its GL account Id or name) dated up to D (yyyy-MM-dd): a statement line\n"
           "and a ledger line match when their amounts are equal (money in positive) and\n"
           "their dates at most N days apart (0 to 31; 3). A line is matched only when it\n"
           "and its ledger line are each other's only candidate; otherwise both are left to\n"
           "you as ambiguous, with the lines they could be. Unmatched lines need their\n"
           "receipt, disbursement or journal entry. Then the opening balance, the amount\n"
           "cleared, the ending balance B and the difference. With --apply the matched\n"
           "lines are marked cleared, provided the difference is zero, and the\n"
           "reconciliation is kept on record.\n\n"
           "STATEMENT-FILE: OFX (.ofx, .qfx), CAMT.053 (.xml) or CSV. A file holding several\n"
           "accounts needs --statement-account with the one to read. A statement whose\n"
           "account number or currency differs from the bank account's is refused unless\n"
           "--force. A CSV's columns are given by a JSON mapping file, by number (from 0)\n"
           "or by heading; by default date, description, signed amount with a heading:\n"
           "  {\"date\": \"Date\", \"description\": [\"Payee\", \"Text\"], \"amount\": 4,\n"
           "   \"separator\": \";\", \"dateFormat\": \"dd.MM.yy\", \"decimal\": \",\",\n"
           "   \"skipLines\": 3, \"encoding\": \"windows-1252\"}\n"
           "or a bank's money-out and money-in columns: {\"debit\": 3, \"credit\": 4},\n"
           "or an unsigned amount with an indicator column:\n"
           "  {\"amount\": 3, \"debitCredit\": {\"column\": 4, \"debit\": \"D\", \"credit\": "
           "\"C\"}}.\n"
           "\"header\": false reads a file without a heading. Without \"dateFormat\" the one\n"
           "date reading that fits every line is taken; without \"decimal\" the one decimal\n"
           "separator the amounts show.\n";
    cli::out().flush();
    return 0;
}

// Text that parses as an integer is used as the Id without checking that it exists. Otherwise the
// trimmed name is matched case-insensitively against non-group GL accounts, so "bank" finds
// "BANK". No match, or several matches, throws.
int accountId(const QString& text) {
    bool number = false;
    const int id = text.toInt(&number);
    if (number)
        return id;
    const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                     QStringLiteral("select Id from GLAcct where upper(Name) = "
                                                    "upper(:Name) and IsGroup = 'F'"),
                                     {{QStringLiteral("Name"), text.trimmed()}});
    if (rows.size() != 1)
        throw Exception(QStringLiteral("No bank account named \"%1\"").arg(text));
    return rows.first().value(u"Id").toInt();
}

} // namespace

int cmdReconcile(const QStringList& args) {
    Money balance;
    // Begin takes the value options, the flag options, exactly three positionals, the usage line,
    // the help printer and a validator. The validator parses --balance into the captured balance
    // as a side effect, which is why balance is declared before the call. It also requires --date
    // to be a valid ISO date.
    const cli::Command c = cli::Begin(
        args, {"balance", "date", "mapping", "days", "statement-account"}, {"apply", "force"}, 3,
        QStringLiteral("Usage: quillon-cli reconcile ACCOUNT STATEMENT-FILE DATAFILE --balance B "
                       "--date yyyy-MM-dd [--mapping FILE] [--days N] [--statement-account ID] "
                       "[--force] [--apply]"),
        reconcileHelp, [&](const cli::Options& o) {
            return ParseStatementAmount(o.values.value(QStringLiteral("balance")), &balance) &&
                   QDate::fromString(o.values.value(QStringLiteral("date")), Qt::ISODate)
                       .isValid();
        });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QTextStream& out = cli::out();
    QTextStream& err = cli::err();
    // The date is parsed again here; the validator above has already accepted this text.
    const QDate date = QDate::fromString(o.values.value(QStringLiteral("date")), Qt::ISODate);
    // Without --days the window defaults to 3.
    const QString daysText = o.values.value(QStringLiteral("days"), QStringLiteral("3")).trimmed();
    bool number = false;
    const int days = daysText.toInt(&number);
    // toInt would accept "+5", so a leading plus is rejected explicitly. "32" or "-1" also fail,
    // with exit code 2 before any file is read.
    if (!number || days < 0 || days > 31 || daysText.startsWith(u'+')) {
        err << "--days must be a number from 0 to 31, not \"" << daysText << "\"\n";
        return 2;
    }
    // Without --mapping a default TStatementMapping is used, meaning the default CSV columns
    // described in the help text.
    TStatementMapping mapping;
    if (o.values.contains(QStringLiteral("mapping"))) {
        QFile f(o.values.value(QStringLiteral("mapping")));
        if (!f.open(QIODevice::ReadOnly)) {
            err << "Cannot read " << f.fileName() << ": " << f.errorString() << "\n";
            return 1;
        }
        mapping = TStatementMapping::FromJson(f.readAll());
    }
    // The statement is read whole before the data file is touched.
    const TStatement statement = PickStatement(ReadStatementFile(o.positional[1], mapping),
                                               o.values.value(QStringLiteral("statement-account")));
    // Opening errors are reported by cli::OpenDataFile itself; this only maps them to exit code 1.
    if (!cli::OpenDataFile(o.positional[2]))
        return 1;
    const int account = accountId(o.positional[0]);
    // Every mismatch is printed before deciding, so --force still shows what differed.
    const QStringList mismatches = TBankAccount::Read(account).Mismatches(statement);
    for (const QString& m : mismatches)
        err << m << "\n";
    if (!mismatches.isEmpty() && !o.values.contains(QStringLiteral("force"))) {
        err << "Nothing is cleared; give --force to reconcile this statement all the same.\n";
        // The data file is closed on this early return too.
        dmApp->CloseDataFile();
        return 1;
    }
    TdmReconcile r;
    r.SetStatementDate(date);
    r.SetBankAccount(account);
    const QList<TdmReconcile::TMatch> matches = r.MatchStatement(statement.Lines, days);
    // ledger holds the rows that TMatch::Rows index into. The Date_ column index is looked up
    // once, and ledgerDate formats a row's date as yyyy-MM-dd.
    DataSet& ledger = r.tblLine;
    const int dateField = ledger.FieldIndex(QStringLiteral("Date_"));
    const auto ledgerDate = [&](int row) {
        return ledger.ValueAt(row, dateField).toDateTime().date().toString(Qt::ISODate);
    };
    for (const TdmReconcile::TMatch& m : matches) {
        out << "line " << m.Line.LineNo << "  " << m.Line.Date.toString(Qt::ISODate) << "  "
            << m.Line.Amount.toString(2) << "  " << m.Line.Description << "  ->  ";
        switch (m.Result) {
        case TdmReconcile::TMatch::Matched:
            // A Matched result names a single ledger line, the first entry in Rows.
            out << "matched the ledger line of " << ledgerDate(m.Rows.first());
            break;
        case TdmReconcile::TMatch::Ambiguous: {
            QStringList dates;
            for (const int row : m.Rows)
                dates << ledgerDate(row);
            out << "ambiguous: " << m.Rows.size()
                << (m.Rows.size() == 1 ? " ledger line" : " ledger lines") << " fit ("
                << dates.join(QStringLiteral(", ")) << ")";
            // Rivals are the other statement line numbers that compete for the same ledger lines.
            if (!m.Rivals.isEmpty()) {
                QStringList rivals;
                for (const int line : m.Rivals)
                    rivals << QString::number(line);
                out << ", as for line " << rivals.join(QStringLiteral(", "));
            }
            out << ", left to you";
            break;
        }
        case TdmReconcile::TMatch::Unmatched:
            out << "no ledger line: enter its receipt, disbursement or journal entry";
            break;
        }
        // SubCent lines are shown with their exact four-decimal amount beside the two-decimal one.
        if (m.Line.SubCent())
            out << "  (the file says " << m.Line.Exact.toString(4) << ", not whole cents)";
        out << "\n";
    }
    // The ending balance B is stored in the reconciliation record before the difference is taken
    // and the summary printed.
    r.Table.Edit();
    r.Table.FieldByName(QStringLiteral("EndingBal")).setValue(QVariant::fromValue(balance));
    r.Table.Post();
    const Money difference = r.Difference();
    out << "opening " << r.Table.FieldByName(QStringLiteral("OpeningBal")).asMoney().toString(2)
        << ", cleared "
        << r.Table.FieldByName(QStringLiteral("AmountCleared")).asMoney().toString(2) << ", ending "
        << balance.toString(2) << ", difference " << difference.toString(2) << "\n";
    if (o.values.contains(QStringLiteral("apply"))) {
        // ApplyReconcile returns how many ledger lines it cleared, and that count is printed.
        const int cleared = r.ApplyReconcile();
        out << "Cleared " << cleared << " ledger lines.\n";
    }
    // The command exits 0 even when lines stay unmatched or the difference is not zero.
    dmApp->CloseDataFile();
    return 0;
}
