/*
 * Builds one customer's statement into two in-memory datasets: Table, a single header row of
 * customer fields, statement kind, dates and aging, and tblLine, the lines with a running balance.
 * BuildStatement checks its input, gathers lines from kSources through addDocuments, sorts them by
 * date and writes them. It then ages the account with TdmARAge::PartyBuckets and adds receipts not
 * yet applied. ToReportTable and ToReportData read both datasets and refuse until a BuildStatement
 * has finished. The reads run in dmApp's transaction.
 */
#include "reports/dmCustStmt.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "ledger/LedgerKinds.h"
#include "printing/ReportKinds.h"
#include "reports/dmAge.h"
#include "reports/dmBalAsOf.h"

#include <algorithm>

namespace {

// A null column reads as a zero Money.
Money moneyAt(const db::Statement& s, int column) {
    const QVariant v = s.value(column);
    return v.isNull() ? Money() : v.value<Money>();
}

QVariant moneyValue(Money m) {
    return QVariant::fromValue(m);
}

// The documents a statement lists, each with its full amount and what of it
// is still open (R). Columns: Date_, the description's tail, the full
// amount, R; a receipt adds its Ref, Discount and ExchGLAmount. %1 is the
// date condition and, before the period, the open one.
struct TSource {
    // Prefix is followed by column 1 to form the line's description.
    const char* Prefix; // "Sales Invoice - " ...
    bool Debit;         // a charge (invoice, disbursement) or a credit
    const char* Sql;
    // A null OpenCondition keeps the source out of the before-the-period pass.
    const char* OpenCondition;
    bool Receipt = false; // its discount and exchange difference follow it
};

// Column 3 is the part still open: a receipt's open part is its Amount less the exchange
// difference and what it has paid, while a disbursement is listed at its full Amount.
const TSource kSources[] = {
    {"Sales Invoice - ", true,
     "select d.Date_, d.Ref, d.Total, d.Total - d.AmountPaid - coalesce(d.Discount, 0) "
     "from SalesInv d where d.CustAcctId = :CustAcctId and d.Total > 0 and %1",
     "d.IsClosed = 'F' and d.Total > d.AmountPaid + coalesce(d.Discount, 0)"},
    {"Credit Memo - ", false,
     "select d.Date_, d.Ref, d.Total, d.Total - d.AmountApplied - coalesce(d.Discount, 0) "
     "from CreditMemo d where d.CustAcctId = :CustAcctId and d.Kind <> 1 and d.Total > 0 and %1",
     "d.IsClosed = 'F' and d.Total > d.AmountApplied + coalesce(d.Discount, 0)"},
    // A receipt credits the customer with its amount, the discounts it
    // allowed and less the exchange difference: all three are lines, so the
    // running balance meets the ledger's.
    {"Receipt - ", false,
     "select d.Date_, trim(coalesce(m.Name, '') || ' ' || coalesce(d.PaymentRef, '')), d.Amount, "
     "d.Amount - d.ExchGLAmount - d.Payment, d.Ref, d.Discount, d.ExchGLAmount "
     "from CashReceipt d left join PaymentMethod m on m.Id = d.PaymentMethodId "
     "where d.CustAcctId = :CustAcctId and d.Kind = 0 and (d.Amount > 0 or d.Discount <> 0 or "
     "d.ExchGLAmount <> 0) and %1",
     "coalesce(d.IsClosed, 'F') = 'F' and d.Amount > d.Payment + d.ExchGLAmount", true},
    {"Disbursement - ", true,
     "select d.Date_, trim(coalesce(m.Name, '') || ' ' || coalesce(d.PaymentRef, '')), d.Amount, "
     "d.Amount from CashDisburse d left join PaymentMethod m on m.Id = d.PaymentMethodId "
     "where d.CustAcctId = :CustAcctId and d.Kind = 0 and d.Amount > 0 and %1",
     nullptr}, // settles nothing: never open from before the period
};

// The order must match the column order of the customer query in BuildStatement, because values
// are copied into these fields by index.
const char* const kHeaderFields[] = {"Name",        "PrintedName", "BillToAddress", "Balance",
                                     "CreditLimit", "Contact",     "Phone",         "Fax",
                                     "Field1",      "Field2",      "Field3",        "Field4",
                                     "Field5",      "Memo1",       "Memo2",         "Memo3"};

} // namespace

