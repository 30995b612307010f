#include "invoicing/InvoiceVerifier.h"

#include "core/db/Row.h"
#include "core/dmApp.h"
#include "ledger/LedgerKinds.h"
#include "util/Money.h"

namespace {

struct Side {
    const char* table;
    const char* noun;
    const char* applied; // the lines that settle it
    int sourceKind;
};

const Side kSides[] = {
    {"SalesInv", "Sales invoice", "CashReceiptLine", int(SourceKind::SalesInvoice)},
    {"PurcInv", "Purchase invoice", "CashDisburseLine", int(SourceKind::PurchaseInvoice)},
};

QVector<db::Row> rows(const QString& sql, int sourceKind) {
    return db::selectRows(dmApp->Db(), dmApp->Tr(), sql,
                          {{QStringLiteral("SourceKind"), sourceKind}});
}

// Rows of `table` made by invoices of the side: per invoice, how many, and
// those of no invoice.
void checkSourceRows(const Side& s, const char* table, const char* what, const char* idColumn,
                     bool required, QStringList& problems) {
    const QString sql =
        QStringLiteral("select i.Id, i.Ref, i.%3 as Own, "
                       "(select count(*) from %2 t where t.SourceKind = :SourceKind "
                       "and t.SourceId = i.Id) as N from %1 i order by i.Id")
            .arg(QLatin1String(s.table), QLatin1String(table), QLatin1String(idColumn));
    for (const db::Row& r : rows(sql, s.sourceKind)) {
        const int n = r.value(u"N").toInt();
        const bool named = !r.value(u"Own").isNull();
        const QString inv = QStringLiteral("%1 %2 (Id %3)")
                                .arg(QLatin1String(s.noun), r.value(u"Ref").toString())
                                .arg(r.value(u"Id").toInt());
        if (n > 1)
            problems << QStringLiteral("%1: %2 %3 rows").arg(inv).arg(n).arg(QLatin1String(what));
        else if (n == 0 && (required || named))
            problems << QStringLiteral("%1: its %2 is missing").arg(inv, QLatin1String(what));
        else if (n == 1 && !named)
            problems << QStringLiteral("%1: a %2 it does not name").arg(inv, QLatin1String(what));
    }
    const QString orphans = QStringLiteral("select t.SourceId from %2 t where t.SourceKind = "
                                           ":SourceKind and not exists (select 1 from %1 i "
                                           "where i.Id = t.SourceId) group by t.SourceId")
                                .arg(QLatin1String(s.table), QLatin1String(table));
    for (const db::Row& r : rows(orphans, s.sourceKind))
        problems << QStringLiteral("A %1 of %2 Id %3, which does not exist")
                        .arg(QLatin1String(what), QString::fromLatin1(s.noun).toLower())
                        .arg(r.value(u"SourceId").toInt());
}

} // namespace

QStringList TInvoiceVerifier::Run() {
    QStringList problems;
    for (const Side& s : kSides) {
        const QString settled =
            QStringLiteral(
                "select i.Id, i.Ref, i.Total, i.AmountPaid, i.Discount, "
                "(select sum(a.Payment + a.Discount) from %2 a where a.SourceKind = :SourceKind "
                "and a.SourceId = i.Id) as Applied from %1 i where i.IsClosed = 'F' order by i.Id")
                .arg(QLatin1String(s.table), QLatin1String(s.applied));
        for (const db::Row& r : rows(settled, s.sourceKind)) {
            const Money total = MoneyOf(r.value(u"Total"));
            const Money balance =
                total - MoneyOf(r.value(u"AmountPaid")) - MoneyOf(r.value(u"Discount"));
            const Money expected = total - MoneyOf(r.value(u"Applied"));
            if (balance != expected)
                problems << QStringLiteral("%1 %2 (Id %3): balance %4, its total less what was "
                                           "applied to it is %5")
                                .arg(QLatin1String(s.noun), r.value(u"Ref").toString())
                                .arg(r.value(u"Id").toInt())
                                .arg(balance.toString(2), expected.toString(2));
        }
        checkSourceRows(s, "Trans", "ledger transaction", "TransId", true, problems);
        checkSourceRows(s, "ItemTrans", "stock movement", "ItemTransId", false, problems);

        const QString tax =
            QStringLiteral("select i.Id, i.Ref, i.Tax, (select sum(t.Tax) from Taxable t where "
                           "t.SourceKind = :SourceKind and t.SourceId = i.Id) as TaxRows "
                           "from %1 i order by i.Id")
                .arg(QLatin1String(s.table));
        for (const db::Row& r : rows(tax, s.sourceKind)) {
            const Money own = MoneyOf(r.value(u"Tax"));
            const Money recorded = MoneyOf(r.value(u"TaxRows"));
            if (own != recorded)
                problems << QStringLiteral("%1 %2 (Id %3): tax %4, its tax rows hold %5")
                                .arg(QLatin1String(s.noun), r.value(u"Ref").toString())
                                .arg(r.value(u"Id").toInt())
                                .arg(own.toString(2), recorded.toString(2));
        }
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
