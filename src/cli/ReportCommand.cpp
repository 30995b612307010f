/*
 * Computes the report kinds of the report command from a data file and writes them as text, CSV,
 * JSON or PDF. cmdReport sends stock and open-orders to their own runners and parses every option
 * any kind takes. It then picks a ReportKind by name from kinds() and refuses bad combinations of
 * --format, --out and --each with exit code 2 before the data file opens. The kind's run function
 * checks its own options through ReportArgs::allowOnly and builds a ReportResult, or its print
 * function builds a printed document; a UsageError from either becomes exit code 2. The data file
 * is closed before any output is written, on every path out of the try block.
 */
#include "cli/ReportCommand.h"

#include "cli/CliCommon.h"
#include "cli/OpenOrdersCommand.h"
#include "cli/StockReportCommand.h"
#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "reports/ReportData.h"
#include "reports/ReportPrintForms.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmAge.h"
#include "reports/dmBS.h"
#include "reports/dmCustStmt.h"
#include "reports/dmPL.h"
#include "reports/dmTB.h"
#include "reports/dmTaxableJournal.h"
#include "util/DateRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <functional>
#include <optional>

namespace {

// A refusal of the command line itself (exit code 2).
struct UsageError {
    // The text printed to stderr by cmdReport before it returns 2; the data file is closed first.
    QString message;
};

// What the options of one run say, read by the report kinds.
class ReportArgs {
public:
    // Keeps a reference to the parsed options, so it must not outlive them; cmdReport builds it
    // from an Options that lives to the end of the function.
    explicit ReportArgs(const cli::Options& o) : o_(o) {}