// One statement line; the sign says the side (charges positive, credits negative).
struct TdmCustStmt::TLine {
    QDate Date;
    QString Description;
    Money Original; // signed: charges positive
    Money Open;     // signed
};

// Balance and CreditLimit are currency, the Memo fields are memo and the rest are strings of 150.
// Both datasets get fresh temporary table names.
TdmCustStmt::TdmCustStmt() : Table(dmApp->NewTempTableName()), tblLine(dmApp->NewTempTableName()) {
    using F = FieldType;
    for (const char* name : kHeaderFields) {
        const QString n = QString::fromLatin1(name);
        if (n == QLatin1String("Balance") || n == QLatin1String("CreditLimit"))
            Table.AddField(FieldDef(n, F::Currency));
        else if (n.startsWith(QLatin1String("Memo")))
            Table.AddField(FieldDef(n, F::Memo));
        else
            Table.AddField(FieldDef(n, F::String, 150));
    }
    Table.AddField(FieldDef(QStringLiteral("StmtKind"), F::SmallInt));
    Table.AddField(FieldDef(QStringLiteral("StmtKindName"), F::String, 20));
    Table.AddField(FieldDef(QStringLiteral("FromDate"), F::DateTime));
    Table.AddField(FieldDef(QStringLiteral("ToDate"), F::DateTime));
    for (const char* name : {"Age30", "Age60", "Age90", "Age91", "Unapplied", "Total"})
        Table.AddField(FieldDef(QString::fromLatin1(name), F::Currency));
    Table.Open();

    tblLine.AddField(FieldDef(QStringLiteral("Date_"), F::DateTime));
    tblLine.AddField(FieldDef(QStringLiteral("Description"), F::String, 100));
    for (const char* name : {"OriginalAmount", "OriginalDebit", "OriginalCredit", "Amount", "Debit",
                             "Credit", "Balance"})
        tblLine.AddField(FieldDef(QString::fromLatin1(name), F::Currency));
    tblLine.Open();
}

TdmCustStmt::~TdmCustStmt() = default;

// Customers are listed in name order, with the Id breaking ties.
QVector<int> TdmCustStmt::CustomerIds() {
    QVector<int> ids;
    for (const db::Row& r : db::selectRows(
             dmApp->Db(), dmApp->Tr(), QStringLiteral("select Id from CustAcct order by Name, Id")))
        ids.push_back(r.value(u"Id").toInt());
    return ids;
}

// OpenItem uses the by-date statement layout; BalanceForward uses the standard one.
int TdmCustStmt::ReportKind() const {
    return kind_ == OpenItem ? int(ReportKind::CustomerStatementByDate)
                             : int(ReportKind::CustomerStatement);
}

// Before the period, only documents that are still open and dated before From are read. Otherwise
// every document from From through To is read, because :ToDate is the start of the day after To.
void TdmCustStmt::addDocuments(QVector<TLine>& lines, bool openBeforeFrom) {
    for (const TSource& source : kSources) {
        if (openBeforeFrom && !source.OpenCondition)
            continue;
        const QString condition =
            openBeforeFrom
                ? QStringLiteral("d.Date_ < :FromDate and ") + QLatin1String(source.OpenCondition)
                : QStringLiteral("d.Date_ >= :FromDate and d.Date_ < :ToDate");
        db::Statement& s = sql_.get(QString::fromLatin1(source.Sql).arg(condition));
        s.setParam(u"CustAcctId", custAcctId_);
        s.setParam(u"FromDate", from_.startOfDay());
        if (!openBeforeFrom)
            s.setParam(u"ToDate", to_.addDays(1).startOfDay());
        s.open(dmApp->Tr());
        try {
            while (s.fetch()) {
                const QDate date = s.value(0).toDateTime().date();
                const Money original = moneyAt(s, 2);
                // A row with no positive amount gives no line of its own. A receipt with Amount 0
                // and Discount 5 still adds its discount line below.
                if (original > Money()) {
                    TLine l;
                    l.Date = date;
                    l.Description = QLatin1String(source.Prefix) + s.value(1).toString();
                    l.Original = source.Debit ? original : -original;
                    l.Open = source.Debit ? moneyAt(s, 3) : -moneyAt(s, 3);
                    lines.push_back(l);
                }
                // Before the period, receipts add no discount or exchange lines: those are settled
                // in full and only open parts are carried.
                if (!source.Receipt || openBeforeFrom)
                    continue;
                // Settled in full: nothing of them is ever open.
                const QString ref = s.value(4).toString();
                // A discount credits the customer, so it is negated; an exchange difference is
                // entered with its own sign.
                if (const Money discount = moneyAt(s, 5); !discount.isZero())
                    lines.push_back(
                        {date, QStringLiteral("Discount - ") + ref, -discount, Money()});
                if (const Money exchange = moneyAt(s, 6); !exchange.isZero())
                    lines.push_back(
                        {date, QStringLiteral("Exchange Difference - ") + ref, exchange, Money()});
            }
        } catch (...) {
            s.close();
            throw;
        }
        s.close();
    }
}

