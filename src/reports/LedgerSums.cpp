#include "reports/LedgerSums.h"

#include "core/Exceptions.h"
#include "core/StatementCache.h"
#include "core/db/Statement.h"
#include "ledger/MonthTotals.h"
#include "util/DateRoutines.h"

namespace {

// " and <from> >= :FromDate and <to> < :ToDate"; the lower bound is left out
// for a range from the beginning. Dates are whole days: To includes its day.
QString dateCondition(const QString& fromColumn, const QString& toColumn,
                      const TSumPlan::Range& r) {
    QString s;
    if (!r.From.isNull())
        s += QStringLiteral(" and %1 >= :FromDate").arg(fromColumn);
    s += QStringLiteral(" and %1 < :ToDate").arg(toColumn);
    return s;
}

void bindRange(db::Statement& s, const TSumPlan::Range& r) {
    if (!r.From.isNull())
        s.setParam(u"FromDate", r.From.startOfDay());
    s.setParam(u"ToDate", r.To.addDays(1).startOfDay());
}

Money moneyAt(const db::Statement& s, int column) {
    return s.value(column).value<Money>();
}

// Adds the rows of an open "AccountId, Debit, Credit" result.
void collect(db::Statement& s, TAccountSums& sums) {
    while (s.fetch())
        sums[s.value(0).toInt()] += TDebitCredit{moneyAt(s, 1), moneyAt(s, 2)};
    s.close();
}

} // namespace

QDate LastMonthEndOnOrBefore(QDate date) {
    return date == LastDayOfMonth(date) ? date : FirstDayOfMonth(date).addDays(-1);
}

std::optional<QDate> SummaryBoundary(QDate freezeDate, QDate asOf) {
    if (freezeDate.isNull())
        return std::nullopt;
    QDate e = LastMonthEndOnOrBefore(freezeDate);
    if (e > asOf)
        e = LastMonthEndOnOrBefore(asOf);
    return e;
}

TSumPlan PlanAsOf(QDate freezeDate, QDate asOf) {
    TSumPlan plan;
    const auto e = SummaryBoundary(freezeDate, asOf);
    if (!e) {
        plan.Tail = TSumPlan::Range{QDate(), asOf};
        return plan;
    }
    plan.Summary = TSumPlan::Range{QDate(), *e};
    if (asOf > *e)
        plan.Tail = TSumPlan::Range{e->addDays(1), asOf};
    return plan;
}

TSumPlan PlanPeriod(QDate freezeDate, QDate from, QDate to) {
    if (from > to)
        throw Exception(QStringLiteral("From Date is later than To Date!"));
    TSumPlan plan;
    const auto e = SummaryBoundary(freezeDate, to);
    const QDate s = from.day() == 1 ? from : FirstDayOfMonth(from).addMonths(1);
    if (!e || *e <= s) {
        plan.Tail = TSumPlan::Range{from, to};
        return plan;
    }
    plan.Summary = TSumPlan::Range{s, *e};
    if (from < s)
        plan.Head = TSumPlan::Range{from, s.addDays(-1)};
    if (to > *e)
        plan.Tail = TSumPlan::Range{e->addDays(1), to};
    return plan;
}

TSumPlan WithAccountTotals(TSumPlan plan) {
    // The head, when there is one, lies inside one month (before the first
    // summary month) and the tail then starts on a month's first day; the
    // tail's whole months move to the monthly totals and the days left
    // before and after them are read from the daily ones.
    plan.DayTotals = true;
    if (!plan.Tail)
        return plan;
    const TSumPlan::Range lines = *plan.Tail;
    const QDate first = lines.From.isNull() || lines.From.day() == 1
                            ? lines.From
                            : FirstDayOfMonth(lines.From).addMonths(1);
    const QDate last = LastMonthEndOnOrBefore(lines.To);
    if (!first.isNull() && first > last)
        return plan; // no whole month: days only
    plan.Totals = TSumPlan::Range{first, last};
    plan.Tail.reset();
    if (!first.isNull() && lines.From < first)
        plan.Head = TSumPlan::Range{lines.From, first.addDays(-1)};
    if (lines.To > last)
        plan.Tail = TSumPlan::Range{last.addDays(1), lines.To};
    return plan;
}