    // Flags sit in values too, so has() also answers for --details, --positive and --debit-credit.
    bool has(const QString& name) const { return o_.values.contains(name); }
    QString text(const QString& name) const { return o_.values.value(name); }
    // The fallback is used only when the option is absent; a given but unreadable date is left to
    // ParseDateMacro to refuse.
    QDate date(const QString& name, QDate fallback) const {
        return has(name) ? ParseDateMacro(text(name)) : fallback;
    }
    // Options this kind does not take are refused rather than ignored.
    void allowOnly(const QString& kind, const QStringList& names) const {
        // format and out are allowed for every kind, but each is not, so it passes only for
        // statement, which lists it. For example, report tb --from 2026-01-01 is refused with
        // "report tb does not take --from" and exit code 2.
        static const QStringList common{QStringLiteral("format"), QStringLiteral("out")};
        for (auto it = o_.values.cbegin(); it != o_.values.cend(); ++it)
            if (!names.contains(it.key()) && !common.contains(it.key()))
                throw UsageError{
                    QStringLiteral("report %1 does not take --%2").arg(kind, it.key())};
    }

private:
    // The options of the run, held by reference.
    const cli::Options& o_;
};

// A report's rows as the window lays them out (text, PDF) and as data (CSV,
// JSON).
struct ReportResult {
    // Laid out for text and PDF.
    TReportTable table;
    // Written out as CSV or JSON.
    TReportData data;
};

struct ReportKind {
    // Matched against the first positional argument and printed in the help's kind list.
    const char* name;
    // The kind's line in the help.
    const char* summary;
    // Checks the kind's options, then computes its rows and its data.
    std::function<ReportResult(const ReportArgs&)> run;
    // The printout, when it is not the rows laid out as a listing.
    std::function<report::TReportDocument(const ReportArgs&)> print = {};
};

// Takes only --as-of besides the common options; the balance date defaults to today.
ReportResult trialBalance(const ReportArgs& a) {
    a.allowOnly(QStringLiteral("tb"), {QStringLiteral("as-of")});
    TdmTB tb;
    tb.Run(a.date(QStringLiteral("as-of"), QDate::currentDate()));
    return {tb.Rows(), tb.Data()};
}

ReportResult profitAndLoss(const ReportArgs& a) {
    a.allowOnly(QStringLiteral("pl"),
                {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("compare")});
    const QDate to = a.date(QStringLiteral("to"), QDate::currentDate());
    // With no --from the period starts at FirstDayOfYear of --to, so --to alone gives a
    // year-to-date period ending on that day.
    const QDate from = a.date(QStringLiteral("from"), FirstDayOfYear(to));
    static const QStringList compares{QStringLiteral("none"),
                                      QStringLiteral("ytd"),
                                      QStringLiteral("mtd"),
                                      QStringLiteral("previous-year"),
                                      QStringLiteral("previous-month"),
                                      QStringLiteral("percent")};
    const QString compare = a.text(QStringLiteral("compare")).toLower();
    // A missing --compare gives 0, the first entry none. Otherwise the lower-cased text's position
    // in the list becomes the TSecondColumn value, so mtd gives 2 and the list's order has to
    // follow that enum. An unknown word gives -1 and a usage error listing the choices.
    const qsizetype second = compare.isEmpty() ? 0 : compares.indexOf(compare);
    if (second < 0)
        throw UsageError{QStringLiteral("--compare for pl is one of: ") + compares.join(u' ')};
    TdmPL pl;
    pl.Run(from, to, TdmPL::TSecondColumn(second));
    return {pl.Rows(), pl.Data()};
}

ReportResult balanceSheet(const ReportArgs& a) {
    a.allowOnly(QStringLiteral("bs"), {QStringLiteral("as-of"), QStringLiteral("compare")});
    const QDate today = QDate::currentDate();
    std::optional<QDate> second;
    const QString compare = a.text(QStringLiteral("compare")).toLower();
    // The named presets are taken from today, not from --as-of; any other text except none is read
    // as a date, and an empty or none --compare leaves no second column.
    if (compare == QLatin1String("today"))
        second = today;
    else if (compare == QLatin1String("last-year"))
        second = TdmStatement::AsOfPresetDate(TdmStatement::TAsOfPreset::LastYear, today);
    else if (compare == QLatin1String("last-month"))
        second = TdmStatement::AsOfPresetDate(TdmStatement::TAsOfPreset::LastMonth, today);
    else if (!compare.isEmpty() && compare != QLatin1String("none"))
        second = ParseDateMacro(compare);
    TdmBS bs;
    bs.Run(a.date(QStringLiteral("as-of"), today), second);
    return {bs.Rows(), bs.Data()};
}

void loadTaxable(const ReportArgs& a, TdmTaxableJournal& tj) {
    a.allowOnly(QStringLiteral("taxable"), {QStringLiteral("from"), QStringLiteral("to"),
                                            QStringLiteral("tax"), QStringLiteral("type")});
    // Both dates default to today, so without --from and --to the journal covers one day.
    const QDate to = a.date(QStringLiteral("to"), QDate::currentDate());
    const QDate from = a.date(QStringLiteral("from"), to);
    const QString type = a.text(QStringLiteral("type")).toLower();
    // The type is checked before any data is read; only purchase selects P, and both an empty type
    // and sales select S.
    if (!type.isEmpty() && type != QLatin1String("sales") && type != QLatin1String("purchase"))
        throw UsageError{QStringLiteral("--type is sales or purchase")};
    // The right is checked before the tax items are read.
    tj.CheckRight();
    int taxId = 0;
    // An explicit --tax must parse as an integer. Without it the first entry of TaxItems is used,
    // and an empty list throws TaxNotDefined, which is a report error, not a usage error.
    if (a.has(QStringLiteral("tax"))) {
        bool ok = false;
        taxId = a.text(QStringLiteral("tax")).toInt(&ok);
        if (!ok)
            throw UsageError{QStringLiteral("--tax takes the Id of a tax item")};
    } else {
        const auto items = tj.TaxItems();
        if (items.isEmpty())
            throw Exception(TdmTaxableJournal::TaxNotDefined);
        taxId = items.first().Id;
    }
    // From after To is an Exception rather than a UsageError, so it leaves through the handler in
    // cmdReport that closes the file and rethrows.
    if (to < from)
        throw Exception(QStringLiteral("From Date is later than To Date!"));
    tj.LoadTaxable(type == QLatin1String("purchase") ? QStringLiteral("P") : QStringLiteral("S"),
                   taxId, from, to);
}

// The source printed through the form's default template, as its window
// prints it.
template <class Form, class Source>
report::TReportDocument printDefault(Form& form, Source& source) {
    // The form gets a pointer to the source, which lives in the caller until after MakeDocument;
    // the template is chosen before the document is made.
    form.SetSource(&source);
    form.UseDefaultTemplate();
    return form.MakeDocument();
}

// Rows and data come from the same loaded journal.
ReportResult taxableJournal(const ReportArgs& a) {
    TdmTaxableJournal tj;
    loadTaxable(a, tj);
    return {tj.ToReportTable(), tj.ToReportData()};
}

// Through the kind's default template, as the window prints it.
report::TReportDocument printTaxableJournal(const ReportArgs& a) {
    // Loads its own journal, so a PDF run checks the options the same way a text run does.
    TdmTaxableJournal tj;
    loadTaxable(a, tj);
    TrptTaxableJournal form;
    return printDefault(form, tj);
}

template <class Aging> ReportResult aging(const ReportArgs& a, const QString& name) {
    // Shared by ar-aging and ap-aging; name only changes the kind named in the error messages.
    a.allowOnly(name, {QStringLiteral("as-of"), QStringLiteral("details"), QStringLiteral("party"),
                       QStringLiteral("bucket")});
    Aging age;
    // Aged to --as-of or today; without --details the summary is returned as it stands.
    age.Refresh(a.date(QStringLiteral("as-of"), QDate::currentDate()));
    const bool details = a.has(QStringLiteral("details"));
    // --party and --bucket apply only to the document list and are refused without --details.
    if (!details && (a.has(QStringLiteral("party")) || a.has(QStringLiteral("bucket"))))
        throw UsageError{QStringLiteral("--party and --bucket go with --details")};
    if (!details)
        return {age.ToReportTable(), age.ToReportData()};
    // Party 0 is passed when --party is absent.
    int party = 0;
    if (a.has(QStringLiteral("party"))) {
        bool ok = false;
        party = a.text(QStringLiteral("party")).toInt(&ok);
        if (!ok)
            throw UsageError{QStringLiteral("--party takes the Id of a customer or vendor")};
    }
    int bucket = TdmAge::AllBuckets;
    if (a.has(QStringLiteral("bucket"))) {
        QStringList labels;
        // There are BucketCount + 1 labels, for b from 0 to BucketCount inclusive. The lower-cased
        // --bucket is compared with them, so matching ignores case, and its position becomes the
        // bucket number passed on; without --bucket, AllBuckets is passed.
        for (int b = 0; b <= TdmAge::BucketCount; ++b)
            labels << TdmAge::BucketLabel(b).toLower();
        bucket = int(labels.indexOf(a.text(QStringLiteral("bucket")).toLower()));
        if (bucket < 0)
            throw UsageError{QStringLiteral("--bucket is one of: ") + labels.join(u' ')};
    }
    // Table and data are filtered by the same party and bucket.
    return {age.DetailsToReportTable(party, bucket), age.DetailsToReportData(party, bucket)};
}

ReportResult arAging(const ReportArgs& a) {
    return aging<TdmARAge>(a, QStringLiteral("ar-aging"));
}

ReportResult apAging(const ReportArgs& a) {
    return aging<TdmAPAge>(a, QStringLiteral("ap-aging"));
}

void loadJournal(const ReportArgs& a, TdmAccountJournal& j) {
    a.allowOnly(QStringLiteral("journal"),
                {QStringLiteral("account"), QStringLiteral("id"), QStringLiteral("from"),
                 QStringLiteral("to"), QStringLiteral("debit-credit")});
    static const QStringList accountKinds{QStringLiteral("gl"), QStringLiteral("customer"),
                                          QStringLiteral("vendor"), QStringLiteral("item")};
    // Without --account the kind is 0, the gl entry; the list's order gives the kind number that
    // CheckAccount and OpenJournal take.
    const qsizetype kind = a.has(QStringLiteral("account"))
                               ? accountKinds.indexOf(a.text(QStringLiteral("account")).toLower())
                               : 0;
    if (kind < 0)
        throw UsageError{QStringLiteral("--account is one of: ") + accountKinds.join(u' ')};
    bool ok = false;
    // A missing --id reads as an empty string, which fails toInt, so --id is required.
    const int id = a.text(QStringLiteral("id")).toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("report journal needs --id, the account's Id")};
    const QDate to = a.date(QStringLiteral("to"), QDate::currentDate());
    const QDate from = a.date(QStringLiteral("from"), to);
    if (to < from)
        throw Exception(QStringLiteral("From Date is later than To Date!"));
    // The account is checked before the journal is opened.
    j.CheckAccount(int(kind), id);
    j.OpenJournal(int(kind), id, from, to);
}