// The date, the customer and then the kind are checked before any state changes, so a refused call
// leaves the previous statement in place.
void TdmCustStmt::BuildStatement(int custAcctId, int kind, QDate toDate, QDate fromDate) {
    if (fromDate > toDate)
        throw Exception(QStringLiteral("From Date is later than To Date!"));
    db::Statement& c = sql_.get(
        QStringLiteral("select Name, PrintedName, BillToAddress, Balance, CreditLimit, Contact, "
                       "Phone, Fax, Field1, Field2, Field3, Field4, Field5, Memo1, Memo2, Memo3 "
                       "from CustAcct where Id = :Id"));
    c.setParam(u"Id", custAcctId);
    c.open(dmApp->Tr());
    QVariantList customer;
    int found = 0;
    // The rows are counted so that anything other than exactly one customer is refused.
    while (c.fetch()) {
        ++found;
        customer.clear();
        for (int i = 0; i < c.columnCount(); ++i)
            customer << c.value(i);
    }
    c.close();
    if (found != 1)
        throw Exception(QStringLiteral("Customer record not found!"));
    if (kind != BalanceForward && kind != OpenItem)
        throw Exception(QStringLiteral("Kind not supported!"));
    custAcctId_ = custAcctId;
    kind_ = kind;
    from_ = fromDate;
    to_ = toDate;
    // built_ stays false until the end, so a throw partway through leaves the report methods
    // refusing rather than printing half a statement.
    built_ = false;
    // Pending edits are cancelled before the datasets are emptied.
    tblLine.Cancel();
    Table.Cancel();
    EmptyDataSet(tblLine);

    QVector<TLine> lines;
    Money running;
    // Balance forward opens with the ledger balance through the day before From and lists the
    // period's documents at full amount. Open item lists the documents still open from before
    // From, then the period's, and adds only their open parts. An invoice of 100 with 60 paid adds
    // 100 to the balance forward total but 40 to the open item total.
    if (kind == BalanceForward) {
        TdmBalAsOf balAsOf;
        const auto b = balAsOf.BalanceAsOf(AcctKind::Customer, custAcctId, fromDate.addDays(-1));
        running = b.Debit - b.Credit;
        addDocuments(lines, false);
    } else {
        addDocuments(lines, true);
        addDocuments(lines, false);
    }
    // The stable sort keeps the read order within one date: documents from before the period
    // first, then invoices, memos, receipts with their discount and exchange lines, and
    // disbursements.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TLine& a, const TLine& b) { return a.Date < b.Date; });

    auto put = [this](const char* field, const QVariant& v) {
        tblLine.FieldByName(QString::fromLatin1(field)).setValue(v);
    };
    if (kind == BalanceForward) {
        // The opening row is dated the day before From and fills only Description and Balance.
        tblLine.Append();
        put("Date_", fromDate.addDays(-1).startOfDay());
        put("Description", QStringLiteral("Balance Forward"));
        put("Balance", moneyValue(running));
        tblLine.Post();
    }
    for (const TLine& l : lines) {
        tblLine.Append();
        put("Date_", l.Date.startOfDay());
        put("Description", l.Description);
        put("OriginalAmount", moneyValue(l.Original));
        // The full amount goes to one column as a positive value: a credit memo of 25 is Original
        // -25 and is written as OriginalCredit 25.
        put(l.Original >= Money() ? "OriginalDebit" : "OriginalCredit",
            moneyValue(l.Original >= Money() ? l.Original : -l.Original));
        put("Amount", moneyValue(l.Open));
        // Open amounts go in the column of the document's own side.
        put(l.Original >= Money() ? "Debit" : "Credit",
            moneyValue(l.Original >= Money() ? l.Open : -l.Open));
        running += kind == BalanceForward ? l.Original : l.Open;
        put("Balance", moneyValue(running));
        tblLine.Post();
    }
    // The cursor is left on the first line for whoever reads tblLine next.
    tblLine.First();

    // The aging as of the last day: open invoices less open memos by age,
    // then the receipts not yet applied.
    TdmARAge age;
    // The buckets cover To itself and use the AR aging rules, so memos count as credits.
    const auto buckets = age.PartyBuckets(custAcctId, toDate);
    db::Statement& u = sql_.get(QStringLiteral(
        "select sum(Amount - Payment - ExchGLAmount) from CashReceipt where CustAcctId = "
        ":CustAcctId and Kind = 0 and coalesce(IsClosed, 'F') = 'F' and Date_ < :ToDate and "
        "Amount > Payment + ExchGLAmount"));
    u.setParam(u"CustAcctId", custAcctId);
    u.setParam(u"ToDate", toDate.addDays(1).startOfDay());
    u.open(dmApp->Tr());
    // The sum is negated so unapplied receipts reduce the total, and a null sum over no receipts
    // gives zero. For example, Age30 200 and an unapplied receipt of 50 give a Total of 150.
    const Money unapplied = u.fetch() ? -moneyAt(u, 0) : Money();
    u.close();

    EmptyDataSet(Table);
    Table.Append();
    // customer[i] was read in kHeaderFields order.
    for (int i = 0; i < int(std::size(kHeaderFields)); ++i)
        Table.FieldByName(QString::fromLatin1(kHeaderFields[i])).setValue(customer[i]);
    Table.FieldByName(QStringLiteral("StmtKind")).setValue(kind);
    Table.FieldByName(QStringLiteral("StmtKindName"))
        .setValue(kind == BalanceForward ? QStringLiteral("Balance Forward")
                                         : QStringLiteral("Open Item"));
    Table.FieldByName(QStringLiteral("FromDate")).setValue(fromDate.startOfDay());
    Table.FieldByName(QStringLiteral("ToDate")).setValue(toDate.startOfDay());
    Money total = unapplied;
    const char* const ages[] = {"Age30", "Age60", "Age90", "Age91"};
    for (int b = 0; b < TdmAge::BucketCount; ++b) {
        Table.FieldByName(QString::fromLatin1(ages[b])).setValue(moneyValue(buckets[size_t(b)]));
        total += buckets[size_t(b)];
    }
    Table.FieldByName(QStringLiteral("Unapplied")).setValue(moneyValue(unapplied));
    Table.FieldByName(QStringLiteral("Total")).setValue(moneyValue(total));
    Table.Post();
    built_ = true;
}