QDate TLedgerSums::FreezeDate() {
    db::Statement& s = sql_.get(QStringLiteral("select FreezeDate from Protect where Id = 1"));
    s.open(tr_);
    QDate d;
    if (s.fetch())
        d = s.value(0).toDateTime().date();
    s.close();
    return d;
}

void TLedgerSums::addLines(TAccountSums& sums, const TSumPlan::Range& range, bool closingOnly) {
    db::Statement& s = sql_.get(
        QStringLiteral("select l.AccountId, sum(l.Debit), sum(l.Credit) "
                       "from Trans t join TransLine l on l.MasterId = t.Id where 1 = 1") +
        dateCondition(QStringLiteral("t.Date_"), QStringLiteral("t.Date_"), range) +
        (closingOnly ? QStringLiteral(" and t.Kind = 1") : QString()) +
        // Left alone, the optimizer walks TransLine in account order
        // to save the sort and looks each line's transaction up at
        // random: many times slower, slowest for a short range.
        // Transactions by date (the closing ones by kind and date, without
        // walking the period's others), their lines, one sort of what was
        // read.
        QStringLiteral(" group by l.AccountId plan sort (join (t index (%1), l index "
                       "(PK_TransLine)))")
            .arg(closingOnly ? QStringLiteral("Trans_Kind_Date_") : QStringLiteral("Trans_Date_")));
    bindRange(s, range);
    s.open(tr_);
    collect(s, sums);
}

TAccountSums TLedgerSums::Read(const TSumPlan& plan) {
    TAccountSums sums;
    if (plan.Summary) {
        db::Statement& s = sql_.get(
            QStringLiteral("select AccountId, sum(Debit), sum(Credit) from TransLineSum "
                           "where 1 = 1") +
            dateCondition(QStringLiteral("FromDate"), QStringLiteral("ToDate"), *plan.Summary) +
            QStringLiteral(" group by AccountId"));
        bindRange(s, *plan.Summary);
        s.open(tr_);
        collect(s, sums);
    }
    auto addTotals = [&](TMonthTotals::TPeriod period, const TSumPlan::Range& range) {
        db::Statement& s = sql_.get(TMonthTotals::SumsSql(period, range.From.isNull()));
        bindRange(s, range);
        s.open(tr_);
        collect(s, sums);
    };
    if (plan.Totals)
        addTotals(TMonthTotals::TPeriod::Months, *plan.Totals);
    for (const auto& range : {plan.Head, plan.Tail})
        if (range) {
            if (plan.DayTotals)
                addTotals(TMonthTotals::TPeriod::Days, *range);
            else
                addLines(sums, *range, false);
        }
    return sums;
}

TAccountSums TLedgerSums::ReadClosing(QDate from, QDate to) {
    TAccountSums sums;
    addLines(sums, TSumPlan::Range{from, to}, true);
    return sums;
}

