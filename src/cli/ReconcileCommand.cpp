#include "cli/ReconcileCommand.h"

#include "cli/CliCommon.h"
#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "ledger/BankStatement.h"
#include "ledger/dmReconcile.h"

#include <QFile>

namespace {

int reconcileHelp() {
    cli::out()
        << "Usage: quillon-cli reconcile ACCOUNT STATEMENT-FILE DATAFILE --balance B --date D\n"
           "                            [--mapping FILE] [--days N] [--apply]\n\n"
           "Matches a bank statement to the uncleared ledger lines of the bank account\n"
           "ACCOUNT (its GL account Id or name) dated up to D (yyyy-MM-dd): a statement line\n"
           "and a ledger line match when their amounts are equal (money in positive) and\n"
           "their dates at most N days apart (3). Prints each statement line as matched,\n"
           "ambiguous (several ledger lines fit: left to you) or unmatched (enter the\n"
           "receipt, disbursement or journal entry), then the opening balance, the amount\n"
           "cleared, the ending balance B and the difference. With --apply the matched\n"
           "lines are marked cleared, provided the difference is zero.\n\n"
           "STATEMENT-FILE: OFX (.ofx, .qfx) or CSV. A CSV's columns are given by a JSON\n"
           "mapping file, by default date, description, signed amount with a header row:\n"
           "  {\"date\": 0, \"description\": 1, \"amount\": 2, \"header\": true,\n"
           "   \"separator\": \",\", \"dateFormat\": \"dd/MM/yyyy\"}\n"
           "or a bank's money-out and money-in columns: {\"debit\": 3, \"credit\": 4}.\n"
           "Amounts may use either decimal separator and thousands separators.\n";
    cli::out().flush();
    return 0;
}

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
    const cli::Options o = cli::Parse(args, {"balance", "date", "mapping", "days"}, {"apply"});
    if (o.help)
        return reconcileHelp();
    QTextStream& out = cli::out();
    QTextStream& err = cli::err();
    Money balance;
    const QDate date = QDate::fromString(o.values.value(QStringLiteral("date")), Qt::ISODate);
    if (!o.error.isEmpty() || o.positional.size() != 3 ||
        !ParseStatementAmount(o.values.value(QStringLiteral("balance")), &balance) ||
        !date.isValid()) {
        err << (o.error.isEmpty() ? QStringLiteral("Usage: quillon-cli reconcile ACCOUNT "
                                                   "STATEMENT-FILE DATAFILE --balance B --date "
                                                   "yyyy-MM-dd [--mapping FILE] [--days N] "
                                                   "[--apply]")
                                  : o.error)
            << "\n";
        return 2;
    }
    TStatementMapping mapping;
    if (o.values.contains(QStringLiteral("mapping"))) {
        QFile f(o.values.value(QStringLiteral("mapping")));
        if (!f.open(QIODevice::ReadOnly)) {
            err << "Cannot read " << f.fileName() << ": " << f.errorString() << "\n";
            return 1;
        }
        mapping = TStatementMapping::FromJson(f.readAll());
    }
    const int days = o.values.value(QStringLiteral("days"), QStringLiteral("3")).toInt();
    // The statement is read whole before the data file is touched.
    const QList<TStatementLine> statement = ReadBankStatement(o.positional[1], mapping);
    if (!cli::OpenDataFile(o.positional[2]))
        return 1;
    TdmReconcile r;
    r.SetStatementDate(date);
    r.SetBankAccount(accountId(o.positional[0]));
    const QList<TdmReconcile::TMatch> matches = r.MatchStatement(statement, days);
    int matched = 0;
    for (const TdmReconcile::TMatch& m : matches) {
        out << "line " << m.Line.LineNo << "  " << m.Line.Date.toString(Qt::ISODate) << "  "
            << m.Line.Amount.toString(2) << "  " << m.Line.Description << "  ->  ";
        switch (m.Result) {
        case TdmReconcile::TMatch::Matched: {
            ++matched;
            DataSet& l = r.tblLine;
            const QVariant when = l.ValueAt(m.Rows.first(), l.FieldIndex(QStringLiteral("Date_")));
            out << "matched the ledger line of " << when.toDate().toString(Qt::ISODate);
            break;
        }
        case TdmReconcile::TMatch::Ambiguous:
            out << "ambiguous: " << m.Rows.size() << " ledger lines fit, left to you";
            break;
        case TdmReconcile::TMatch::Unmatched:
            out << "no ledger line: enter its receipt, disbursement or journal entry";
            break;
        }
        out << "\n";
    }
    r.Table.Edit();
    r.Table.FieldByName(QStringLiteral("EndingBal")).setValue(QVariant::fromValue(balance));
    r.Table.Post();
    const Money difference = r.Difference();
    out << "opening " << r.Table.FieldByName(QStringLiteral("OpeningBal")).asMoney().toString(2)
        << ", cleared " << r.Table.FieldByName(QStringLiteral("AmountCleared")).asMoney().toString(2)
        << ", ending " << balance.toString(2) << ", difference " << difference.toString(2) << "\n";
    if (o.values.contains(QStringLiteral("apply"))) {
        r.ApplyReconcile();
        out << "Cleared " << matched << " ledger lines.\n";
    }
    dmApp->CloseDataFile();
    return 0;
}