ReportResult accountJournal(const ReportArgs& a) {
    TdmAccountJournal j;
    loadJournal(a, j);
    // --debit-credit changes only the text layout's columns; the CSV and JSON data are the same
    // either way.
    return {j.ToReportTable(a.has(QStringLiteral("debit-credit"))), j.ToReportData()};
}

// Through the default template of kind 17, as the window prints it.
report::TReportDocument printAccountJournal(const ReportArgs& a) {
    // A PDF run always prints the default template, so --debit-credit has no effect on it.
    TdmAccountJournal j;
    loadJournal(a, j);
    TrptAccountJournal form;
    return printDefault(form, j);
}

// Builds the statement of each customer asked for (one Id, or every customer
// in name order for "all", with --positive only those whose amount due is
// above zero) and hands each to `each`.
void forEachStatement(const ReportArgs& a,
                      const std::function<void(TdmCustStmt&, int customerId)>& each) {
    a.allowOnly(QStringLiteral("statement"),
                {QStringLiteral("customer"), QStringLiteral("type"), QStringLiteral("from"),
                 QStringLiteral("to"), QStringLiteral("positive"), QStringLiteral("each")});
    // A missing --customer gives an empty text, which toInt refuses; all sets ok itself and uses
    // 0, which is never passed on because all takes its Ids from CustomerIds.
    const QString which = a.text(QStringLiteral("customer")).toLower();
    const bool all = which == QLatin1String("all");
    bool ok = all;
    const int customer = all ? 0 : which.toInt(&ok);
    if (!ok)
        throw UsageError{
            QStringLiteral("report statement needs --customer, the customer's Id or all")};
    const QString format = a.text(QStringLiteral("format"));
    // Several statements cannot share one set of records, so all is refused for csv and json; this
    // reads --format even though allowOnly lets it through everywhere.
    if (all && (format == QLatin1String("csv") || format == QLatin1String("json")))
        throw UsageError{QStringLiteral("--customer all gives text or pdf")};
    const QString type = a.text(QStringLiteral("type")).toLower();
    if (!type.isEmpty() && type != QLatin1String("balance-forward") &&
        type != QLatin1String("open-item"))
        throw UsageError{QStringLiteral("--type for statement is balance-forward or open-item")};
    // An empty --type means balance-forward.
    const int kind =
        type == QLatin1String("open-item") ? TdmCustStmt::OpenItem : TdmCustStmt::BalanceForward;
    const QDate to = a.date(QStringLiteral("to"), QDate::currentDate());
    // --from defaults to the first day of --to's month; with --to 2026-06-17 it is 2026-06-01.
    const QDate from = a.date(QStringLiteral("from"), QDate(to.year(), to.month(), 1));
    const bool positive = a.has(QStringLiteral("positive"));
    TdmCustStmt s;
    // One TdmCustStmt is rebuilt for every customer in turn; BuildStatement takes the end date
    // before the start date.
    for (int id : all ? TdmCustStmt::CustomerIds() : QVector<int>{customer}) {
        // The statement is built before --positive is applied, since AmountDue comes from it;
        // --positive also applies to a single --customer, which may then yield no statement at
        // all.
        s.BuildStatement(id, kind, to, from);
        if (!positive || s.AmountDue() > Money())
            each(s, id);
    }
}