TDebitCredit TLedgerSums::readOne(const TSumPlan& plan, const QString& condition,
                                  const QVariantMap& params) {
    TDebitCredit total;
    auto add = [&](db::Statement& s, const TSumPlan::Range& range) {
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            s.setParam(it.key(), it.value());
        bindRange(s, range);
        s.open(tr_);
        if (s.fetch())
            total += TDebitCredit{moneyAt(s, 0), moneyAt(s, 1)};
        s.close();
    };
    if (plan.Summary)
        add(sql_.get(QStringLiteral("select sum(l.Debit), sum(l.Credit) from TransLineSum l "
                                    "where ") +
                     condition +
                     dateCondition(QStringLiteral("l.FromDate"), QStringLiteral("l.ToDate"),
                                   *plan.Summary)),
            *plan.Summary);
    // Only a customer's or vendor's sums come from the lines here (a GL
    // account's come from its totals). They are read by a stated plan, from
    // the record's (few) lines by their own index, so that a data file whose
    // index statistics could not be brought up to date (read-only, no
    // rights) is not read through every line of a range.
    for (const auto& range : {plan.Head, plan.Tail})
        if (range)
            add(sql_.get(
                    QStringLiteral("select sum(l.Debit), sum(l.Credit) "
                                   "from TransLine l join Trans t on t.Id = l.MasterId "
                                   "where ") +
                    condition +
                    dateCondition(QStringLiteral("t.Date_"), QStringLiteral("t.Date_"), *range) +
                    QStringLiteral(" plan join (l index (TransLine_SubAccount), t index "
                                   "(PK_Trans))")),
                *range);
    return total;
}

TDebitCredit TLedgerSums::ReadAccount(const TSumPlan& plan, int accountId) {
    const TSumPlan p = WithAccountTotals(plan);
    TSumPlan summary;
    summary.Summary = p.Summary;
    TDebitCredit total = readOne(summary, QStringLiteral("l.AccountId = :AccountId"),
                                 {{QStringLiteral("AccountId"), accountId}});
    auto addTotals = [&](TMonthTotals::TPeriod period, const TSumPlan::Range& range) {
        db::Statement& s = sql_.get(TMonthTotals::SumsSql(period, range.From.isNull(), true));
        s.setParam(u"AccountId", accountId);
        bindRange(s, range);
        s.open(tr_);
        if (s.fetch())
            total += TDebitCredit{moneyAt(s, 0), moneyAt(s, 1)};
        s.close();
    };
    if (p.Totals)
        addTotals(TMonthTotals::TPeriod::Months, *p.Totals);
    for (const auto& range : {p.Head, p.Tail})
        if (range)
            addTotals(TMonthTotals::TPeriod::Days, *range);
    return total;
}

TDebitCredit TLedgerSums::ReadSubAccount(const TSumPlan& plan, int accountKind, int subAccountId) {
    return readOne(plan,
                   QStringLiteral("l.AccountKind = :AccountKind and l.SubAccountId = "
                                  ":SubAccountId"),
                   {{QStringLiteral("AccountKind"), accountKind},
                    {QStringLiteral("SubAccountId"), subAccountId}});
}

TLedgerSums::TItemSums TLedgerSums::ReadItem(const TSumPlan& plan, int itemId) {
    TItemSums sums;
    auto add = [&](db::Statement& s, const TSumPlan::Range& range) {
        s.setParam(u"ItemId", itemId);
        bindRange(s, range);
        s.open(tr_);
        while (s.fetch()) {
            const int kind = s.value(0).toInt();
            sums.Cog[kind] += moneyAt(s, 1);
            sums.Qty[kind] += s.value(2).toDouble();
        }
        s.close();
    };
    if (plan.Summary)
        add(sql_.get(
                QStringLiteral("select Kind, sum(COG), sum(Qty) from ItemTransLineSum "
                               "where ItemId = :ItemId") +
                dateCondition(QStringLiteral("FromDate"), QStringLiteral("ToDate"), *plan.Summary) +
                QStringLiteral(" group by Kind")),
            *plan.Summary);
    for (const auto& range : {plan.Head, plan.Tail})
        if (range)
            add(sql_.get(
                    QStringLiteral("select l.Kind, sum(l.Cog), sum(l.Qty) "
                                   "from ItemTransLine l join ItemTrans t on t.Id = "
                                   "l.MasterId where l.ItemId = :ItemId") +
                    dateCondition(QStringLiteral("t.Date_"), QStringLiteral("t.Date_"), *range) +
                    QStringLiteral(" group by l.Kind")),
                *range);
    return sums;
}
