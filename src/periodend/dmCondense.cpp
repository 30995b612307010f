#include "periodend/dmCondense.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "inventory/InvAdjBO.h"
#include "ledger/GJBO.h"
#include "ledger/LedgerKinds.h"
#include "ledger/MonthTotals.h"
#include "periodend/dmFreeze.h"
#include "util/Money.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace {

const QString kOpening = QStringLiteral("Opening Balance from condensing");

QVariantMap toDate(QDate date) {
    return {{QStringLiteral("ToDate"), date.addDays(1).startOfDay()}};
}

qint64 exec(const QString& sql, const QVariantMap& params) {
    return db::exec(dmApp->Db(), dmApp->Tr(), sql, params);
}

int retainedEarningsAccount() {
    const auto rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select RetainedEarningsAcctId from Preference where Id = 1"));
    return rows.isEmpty() ? 0 : rows.first().value(u"RETAINEDEARNINGSACCTID").toInt();
}

// Reads the rows of a select one at a time and hands each to `add`: what is
// summed from them is kept, not the rows.
void stream(const QString& sql, QDate date, const std::function<void(const db::Statement&)>& add) {
    db::Statement rows(dmApp->Db(), sql);
    rows.setParam(u"ToDate", date.addDays(1).startOfDay());
    rows.open(dmApp->Tr());
    while (rows.fetch())
        add(rows);
    rows.close();
}

// The documents a party's opening documents live among: the family's table,
// the Kind an opening document has there, and the settlement lines that may
// apply to it.
struct TOpeningSide {
    int sourceKind;
    const char* table;
    int openingKind;
    int normalKind;
    const char* settlementLines; // CashReceiptLine
    const char* settlementTable; // CashReceipt
};

const TOpeningSide kSides[] = {
    {SourceKind::SalesInvoice, "SalesInv", 1, 0, "CashReceiptLine", "CashReceipt"},
    {SourceKind::CreditMemo, "CreditMemo", 2, 0, "CashReceiptLine", "CashReceipt"},
    {SourceKind::PurchaseInvoice, "PurcInv", 1, 0, "CashDisburseLine", "CashDisburse"},
    {SourceKind::DebitMemo, "DebitMemo", 2, 0, "CashDisburseLine", "CashDisburse"},
};