ReportResult customerStatement(const ReportArgs& a) {
    // The first statement supplies both the table and the data; csv and json are refused for all,
    // so the data of one statement is all they ever need.
    ReportResult result;
    int count = 0;
    forEachStatement(a, [&](TdmCustStmt& s, int) {
        TReportTable t = s.ToReportTable();
        if (count++ == 0) {
            result = {t, s.ToReportData()};
            return;
        }
        // Every further statement under the first, after an empty row, with its
        // own title lines and headings.
        result.table.HeadingRows = 0;
        result.table.AddRow();
        for (const QString& line : t.Title.split(u'\n')) {
            const int r = result.table.AddRow();
            result.table.Cell(r, 1).Text = line;
            result.table.Cell(r, 1).Bold = true;
        }
        result.table.Rows += t.Rows;
    });
    // No customer passed the filter, for example --positive with every amount due at or below
    // zero; this leaves as a report error.
    if (count == 0)
        throw Exception(QStringLiteral("No statement to print!"));
    return result;
}

// Through the default template of the statement's kind (16 or 21), all the
// statements asked for in one document.
report::TReportDocument printCustomerStatement(const ReportArgs& a) {
    // The first statement's document is kept and each later one adds its pages, so all statements
    // come out in one PDF in the order forEachStatement visits them.
    std::optional<report::TReportDocument> doc;
    forEachStatement(a, [&](TdmCustStmt& s, int) {
        // The form is made from each statement's own ReportKind.
        TrptCustStmt form(s.ReportKind());
        report::TReportDocument one = printDefault(form, s);
        if (!doc)
            doc = std::move(one);
        else
            doc->Pages += one.Pages;
    });
    if (!doc)
        throw Exception(QStringLiteral("No statement to print!"));
    return *doc;
}

