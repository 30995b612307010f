/*
 * Checks the stored invoicing documents for consistency and returns every problem found as a
 * readable message. Run walks one fixed table of document sides. For each side it checks
 * settlement balances, duplicate party numbers, links to ledger transactions, links to stock
 * movements, and recorded tax. All checks append to one shared list, so an empty list means
 * nothing was found. Each query runs through dmApp's database and transaction, binding the side's
 * source kind where the SQL uses :SourceKind.
 */
#include "invoicing/InvoiceVerifier.h"

#include "core/db/Row.h"
#include "core/dmApp.h"
#include "ledger/LedgerKinds.h"
#include "util/Money.h"

namespace {

// One document family as the checks see it. Each string is spliced straight into SQL, so it must
// be a valid table, column or expression.
struct Side {
    const char* table;
    const char* lines;
    const char* noun;
    const char* applied; // the lines that settle it; null: paid on the spot
    int sourceKind;
    const char* party; // the party whose own numbers the invoices carry, or null
    const char* partyNoun;
    const char* appliedColumn; // AmountPaid, AmountApplied
    int sign;                  // -1: a return, its applications and tax rows negative
    // The documents that post: opening documents (figures only, posted
    // nowhere) have no ledger transaction, stock movement or tax rows.
    const char* posted = "1 = 1";
};

// Only invoices and memos name settling lines. For cash sales and purchases the trailing fields
// stay at their defaults, so settlement is skipped and every document counts as posted. Memos
// carry sign -1, and only purchase invoices and debit memos have a party to check.
const Side kSides[] = {
    {"SalesInv", "SalesInvLine", "Sales invoice", "CashReceiptLine", int(SourceKind::SalesInvoice),
     nullptr, nullptr, "AmountPaid", 1, "i.Kind <> 1"},
    {"PurcInv", "PurcInvLine", "Purchase invoice", "CashDisburseLine",
     int(SourceKind::PurchaseInvoice), "VendAcctId", "vendor", "AmountPaid", 1, "i.Kind <> 1"},
    {"CreditMemo", "CreditMemoLine", "Credit memo", "CashReceiptLine", int(SourceKind::CreditMemo),
     nullptr, nullptr, "AmountApplied", -1, "i.Kind <> 2"},
    {"DebitMemo", "DebitMemoLine", "Debit memo", "CashDisburseLine", int(SourceKind::DebitMemo),
     "VendAcctId", "vendor", "AmountApplied", -1, "i.Kind <> 2"},
    {"CashSales", "CashSalesLine", "Cash sale", nullptr, int(SourceKind::CashSales), nullptr,
     nullptr, nullptr, 1},
    {"CashPurc", "CashPurcLine", "Cash purchase", nullptr, int(SourceKind::CashPurchase), nullptr,
     nullptr, nullptr, 1},
};

// Every query passed here must use the :SourceKind parameter, since it is always bound.
QVector<db::Row> rows(const QString& sql, int sourceKind) {
    return db::selectRows(dmApp->Db(), dmApp->Tr(), sql,
                          {{QStringLiteral("SourceKind"), sourceKind}});
}

// What the settling documents applied (a memo's lines carry the credit
// consumed negative), against an open document's balance; nothing is
// applied beyond any document's total.
void checkSettlement(const Side& s, QStringList& problems) {
    if (!s.applied)
        return;
    const QString settled =
        QStringLiteral("select i.Id, i.Ref, i.Total, i.%3 as Paid, i.Discount, i.IsClosed, "
                       "(select sum(a.Payment + a.Discount) from %2 a where a.SourceKind = "
                       ":SourceKind and a.SourceId = i.Id) as Applied from %1 i order by i.Id")
            .arg(QLatin1String(s.table), QLatin1String(s.applied), QLatin1String(s.appliedColumn));
    for (const db::Row& r : rows(settled, s.sourceKind)) {
        const Money total = MoneyOf(r.value(u"Total"));
        // The balance is what the document itself records as still open. For example, a total of
        // 100 with 40 paid and 5 discount leaves 55.
        const Money balance = total - MoneyOf(r.value(u"Paid")) - MoneyOf(r.value(u"Discount"));
        if (balance < Money())
            problems << QStringLiteral("%1 %2 (Id %3): %4 applied to a total of %5")
                            .arg(QLatin1String(s.noun), r.value(u"Ref").toString())
                            .arg(r.value(u"Id").toInt())
                            .arg((total - balance).toString(2), total.toString(2));
        // Overapplication above is reported for every document. The balance comparison below is
        // made only for those whose IsClosed is exactly "F".
        if (r.value(u"IsClosed").toString() != QLatin1String("F"))
            continue;
        const Money applied = MoneyOf(r.value(u"Applied"));
        // A memo's applying lines sum negative, so their sign is flipped before subtracting. For
        // example, a credit memo of 100 with 30 consumed has lines summing to -30, giving an
        // expected balance of 100 - 30 = 70, which must equal 100 less its AmountApplied of 30.
        const Money expected = total - (s.sign < 0 ? -applied : applied);
        if (balance != expected)
            problems << QStringLiteral("%1 %2 (Id %3): balance %4, its total less what was "
                                       "applied to it is %5")
                            .arg(QLatin1String(s.noun), r.value(u"Ref").toString())
                            .arg(r.value(u"Id").toInt())
                            .arg(balance.toString(2), expected.toString(2));
    }
}

// Rows of `table` made by invoices of the side: per invoice, how many, and
// those of no invoice.
void checkSourceRows(const Side& s, const char* table, const char* what, const char* idColumn,
                     bool required, QStringList& problems) {
    const QString sql =
        QStringLiteral("select i.Id, i.Ref, i.%3 as Own, "
                       "(select count(*) from %2 t where t.SourceKind = :SourceKind "
                       "and t.SourceId = i.Id) as N from %1 i where %4 order by i.Id")
            .arg(QLatin1String(s.table), QLatin1String(table), QLatin1String(idColumn),
                 QLatin1String(s.posted));
    for (const db::Row& r : rows(sql, s.sourceKind)) {
        const int n = r.value(u"N").toInt();
        // Own is the document's stored link column (TransId or ItemTransId). "Named" means the
        // document points at a row of its own.
        const bool named = !r.value(u"Own").isNull();
        const QString inv = QStringLiteral("%1 %2 (Id %3)")
                                .arg(QLatin1String(s.noun), r.value(u"Ref").toString())
                                .arg(r.value(u"Id").toInt());
        // Cases: more than one row is always a fault. No row is a fault if rows are required
        // (ledger transactions) or the document names one. A single row is a fault if the document
        // names none.
        if (n > 1)
            problems << QStringLiteral("%1: %2 %3 rows").arg(inv).arg(n).arg(QLatin1String(what));
        else if (n == 0 && (required || named))
            problems << QStringLiteral("%1: its %2 is missing").arg(inv, QLatin1String(what));
        else if (n == 1 && !named)
            problems << QStringLiteral("%1: a %2 it does not name").arg(inv, QLatin1String(what));
    }
    // Orphans are found over all documents of the source kind, not only posted ones. They are
    // grouped by SourceId, so each vanished document is reported once however many rows it left.
    const QString orphans = QStringLiteral("select t.SourceId from %2 t where t.SourceKind = "
                                           ":SourceKind and not exists (select 1 from %1 i "
                                           "where i.Id = t.SourceId) group by t.SourceId")
                                .arg(QLatin1String(s.table), QLatin1String(table));
    for (const db::Row& r : rows(orphans, s.sourceKind))
        problems << QStringLiteral("A %1 of %2 Id %3, which does not exist")
                        .arg(QLatin1String(what), QString::fromLatin1(s.noun).toLower())
                        .arg(r.value(u"SourceId").toInt());
}

// A party's own numbers are told apart as names are, case and outer blanks
// ignored: two invoices of one party whose numbers differ only so are one
// number twice.
void checkPartyNumbers(const Side& s, QStringList& problems) {
    if (!s.party)
        return;
    // Grouping uses upper(trim(Ref)), so "ab-1 " and "AB-1" from one vendor count as two carrying
    // the same number. The positional "group by 1, 2" refers to Party and Number.
    const QString sql =
        QStringLiteral("select %2 as Party, upper(trim(Ref)) as Number, count(*) as N, "
                       "min(Id) as FirstId, max(Id) as LastId from %1 group by 1, 2 "
                       "having count(*) > 1 order by 1, 2")
            .arg(QLatin1String(s.table), QLatin1String(s.party));
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), sql))
        problems << QStringLiteral("%1 %2s of %3 Id %4 carry the number %5 (Ids %6 to %7)")
                        .arg(r.value(u"N").toInt())
                        .arg(QString::fromLatin1(s.noun).toLower())
                        .arg(QLatin1String(s.partyNoun))
                        .arg(r.value(u"Party").toInt())
                        .arg(r.value(u"Number").toString())
                        .arg(r.value(u"FirstId").toInt())
                        .arg(r.value(u"LastId").toInt());
}

} // namespace