namespace {

// Each pair is a printed label and the Table field it shows, in print order.
const QVector<QPair<QString, QString>>& agingLabels() {
    static const QVector<QPair<QString, QString>> labels{
        {QStringLiteral("Current"), QStringLiteral("Age30")},
        {QStringLiteral("31 - 60 days"), QStringLiteral("Age60")},
        {QStringLiteral("61 - 90 days"), QStringLiteral("Age90")},
        {QStringLiteral("Over 90 days"), QStringLiteral("Age91")},
        {QStringLiteral("Unapplied"), QStringLiteral("Unapplied")},
        {QStringLiteral("Amount Due"), QStringLiteral("Total")}};
    return labels;
}

// A null field reads as a zero Money.
Money fieldMoney(DataSet& ds, const QString& name) {
    const Field f = ds.FieldByName(name);
    return f.isNull() ? Money() : f.value().value<Money>();
}

} // namespace

TReportTable TdmCustStmt::ToReportTable() {
    if (!built_)
        throw Exception(QStringLiteral("Data not available!"));
    TReportTable t;
    t.Company = dmApp->Company().value(u"Name").toString();
    t.Title = QStringLiteral("Statement of Account (%1)\n%2\n%3 to %4")
                  .arg(Table.FieldByName(QStringLiteral("StmtKindName")).asString(),
                       Table.FieldByName(QStringLiteral("Name")).asString(), ShortDate(from_),
                       ShortDate(to_));
    // Each document at its full amount on its side, what of it is open,
    // and the running balance.
    const QStringList headings{QStringLiteral("Date"),  QStringLiteral("Description"),
                               QStringLiteral("Debit"), QStringLiteral("Credit"),
                               QStringLiteral("Open"),  QStringLiteral("Balance")};
    // These fields fill columns 2 to 5 in order.
    const QStringList fields{QStringLiteral("OriginalDebit"), QStringLiteral("OriginalCredit"),
                             QStringLiteral("Amount"), QStringLiteral("Balance")};
    t.Clear(6);
    int r = t.AddHeadingRow(headings, 2);
    auto amount = [&](int row, int column, Money m, bool bold = false) {
        t.SetAmount(row, column, m, bold);
    };
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next()) {
        r = t.AddRow();
        t.Cell(r, 0).Text =
            ShortDate(tblLine.FieldByName(QStringLiteral("Date_")).asDateTime().date());
        t.Cell(r, 1).Text = tblLine.FieldByName(QStringLiteral("Description")).asString();
        // Null fields stay blank, so the balance-forward row shows only its Balance.
        for (int i = 0; i < fields.size(); ++i)
            if (!tblLine.FieldByName(fields[i]).isNull())
                amount(r, 2 + i, fieldMoney(tblLine, fields[i]));
    }
    tblLine.First();
    // A blank row separates the lines from the aging, which is printed in the Balance column with
    // Amount Due in bold.
    t.AddRow();
    for (const auto& [label, field] : agingLabels()) {
        r = t.AddRow();
        const bool due = field == QLatin1String("Total");
        t.Cell(r, 1).Text = label;
        t.Cell(r, 1).Bold = due;
        amount(r, 5, fieldMoney(Table, field), due);
    }
    return t;
}