// A file name of --each: the pattern with {id} replaced by the customer's Id
// and {name} by the customer's name, in which what a file name cannot hold
// (a slash, a control character, a leading dot) becomes "_".
QString eachFileName(const QString& pattern, int id, const QString& name) {
    // Only the customer's name is cleaned, while the pattern keeps its slashes, which name
    // folders. For example, the name " ./a/b " trims to ./a/b, becomes ._a_b, then __a_b for the
    // leading dot, and stmt/{id}-{name}.pdf for Id 7 gives stmt/7-__a_b.pdf.
    QString safe;
    for (const QChar c : name.trimmed())
        safe += c == u'/' || c == u'\\' || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    if (safe.startsWith(u'.'))
        safe[0] = u'_';
    QString file = pattern;
    file.replace(QStringLiteral("{id}"), QString::number(id));
    file.replace(QStringLiteral("{name}"), safe);
    return file;
}

// One PDF per statement, through the default template of its kind, to the
// files that `pattern` names; returns the files written, in order.
QStringList printEachStatement(const ReportArgs& a, const QString& pattern) {
    QStringList written;
    forEachStatement(a, [&](TdmCustStmt& s, int customerId) {
        TrptCustStmt form(s.ReportKind());
        const report::TReportDocument doc = printDefault(form, s);
        const QString file = eachFileName(pattern, customerId,
                                          s.Table.FieldByName(QStringLiteral("Name")).asString());
        // Two customers mapped to one file are refused rather than overwritten; files written
        // before the refusal stay on disk.
        if (written.contains(file))
            throw Exception(QStringLiteral("Two statements would be written to %1!").arg(file));
        const QString dir = QFileInfo(file).absolutePath();
        // The folders of the path are created first; mkpath also succeeds when the folder already
        // exists.
        if (!QDir().mkpath(dir))
            throw Exception(QStringLiteral("Cannot create the folder %1!").arg(dir));
        doc.WritePdf(file);
        written << file;
    });
    // An empty list after the loop means no customer passed the filter.
    if (written.isEmpty())
        throw Exception(QStringLiteral("No statement to print!"));
    return written;
}

// The report kinds; a new kind adds its row here.
const std::vector<ReportKind>& kinds() {
    // Built once on first call; its order is the order of the help's kind list. Only taxable,
    // journal and statement give a print function, and the others print their rows through
    // LayOutReportTable.
    static const std::vector<ReportKind> k{
        {"tb", "trial balance as of a date (--as-of)", trialBalance},
        {"pl", "profit and loss for a period (--from, --to, --compare)", profitAndLoss},
        {"bs", "balance sheet as of a date (--as-of, --compare)", balanceSheet},
        {"taxable", "taxable journal (--from, --to, --tax, --type)", taxableJournal,
         printTaxableJournal},
        {"ar-aging", "open customer documents by age as of a date (--as-of)", arAging},
        {"ap-aging", "open vendor documents by age as of a date (--as-of)", apAging},
        {"journal",
         "movements of one account with running balances (--account, --id, --from, --to)",
         accountJournal, printAccountJournal},
        {"statement", "a customer's statement of account (--customer, --type, --from, --to)",
         customerStatement, printCustomerStatement},
    };
    return k;
}