const TOpeningSide* openingSideOf(const QString& table) {
    for (const TOpeningSide& s : kSides)
        if (table.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Quotations and orders: documents that post nothing while open.
bool isOrder(const QString& table) {
    for (const char* t : {"Quote", "SalesOrder", "PurcOrder"})
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void TdmCondense::progress(const QString& text) {
    if (OnProgress)
        OnProgress(text);
}

void TdmCondense::BuildOpeningJournal(const QString& gjNo, TboGJ& gj, QDate date) {
    gj.StartAppend();
    if (!gjNo.trimmed().isEmpty())
        gj.Table.FieldByName(QStringLiteral("Ref")).setValue(gjNo.trimmed());
    gj.Table.FieldByName(QStringLiteral("Description")).setValue(kOpening);
    gj.Table.FieldByName(QStringLiteral("Date_")).setValue(date.startOfDay());
    // Every line up to the date but the items' (left to the adjustment), read
    // once by the transactions' date index and summed here per account kind,
    // account and sub-account: the memory follows the accounts and parties,
    // not the lines, which a grouped select would sort.
    std::map<std::tuple<int, int, int>, std::pair<Money, Money>> sums;
    stream(QStringLiteral("select l.AccountKind, l.AccountId, coalesce(l.SubAccountId, 0), "
                          "l.Debit, l.Credit from Trans t join TransLine l on l.MasterId = t.Id "
                          "where t.Date_ < :ToDate plan join (t index (Trans_Date_), l index "
                          "(PK_TransLine))"),
           date, [&](const db::Statement& r) {
               const int kind = r.value(0).toInt();
               if (kind == AcctKind::Item)
                   return;
               auto& s = sums[{kind, r.value(1).toInt(), r.value(2).toInt()}];
               s.first += MoneyOf(r.value(3));
               s.second += MoneyOf(r.value(4));
           });
    Money totalDebit, totalCredit;
    DataSet& t = gj.tblLine;
    const auto addLine = [&](int kind, const char* column, int id, Money debit, Money credit) {
        t.Append();
        t.FieldByName(QStringLiteral("AccountKind")).setValue(kind);
        t.FieldByName(QString::fromLatin1(column)).setValue(id);
        t.FieldByName(QStringLiteral("Description")).setValue(kOpening);
        if (credit > debit)
            t.FieldByName(QStringLiteral("Credit")).setValue(QVariant::fromValue(credit - debit));
        else
            t.FieldByName(QStringLiteral("Debit")).setValue(QVariant::fromValue(debit - credit));
        t.Post();
    };
    for (const auto& [key, s] : sums) {
        const auto& [kind, account, sub] = key;
        const auto& [debit, credit] = s;
        totalDebit += debit;
        totalCredit += credit;
        if (debit == credit)
            continue;
        switch (kind) {
        case AcctKind::GeneralLedger:
            addLine(kind, "GLAcctId", account, debit, credit);
            break;
        case AcctKind::Customer:
            addLine(kind, "CustAcctId", sub, debit, credit);
            break;
        case AcctKind::Vendor:
            addLine(kind, "VendAcctId", sub, debit, credit);
            break;
        default:
            throw Exception(QStringLiteral("Kind not supported!"));
        }
    }
    // The stock accounts are left to the adjustment: what they held is
    // balanced here on retained earnings and moved back by the adjustment.
    if (totalDebit != totalCredit) {
        const int retained = retainedEarningsAccount();
        if (retained <= 0)
            throw Exception(Msg::RetainedEarningsNotDefined);
        addLine(AcctKind::GeneralLedger, "GLAcctId", retained, totalCredit, totalDebit);
    }
}

void TdmCondense::BuildOpeningAdjustment(const QString& invAdjNo, TboInvAdj& adj, QDate date) {
    adj.StartAppend();
    if (!invAdjNo.trimmed().isEmpty())
        adj.Table.FieldByName(QStringLiteral("Ref")).setValue(invAdjNo.trimmed());
    adj.Table.FieldByName(QStringLiteral("Description")).setValue(kOpening);
    adj.Table.FieldByName(QStringLiteral("Date_")).setValue(date.startOfDay());
    // Every movement up to the date, read once by the date index and summed
    // here per item (quantity and value over the movement kinds 0 to 4).
    std::map<int, std::pair<double, Money>> sums;
    stream(QStringLiteral("select l.ItemId, l.Kind, l.Qty, l.Cog from ItemTrans t join "
                          "ItemTransLine l on l.MasterId = t.Id where t.Date_ < :ToDate plan "
                          "join (t index (ItemTrans_Date_), l index (PK_ItemTransLine))"),
           date, [&](const db::Statement& r) {
               const int kind = r.value(1).toInt();
               if (kind < 0 || kind > 4)
                   throw Exception(QStringLiteral("Item Transaction Kind not supported!"));
               auto& s = sums[r.value(0).toInt()];
               s.first += r.value(2).toDouble();
               s.second += MoneyOf(r.value(3));
           });
    if (sums.empty())
        return;
    const int retained = retainedEarningsAccount();
    if (retained <= 0)
        throw Exception(Msg::RetainedEarningsNotDefined);
    adj.Table.FieldByName(QStringLiteral("AdjustAcctId")).setValue(retained);
    DataSet& t = adj.tblLine;
    for (const auto& [item, s] : sums) {
        // Quantities are kept to two decimals; the sum of many is rounded
        // back to them.
        const double qty = std::round(s.first * 100) / 100;
        const Money cog = s.second;
        if (qty == 0 && cog.isZero())
            continue;
        t.Append();
        t.FieldByName(QStringLiteral("ItemId")).setValue(item);
        t.FieldByName(QStringLiteral("Qty")).setValue(qty);
        t.FieldByName(QStringLiteral("Cog")).setValue(QVariant::fromValue(cog));
        t.Post();
    }
}

namespace {

// Receipts from customers and disbursements to vendors: the documents that
// settle the opening sides' documents, and what of their money is unapplied.
struct TSettlingSide {
    const char* table;
    const char* lines;
    int kind;
    const char* applied;
};

const TSettlingSide kSettling[] = {
    {"CashReceipt", "CashReceiptLine", 0, "Payment + ExchGLAmount"},
    {"CashDisburse", "CashDisburseLine", 1, "Payment - ExchGLAmount"},
};

// A settlement line `l` of the side that applies to a carried-forward
// (opening) document.
QString appliesToOpening(const TSettlingSide& settling) {
    QStringList any;
    for (const TOpeningSide& s : kSides)
        if (qstrcmp(s.settlementTable, settling.table) == 0)
            any << QStringLiteral("(l.SourceKind = %1 and exists (select 1 from %2 d where d.Id = "
                                  "l.SourceId and d.Kind = %3))")
                       .arg(s.sourceKind)
                       .arg(QLatin1String(s.table))
                       .arg(s.openingKind);
    return QStringLiteral("(") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// The kept settling documents of a side up to the date: those without a
// ledger transaction of their own.
QString keptSettling(const TSettlingSide& s) {
    return QStringLiteral("select Id from %1 where Kind = %2 and TransId is null and Date_ < "
                          ":ToDate")
        .arg(QLatin1String(s.table))
        .arg(s.kind);
}

// Receipts and disbursements up to the date that hold unapplied money, or
// apply to a document carried forward, stay with their figures as they were
// and the lines of those applications, so that the party's credit, the
// opening documents' settlements and every statement read as before; their
// ledger transaction goes with the others (the opening journal carries the
// party's balance), which is what marks them. Lines applying to documents
// that go are taken off their figures and deleted.
qint64 keepSettlingDocuments(QDate date) {
    const QVariantMap params = toDate(date);
    qint64 kept = 0;
    for (const TSettlingSide& s : kSettling) {
        const QString table = QLatin1String(s.table);
        const QString lines = QLatin1String(s.lines);
        const QString opening = appliesToOpening(s);
        kept += exec(QStringLiteral("update %1 p set p.TransId = null where p.Kind = %2 and "
                                    "p.Date_ < :ToDate and (p.Amount - (%3) > 0 or exists "
                                    "(select 1 from %4 l where l.MasterId = p.Id and %5))")
                         .arg(table)
                         .arg(s.kind)
                         .arg(QLatin1String(s.applied), lines, opening),
                     params);
        const QString going =
            QStringLiteral(" from %1 l where l.MasterId = p.Id and not %2").arg(lines, opening);
        const auto sum = [&](const char* column) {
            return QStringLiteral("(select coalesce(sum(l.%1), 0)").arg(QLatin1String(column)) +
                   going + QStringLiteral(")");
        };
        exec(QStringLiteral("update %1 p set p.Amount = p.Amount - ").arg(table) + sum("Payment") +
                 QStringLiteral(", p.Payment = p.Payment - ") + sum("Payment") +
                 QStringLiteral(", p.Discount = coalesce(p.Discount, 0) - ") + sum("Discount") +
                 QStringLiteral(" where p.Id in (") + keptSettling(s) + QStringLiteral(")"),
             params);
        exec(QStringLiteral("delete from %1 l where l.MasterId in (").arg(lines) + keptSettling(s) +
                 QStringLiteral(") and not ") + opening,
             params);
    }
    return kept;
}

} // namespace

qint64 TdmCondense::CarryForwardOpenDocuments(QDate date) {
    const QVariantMap params = toDate(date);
    qint64 carried = 0;
    for (const TOpeningSide& s : kSides) {
        const QString table = QString::fromLatin1(s.table);
        // A cash refund (memo Kind 1) is settled when saved: never carried.
        carried += exec(
            QStringLiteral("update %1 d set d.Kind = %2, d.TransId = null, d.ItemTransId = null "
                           "where d.Kind = %3 and d.Date_ < :ToDate and (d.IsClosed = 'F' or "
                           "exists (select 1 from %4 l join %5 p on p.Id = l.MasterId where "
                           "l.SourceKind = %6 and l.SourceId = d.Id and p.Date_ >= :ToDate))")
                .arg(table)
                .arg(s.openingKind)
                .arg(s.normalKind)
                .arg(QString::fromLatin1(s.settlementLines), QString::fromLatin1(s.settlementTable))
                .arg(s.sourceKind),
            params);
    }
    // What settled them up to the date, and money not yet applied, stays.
    return carried + keepSettlingDocuments(date);
}

namespace {

const TSettlingSide* settlingSideOf(const QString& table) {
    for (const TSettlingSide& s : kSettling)
        if (table.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

qint64 TdmCondense::RemoveData(QDate date) {
    const QVariantMap params = toDate(date);
    qint64 removed = 0;
    for (const TDocumentFamily& f : DocumentFamilies::All()) {
        if (f.table.isEmpty())
            continue;
        progress(QStringLiteral("Removing data from %1 ...").arg(f.caption));
        // Headers that stay: the opening documents among them.
        // Quotations and orders still open post nothing and are still to be
        // delivered or invoiced: they stay with their lines.
        QString keep, keepLines;
        if (const TOpeningSide* s = openingSideOf(f.table))
            keep = QStringLiteral(" and Kind <> %1").arg(s->openingKind);
        else if (const TSettlingSide* s = settlingSideOf(f.table))
            keep = keepLines =
                QStringLiteral(" and not (Kind = %1 and TransId is null)").arg(s->kind);
        else if (isOrder(f.table))
            keep = keepLines = QStringLiteral(" and IsClosed <> 'F'");
        // The last line table first (a receipt's money lines before its
        // settlements), then the header.
        for (auto it = f.lineTables.crbegin(); it != f.lineTables.crend(); ++it)
            removed += exec(QStringLiteral("delete from %1 where MasterId in (select Id from %2 "
                                           "where Date_ < :ToDate%3)")
                                .arg(it->name, f.table, keepLines),
                            params);
        removed += exec(QStringLiteral("delete from %1 where Date_ < :ToDate%2").arg(f.table, keep),
                        params);
    }
    // Rows that stay and named a removed document (an invoice after the
    // date billing an order before it) forget it.
    for (const TDocumentFamily& f : DocumentFamilies::All())
        for (const TFamilyLink& link : f.links) {
            const TDocumentFamily* refers = DocumentFamilies::OfKind(link.refersKind);
            if (!refers || link.columns.isEmpty())
                continue;
            QStringList cleared;
            for (const QString& c : link.columns)
                cleared << QStringLiteral("%1 = null").arg(c);
            exec(QStringLiteral("update %1 r set %2 where r.%3 is not null and not exists (select "
                                "1 from %4 d where d.Id = r.%3)")
                     .arg(link.table, cleared.join(QStringLiteral(", ")), link.columns.first(),
                          refers->table),
                 {});
        }
    progress(QStringLiteral("Removing data from Taxable ..."));
    removed += exec(QStringLiteral("delete from Taxable where Date_ < :ToDate"), params);
    progress(QStringLiteral("Removing data from Transaction Table ..."));
    removed += exec(QStringLiteral("delete from TransLine where MasterId in (select Id from Trans "
                                   "where Date_ < :ToDate)"),
                    params);
    removed += exec(QStringLiteral("delete from Trans where Date_ < :ToDate"), params);
    progress(QStringLiteral("Removing data from Item Transaction Table ..."));
    removed += exec(QStringLiteral("delete from ItemTransLine where MasterId in (select Id from "
                                   "ItemTrans where Date_ < :ToDate)"),
                    params);
    removed += exec(QStringLiteral("delete from ItemTrans where Date_ < :ToDate"), params);
    progress(QStringLiteral("Removing data from Transaction History Table ..."));
    // Each history line goes with exactly its own version.
    removed += exec(QStringLiteral("delete from TransLineHist l where exists (select 1 from "
                                   "TransHist h where h.Id = l.MasterId and h.Version = "
                                   "l.MasterVersion and h.Date_ < :ToDate)"),
                    params);
    removed += exec(QStringLiteral("delete from TransHist where Date_ < :ToDate"), params);
    return removed;
}

TdmCondense::TResult TdmCondense::RunCondense(const QString& gjNo, const QString& invAdjNo,
                                              QDate date) {
    if (!dmApp->HasRight(QStringLiteral("Condense"), 5))
        throw Exception(QStringLiteral("Run right required!"));
    if (date.isNull())
        throw Exception(QStringLiteral("Condense date is required!"));
    const auto n = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                  QStringLiteral("select count(*) as N from LoginInfo"));
    if (n.first().value(u"N").toLongLong() > 1)
        throw Exception(QStringLiteral("More than one user have logged into the system!"));

    TResult result;
    TboGJ gj;
    TboInvAdj adj;
    gj.SetCondenseMode(true);
    adj.SetOpeningBalanceMode(true);
    TdmFreeze freeze;
    freeze.WaiveRunRight = true;
    dmApp->StartTrans();
    try {
        // The balances are read under the transaction that removes what
        // they stand for.
        progress(QStringLiteral("Preparing for open balance GJ entry ..."));
        BuildOpeningJournal(gjNo, gj, date);
        progress(QStringLiteral("Preparing for open balance Inventory Adjustment ..."));
        BuildOpeningAdjustment(invAdjNo, adj, date);
        const bool postJournal = gj.tblLine.RecordCount() >= 2;
        const bool postAdjustment = adj.tblLine.RecordCount() >= 1;

        const QDate frozen = TdmFreeze::FreezeDate();
        if (!frozen.isNull())
            freeze.RunFreeze(false, {});
        if (postJournal)
            gj.ValidateForSave();
        if (postAdjustment)
            adj.ValidateForSave();
        progress(QStringLiteral("Carrying forward open documents ..."));
        result.CarriedForward = CarryForwardOpenDocuments(date);
        progress(QStringLiteral("Removing data ..."));
        result.Removed = RemoveData(date);
        progress(QStringLiteral("Posting opening balance entries ..."));
        // Drawn through the base, where the step is public.
        if (postJournal)
            static_cast<TBusinessObject&>(gj).PrepareForPost();
        if (postAdjustment)
            static_cast<TBusinessObject&>(adj).PrepareForPost();
        if (postJournal)
            gj.Save(false);
        if (postAdjustment)
            adj.Save(false);
        result.GJId = postJournal ? gj.Table.FieldByName(QStringLiteral("Id")).asInteger() : 0;
        result.InvAdjId =
            postAdjustment ? adj.Table.FieldByName(QStringLiteral("Id")).asInteger() : 0;
        // The monthly and daily totals stand for the lines: those of the
        // removed ones go, the opening documents' (recorded without changing
        // any balance) come in on the condense date.
        progress(QStringLiteral("Rebuilding monthly totals ..."));
        TMonthTotals::RebuildThrough(dmApp->Db(), dmApp->Tr(), date);
        if (!frozen.isNull()) {
            progress(QStringLiteral("Summarizing the frozen months ..."));
            freeze.RunFreeze(false, frozen);
        }
        progress(QStringLiteral("Committing ..."));
        dmApp->CommitTrans();
    } catch (...) {
        try {
            dmApp->RollbackTrans();
        } catch (...) {
        }
        gj.SetCondenseMode(false);
        adj.SetOpeningBalanceMode(false);
        throw;
    }
    gj.SetCondenseMode(false);
    adj.SetOpeningBalanceMode(false);
    return result;
}