TReportData TdmCustStmt::ToReportData() {
    if (!built_)
        throw Exception(QStringLiteral("Data not available!"));
    using T = TReportData::FieldType;
    TReportData d;
    d.Report = QStringLiteral("statement");
    d.Title = QStringLiteral("Statement of Account");
    d.Company = dmApp->Company().value(u"Name").toString();
    d.Parameters = {
        {QStringLiteral("customerId"), custAcctId_},
        {QStringLiteral("customerName"), Table.FieldByName(QStringLiteral("Name")).asString()},
        {QStringLiteral("type"),
         kind_ == OpenItem ? QStringLiteral("open-item") : QStringLiteral("balance-forward")},
        {QStringLiteral("from"), from_},
        {QStringLiteral("to"), to_}};
    const char* const moneyFields[] = {"OriginalAmount", "OriginalDebit", "OriginalCredit",
                                       "Amount",         "Debit",         "Credit",
                                       "Balance"};
    d.AddField(QStringLiteral("type"), T::Text);
    d.AddField(QStringLiteral("date"), T::Date);
    d.AddField(QStringLiteral("description"), T::Text);
    for (const char* name : moneyFields) {
        QString n = QString::fromLatin1(name);
        // The data field names start with a lower-case letter, so OriginalAmount becomes
        // originalAmount.
        n[0] = n[0].toLower();
        d.AddField(n, T::Money);
    }
    const bool balanceForward = kind_ == BalanceForward;
    bool first = true;
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next()) {
        QVector<QVariant>& rec = d.AddRecord();
        // Only the first line of a balance-forward statement is its opening.
        rec[0] = first && balanceForward ? QStringLiteral("opening") : QStringLiteral("line");
        first = false;
        rec[1] = tblLine.FieldByName(QStringLiteral("Date_")).asDateTime().date();
        rec[2] = tblLine.FieldByName(QStringLiteral("Description")).asString();
        for (int i = 0; i < int(std::size(moneyFields)); ++i) {
            const Field f = tblLine.FieldByName(QString::fromLatin1(moneyFields[i]));
            if (!f.isNull())
                rec[3 + i] = moneyValue(f.value().value<Money>());
        }
    }
    tblLine.First();
    for (const auto& [label, field] : agingLabels()) {
        QVector<QVariant>& rec = d.AddRecord();
        rec[0] = QStringLiteral("aging");
        rec[2] = label;
        // Index 6 is the amount field (moneyFields[3] at offset 3), and the label goes in
        // description.
        rec[6] = moneyValue(fieldMoney(Table, field));
    }
    return d;
}

// A null Total reads as zero.
Money TdmCustStmt::AmountDue() {
    const QVariant v = Table.FieldByName(QStringLiteral("Total")).value();
    return v.isNull() ? Money() : v.value<Money>();
}