int help() {
    // Writes through its own stream on stdout, which is flushed when the stream is destroyed at
    // return.
    QTextStream out(stdout);
    out << "Usage: quillon-cli report KIND DATAFILE [options]\n"
           "                                  [--format text|csv|json|pdf] [--out FILE]\n\n"
           "Computes a report of DATAFILE and prints it as text (default) or as the printed\n"
           "report to the PDF file FILE (--out is required for pdf), both laid out as its\n"
           "window shows it; or as data for scripts and spreadsheets: CSV (a header line of\n"
           "field names, amounts as plain decimals) or JSON (the report's parameters, then\n"
           "one record per account or document, amounts as numbers). Output goes to FILE\n"
           "with --out. The data file is only read, from one consistent snapshot.\n\n"
           "Kinds:\n";
    for (const ReportKind& k : kinds())
        out << QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(k.name), -9).arg(k.summary);
    // stock and open-orders are listed by hand because they run outside kinds().
    out << QStringLiteral("  %1 %2\n")
               .arg(QStringLiteral("stock"), -9)
               .arg(QStringLiteral("stock on hand, cost layers and value per item (see "
                                   "'report stock --help')"));
    out << QStringLiteral("  %1 %2\n")
               .arg(QStringLiteral("open-orders"), -9)
               .arg(QStringLiteral("order lines not yet invoiced in full"));
    out << "\nOptions (dates as yyyy-MM-dd, or TODAY, EMONTH, EPMONTH, EYEAR, EPYEAR ...):\n"
           "  --as-of DATE    tb, bs: the balance date; ar-aging, ap-aging: the day the\n"
           "                  documents are aged to (default today)\n"
           "  --from DATE     pl: first day (default 1 January of --to's year);\n"
           "                  taxable, journal: first day (default --to); statement: first\n"
           "                  day (default the first of --to's month)\n"
           "  --to DATE       pl, taxable, journal, statement: last day (default today)\n"
           "  --compare C     pl: a second column: ytd, mtd, previous-year, previous-month\n"
           "                  or percent (% of income); bs: a second date: today,\n"
           "                  last-year, last-month or a DATE\n"
           "  --tax ID        taxable: the tax item (default the first active one)\n"
           "  --type T        taxable: sales (default) or purchase; statement:\n"
           "                  balance-forward (default) or open-item\n"
           "  --customer ID   statement: the customer's Id, or all (every customer by name,\n"
           "                  as text or one PDF)\n"
           "  --positive      statement --customer all: only customers whose amount due\n"
           "                  is above zero\n"
           "  --each PATTERN  statement --format pdf: one PDF per customer instead of one\n"
           "                  file (--out), named by PATTERN, which must hold {id} (the\n"
           "                  customer's Id) and may hold {name} (the customer's name);\n"
           "                  missing folders are made, each file written is listed:\n"
           "                    --customer all --format pdf --each stmt/{id}-{name}.pdf\n"
           "  --details       ar-aging, ap-aging: the open documents instead of the\n"
           "                  summary, of --party ID (default all) and --bucket B (0-30,\n"
           "                  31-60, 61-90, >90 or all, the default)\n"
           "  --account A     journal: gl (default), customer, vendor or item\n"
           "  --id ID         journal: the account's Id\n"
           "  --debit-credit  journal, as text: Debit and Credit columns for Amount (PDF\n"
           "                  prints the default account-journal template)\n"
           "\nData (--format csv|json). tb, pl, bs: one record per account of the chart in\n"
           "display order, type \"account\" or \"group\" (a group carries the sums of its\n"
           "subtree), then the statement's totals and results as type \"total\"; path is\n"
           "the names of the groups above the account (CSV: joined by \" / \"); debit and\n"
           "credit hold the amount on its side as the trial balance shows it, amount is in\n"
           "the account's normal sign; a second column (--compare) adds compareDebit,\n"
           "compareCredit and compareAmount, or percentOfIncome. Samples:\n\n"
           "  report tb --as-of 2026-06-30 --format csv\n"
           "    type,id,name,path,kind,kindName,level,debit,credit,amount\n"
           "    group,1,Assets,,0,Asset,1,1250.00,0.00,1250.00\n"
           "    account,12,Bank Account,Assets,12,Bank,2,840.00,0.00,840.00\n"
           "    total,,Total,,,,0,2590.00,2590.00,0.00\n"
           "  report pl --from 2026-04-01 --to 2026-06-30 --compare previous-year --format json\n"
           "    {\"report\": \"pl\", \"title\": \"Profit and Loss\", \"company\": \"...\",\n"
           "     \"parameters\": {\"from\": \"2026-04-01\", \"to\": \"2026-06-30\",\n"
           "                    \"compare\": \"previous-year\", \"compareFrom\": \"2025-04-01\",\n"
           "                    \"compareTo\": \"2025-06-30\"},\n"
           "     \"fields\": [\"type\", \"id\", ...],\n"
           "     \"records\": [{\"type\": \"account\", \"id\": 19, \"name\": \"Sales\",\n"
           "                  \"path\": [\"Income\"], \"kind\": 3, \"kindName\": \"Income\",\n"
           "                  \"level\": 2, \"debit\": 0, \"credit\": 500, \"amount\": 500,\n"
           "                  \"compareDebit\": 0, \"compareCredit\": 410.5,\n"
           "                  \"compareAmount\": 410.5}, ...]}\n"
           "  report bs --as-of 2026-06-30 --format csv\n"
           "    type,id,name,path,kind,kindName,level,debit,credit,amount\n"
           "    account,10,Net Income,Equity,2,Equity,2,0.00,315.00,315.00\n"
           "    total,,Total Liabilities & Equity,,,,0,0.00,1250.00,1250.00\n"
           "taxable: one record per tax record, then the totals (type \"total\"):\n"
           "  report taxable --from 2026-03-01 --to 2026-03-31 --format csv\n"
           "    type,date,sourceKind,sourceId,sourceRef,lineNo,description,taxable,tax\n"
           "    record,2026-03-10,SI,7,SI-00007,1,Sale to Customer 1,100.00,6.00\n"
           "    total,,,,,,Total,100.00,6.00\n"
           "  (JSON: the same records, and the parameters from, to, type, taxId, taxName.)\n"
           "ar-aging, ap-aging: one record per customer or vendor with open invoices or\n"
           "memos, in name order, then the totals (type \"total\"); the buckets are the\n"
           "days from the document's date to --as-of (0-30, 31-60, 61-90, over 90), each\n"
           "amount the documents' remaining balances, memos negative:\n"
           "  report ar-aging --as-of 2026-06-30 --format csv\n"
           "    type,id,name,current,days31To60,days61To90,over90,all\n"
           "    party,4,Customer 4,120.00,0.00,-30.00,0.00,90.00\n"
           "    total,,Total,120.00,0.00,-30.00,0.00,90.00\n"
           "  (JSON: the same records, and the parameter asOf.) With --details: one record\n"
           "  per document (type \"document\": date, dueDate, partyId, partyName,\n"
           "  sourceKind, sourceId, ref, total, amountDue, days; memos negative), then the\n"
           "  total due (type \"total\"); parameters asOf, partyId, bucket.\n"
           "journal: \"Previous Balance\" (type \"opening\", the balance before --from),\n"
           "one record per movement (type \"line\") with the running balance on the\n"
           "account's normal side, then \"Change\" (type \"change\"); items add qty and\n"
           "qtyBalance:\n"
           "  report journal --account gl --id 12 --from 2026-06-01 --to 2026-06-30 --format csv\n"
           "    "
           "type,date,sourceKind,sourceId,sourceRef,description,remark,debit,credit,amount,"
           "balance\n"
           "    opening,2026-06-01,,,,Previous Balance,,840.00,,840.00,840.00\n"
           "    line,2026-06-03,CR,5,CR-00005,Receipt,Cash 1041,120.00,0.00,120.00,960.00\n"
           "    change,,,,,Change,,120.00,,120.00,\n"
           "  (JSON: the same records, and the parameters accountKind, accountKindName,\n"
           "  accountId, accountName, from, to.)\n"
           "statement: the balance brought forward (type \"opening\", balance-forward only),\n"
           "one record per document (type \"line\"; originalAmount is its full amount,\n"
           "amount what of it is open, both signed: charges positive), then the aging as\n"
           "of --to (type \"aging\": Current, 31 - 60 days, 61 - 90 days, Over 90 days,\n"
           "Unapplied, Amount Due in description, the figure in amount); PDF prints the\n"
           "default statement template of the type.\n"
           "stock: see 'report stock --help'; open-orders: see 'report open-orders --help'.\n";
    return 0;
}

} // namespace