// The order of checks fixes the order of messages, grouped by side as listed in kSides.
QStringList TInvoiceVerifier::Run() {
    QStringList problems;
    for (const Side& s : kSides) {
        checkSettlement(s, problems);
        checkPartyNumbers(s, problems);
        checkSourceRows(s, "Trans", "ledger transaction", "TransId", true, problems);
        checkSourceRows(s, "ItemTrans", "stock movement", "ItemTransId", false, problems);

        // The tax an invoice records: each tax line with a base records its
        // amount, and the document's tax item records the tax on a taxable
        // total.
        const QString tax =
            QStringLiteral(
                "select i.Id, i.Ref, "
                "(select sum(l.Amount) from %2 l where l.MasterId = i.Id and l.Kind = 6 "
                "and l.TaxableTotal <> 0) as LineTax, "
                "case when i.TaxId is not null and i.TaxableTotal <> 0 then i.Tax end as OwnTax, "
                "(select sum(t.Tax) from Taxable t where t.SourceKind = :SourceKind "
                "and t.SourceId = i.Id) as TaxRows from %1 i where %3 order by i.Id")
                .arg(QLatin1String(s.table), QLatin1String(s.lines), QLatin1String(s.posted));
        for (const db::Row& r : rows(tax, s.sourceKind)) {
            // Tax lines without a taxable base are left out, as is the document's own tax without
            // a TaxId or base. For example, lines taxing 5 plus own tax 7 must match Taxable rows
            // summing to 12, or to -12 on a memo.
            Money own = MoneyOf(r.value(u"LineTax")) + MoneyOf(r.value(u"OwnTax"));
            if (s.sign < 0)
                own = -own;
            const Money recorded = MoneyOf(r.value(u"TaxRows"));
            if (own != recorded)
                problems << QStringLiteral("%1 %2 (Id %3): tax %4, its tax rows hold %5")
                                .arg(QLatin1String(s.noun), r.value(u"Ref").toString())
                                .arg(r.value(u"Id").toInt())
                                .arg(own.toString(2), recorded.toString(2));
        }
        // Like the other orphan checks, this one runs over all documents of the side, posted or
        // not.
        const QString taxOrphans =
            QStringLiteral("select t.SourceId from Taxable t where t.SourceKind = :SourceKind "
                           "and not exists (select 1 from %1 i where i.Id = t.SourceId) "
                           "group by t.SourceId")
                .arg(QLatin1String(s.table));
        for (const db::Row& r : rows(taxOrphans, s.sourceKind))
            problems << QStringLiteral("A tax row of %1 Id %2, which does not exist")
                            .arg(QString::fromLatin1(s.noun).toLower())
                            .arg(r.value(u"SourceId").toInt());
    }
    return problems;
}