QString reportUsage() {
    // The lines shown for report in the tool's overall usage text.
    return QStringLiteral(
        "  report tb|pl|bs|taxable|ar-aging|ap-aging|journal|statement|stock|open-orders\n"
        "              DATAFILE [options]: trial balance, profit and loss, balance sheet,\n"
        "              taxable journal, AR and AP aging, account journal, customer\n"
        "              statement, stock, open orders as text, CSV, JSON or PDF\n");
}

// stock and open-orders are checked before Parse, so those two kinds parse their own options and
// give their own help.
int cmdReport(const QStringList& args) {
    // Stock has its own rows (items with their cost layers).
    if (!args.isEmpty() && args.first() == QLatin1String("stock"))
        return RunStockReport(args.mid(1));
    // Open orders are listed by order line, with filters of their own.
    if (!args.isEmpty() && args.first() == QLatin1String("open-orders"))
        return RunOpenOrdersReport(args.mid(1));
    // Every value option and flag that any kind takes is known to the parser; which of them a kind
    // accepts is decided later by allowOnly.
    const cli::Options o = cli::Parse(
        args,
        {QStringLiteral("as-of"), QStringLiteral("from"), QStringLiteral("to"),
         QStringLiteral("compare"), QStringLiteral("tax"), QStringLiteral("type"),
         QStringLiteral("account"), QStringLiteral("id"), QStringLiteral("customer"),
         QStringLiteral("party"), QStringLiteral("bucket"), QStringLiteral("format"),
         QStringLiteral("out"), QStringLiteral("each")},
        {QStringLiteral("debit-credit"), QStringLiteral("positive"), QStringLiteral("details")});
    // --help prints the help even when other arguments are missing.
    if (o.help)
        return help();
    QTextStream err(stderr);
    const ReportKind* kind = nullptr;
    // Only the first positional argument names the kind; the second must be the data file.
    if (!o.positional.isEmpty())
        for (const ReportKind& k : kinds())
            if (o.positional.first() == QLatin1String(k.name))
                kind = &k;
    const QString format = o.values.value(QStringLiteral("format"), QStringLiteral("text"));
    QString usage = o.error;
    // Each check runs only while usage is still empty, so just the first problem is reported, and
    // the positional check makes sure kind is set before the --each check reads kind->name.
    if (usage.isEmpty() && (o.positional.size() != 2 || !kind))
        usage = QStringLiteral(
            "report takes a kind (tb, pl, bs, taxable, ar-aging, ap-aging, journal, statement) "
            "and one "
            "data file");
    if (usage.isEmpty() && format != QLatin1String("text") && format != QLatin1String("csv") &&
        format != QLatin1String("json") && format != QLatin1String("pdf"))
        usage = QStringLiteral("--format is text, csv, json or pdf");
    const bool pdf = format == QLatin1String("pdf");
    const bool each = o.values.contains(QStringLiteral("each"));
    const QString pattern = o.values.value(QStringLiteral("each"));
    // --each needs statement, pdf, no --out and {id} in the pattern; {id} keeps the file names of
    // different customers apart.
    if (usage.isEmpty() && each &&
        (QLatin1String(kind->name) != QLatin1String("statement") || !pdf ||
         o.values.contains(QStringLiteral("out")) || !pattern.contains(QStringLiteral("{id}"))))
        usage = QStringLiteral("--each PATTERN goes with statement --format pdf, instead of "
                               "--out, and holds {id}");
    // A PDF without --each has nowhere else to go, so --out is required.
    if (usage.isEmpty() && pdf && !each && !o.values.contains(QStringLiteral("out")))
        usage = QStringLiteral("--format pdf needs --out FILE");
    if (!usage.isEmpty()) {
        err << usage << "\n";
        return 2;
    }
    // The data file is the second positional argument; a failure to open it returns 1.
    if (!cli::OpenDataFile(o.positional[1]))
        return 1;
    ReportResult result;
    std::optional<report::TReportDocument> printout;
    try {
        // This args shadows the parameter of the same name and refers to o, which outlives it.
        const ReportArgs args(o);
        if (each) {
            // The --each run lists the files it wrote and returns from inside the try, closing the
            // data file itself since it skips the close below.
            const QStringList written = printEachStatement(args, pattern);
            dmApp->CloseDataFile();
            QTextStream out(stdout);
            for (const QString& file : written)
                out << file << "\n";
            return 0;
        }
        // A kind with a print function prints through its default template; otherwise its rows are
        // laid out as a listing.
        if (pdf && kind->print)
            printout = kind->print(args);
        else if (pdf)
            printout = LayOutReportTable(kind->run(args).table);
        else
            result = kind->run(args);
    } catch (const UsageError& e) {
        // A UsageError is the only exception turned into an exit code here.
        dmApp->CloseDataFile();
        err << e.message << "\n";
        return 2;
    } catch (...) {
        // Every other exception closes the data file and is rethrown to the caller.
        dmApp->CloseDataFile();
        throw;
    }
    // The data file is closed before anything is written, so writing the output never holds it
    // open.
    dmApp->CloseDataFile();
    if (printout) {
        printout->WritePdf(o.values.value(QStringLiteral("out")));
        return 0;
    }
    // JSON comes as bytes from ReportDataToJson, while CSV and text are converted to UTF-8 here.
    const QByteArray data = format == QLatin1String("json")  ? ReportDataToJson(result.data)
                            : format == QLatin1String("csv") ? ReportDataToCsv(result.data).toUtf8()
                                                             : ReportToText(result.table).toUtf8();
    if (!o.values.contains(QStringLiteral("out"))) {
        // Without --out the bytes go to stdout and the exit code is 0.
        QTextStream(stdout) << QString::fromUtf8(data);
        return 0;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was; any failure gives exit code 1 with the file's error
    // text.
    QSaveFile file(o.values.value(QStringLiteral("out")));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        err << "Cannot write " << file.fileName() << ": " << file.errorString() << "\n";
        return 1;
    }
    return 0;
}
