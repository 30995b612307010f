/*
 * Freezes the books up to a date by writing one summary row per account (ledger) and per item
 * (stock) for each whole calendar month on or before it, and checks those summaries. RunFreeze
 * checks the right, the sole sign-in and the date, then SetFreezeDate stores the date in Protect
 * row 1. In the same transaction it writes summaries for the months a later date newly covers, or
 * deletes those of months ending after an earlier or cleared date. TMonthWriter reads and sums one
 * month's lines at a time. TFreezeVerifier::Run reads everything in one snapshot and reports
 * summaries that are not frozen calendar months, differ from the lines still there, or do not add
 * up to AcctMonthTotal.
 */
#include "periodend/dmFreeze.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "periodend/ProtectBO.h"
#include "util/DateRoutines.h"
#include "util/Money.h"

#include <QLocale>

#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

// The same message is used whether the insert touches other than one row or the database rejects
// it.
const QString kAddError = QStringLiteral("Error in adding summary data");

// Dates are stored as timestamps, so each bound is the start of its day.
QDateTime dayStart(QDate d) {
    return d.startOfDay();
}

QDate firstOfMonth(QDate d) {
    return QDate(d.year(), d.month(), 1);
}

// The last day of a month on or before the date.
QDate lastMonthEnd(QDate d) {
    // The 31st of a 31-day month gives itself; the 15th of March gives the last day of February,
    // through the first of March minus one day.
    return d == LastDayOfMonth(d) ? d : firstOfMonth(d).addDays(-1);
}

// The earliest date of a ledger transaction or a stock movement; null when
// there is none. Stock movements count too, so that a movement dated before
// the first ledger transaction is summarized with its month.
QDate firstMovement() {
    // Both minima come back in one row from the single-row rdb$database; each is null when its
    // table is empty.
    const auto rows =
        db::selectRows(dmApp->Db(), dmApp->Tr(),
                       QStringLiteral("select (select min(Date_) from Trans) as T, "
                                      "(select min(Date_) from ItemTrans) as I from rdb$database"));
    // Keeps the earlier of the non-null minima; when both are null the result stays a null date.
    QDate first;
    for (const char16_t* column : {u"T", u"I"}) {
        const QVariant v = rows.first().value(QStringView(column));
        if (v.isNull())
            continue;
        const QDate d = v.toDateTime().date();
        if (first.isNull() || d < first)
            first = d;
    }
    return first;
}

// A month's ledger lines (stock movements), read from the transactions of the
// month by their date index and then their lines (left alone, the optimizer
// may walk every line of the file in key order for each month and look its
// transaction up at random), and summed here as they come: the memory follows
// the accounts (items) the month touches, not its lines, which a grouped
// select would sort.
const QString kLedgerLines = QStringLiteral(
    "select l.AccountKind, l.AccountId, coalesce(l.SubAccountId, 0), l.Debit, l.Credit "
    "from Trans t join TransLine l on l.MasterId = t.Id "
    "where t.Date_ >= :FromDate and t.Date_ < :ToDate "
    "plan join (t index (Trans_Date_), l index (PK_TransLine))");
// FromDate and ToDate hold the first and the last day of the month.
const QString kLedgerSum = QStringLiteral(
    "insert into TransLineSum (AccountKind, AccountId, SubAccountId, FromDate, ToDate, Debit, "
    "Credit) values (:AccountKind, :AccountId, :SubAccountId, :FromDate, :ToDate, :Debit, "
    ":Credit)");
const QString kStockLines =
    QStringLiteral("select l.Kind, l.ItemId, l.Qty, l.COG "
                   "from ItemTrans t join ItemTransLine l on l.MasterId = t.Id "
                   "where t.Date_ >= :FromDate and t.Date_ < :ToDate "
                   "plan join (t index (ItemTrans_Date_), l index (PK_ItemTransLine))");
const QString kStockSum =
    QStringLiteral("insert into ItemTransLineSum (Kind, ItemId, FromDate, ToDate, Qty, COG) "
                   "values (:Kind, :ItemId, :FromDate, :ToDate, :Qty, :COG)");

// The statements of the summaries, prepared once for all the months.
class TMonthWriter {
public:
    // Each statement is prepared once on the application database and reopened for every month.
    TMonthWriter()
        : ledgerLines_(dmApp->Db(), kLedgerLines), ledgerSum_(dmApp->Db(), kLedgerSum),
          stockLines_(dmApp->Db(), kStockLines), stockSum_(dmApp->Db(), kStockSum) {}

    // The month starting on `first`; returns the summary rows written.
    qint64 Write(QDate first) {
        // The last day becomes ToDate of the rows written; reading uses the next month's start as
        // an exclusive bound instead.
        const QDate last = LastDayOfMonth(first);
        qint64 rows = 0;
        // (kind, account, sub-account): debit, credit
        std::map<std::tuple<int, int, int>, std::pair<Money, Money>> ledger;
        read(ledgerLines_, first, [&] {
            // operator[] starts a new key at default sums; the sub-account arrives coalesced to 0,
            // so a null and a 0 sub-account share one row.
            auto& sums = ledger[{ledgerLines_.value(0).toInt(), ledgerLines_.value(1).toInt(),
                                 ledgerLines_.value(2).toInt()}];
            sums.first += MoneyOf(ledgerLines_.value(3));
            sums.second += MoneyOf(ledgerLines_.value(4));
        });
        // The map is ordered, so the inserts go in order of kind, account and sub-account.
        for (const auto& [key, sums] : ledger) {
            ledgerSum_.setParam(u"AccountKind", std::get<0>(key));
            ledgerSum_.setParam(u"AccountId", std::get<1>(key));
            ledgerSum_.setParam(u"SubAccountId", std::get<2>(key));
            ledgerSum_.setParam(u"Debit", QVariant::fromValue(sums.first));
            ledgerSum_.setParam(u"Credit", QVariant::fromValue(sums.second));
            // insert returns 1 or throws, so rows counts the summary rows written.
            rows += insert(ledgerSum_, first, last);
        }
        // (kind, item): quantity, cost
        std::map<std::pair<int, int>, std::pair<double, Money>> stock;
        read(stockLines_, first, [&] {
            auto& sums = stock[{stockLines_.value(0).toInt(), stockLines_.value(1).toInt()}];
            // Quantities are doubles and are summed in floating point; costs are summed as Money.
            sums.first += stockLines_.value(2).toDouble();
            sums.second += MoneyOf(stockLines_.value(3));
        });
        for (const auto& [key, sums] : stock) {
            stockSum_.setParam(u"Kind", key.first);
            stockSum_.setParam(u"ItemId", key.second);
            stockSum_.setParam(u"Qty", sums.first);
            stockSum_.setParam(u"COG", QVariant::fromValue(sums.second));
            rows += insert(stockSum_, first, last);
        }
        return rows;
    }

private:
    // The range is from the first day at 00:00 up to, not including, the first of the next month
    // at 00:00, so a movement timed late on the last day still counts; for April this is April 1
    // to May 1.
    static void read(db::Statement& lines, QDate first, const std::function<void()>& add) {
        lines.setParam(u"FromDate", dayStart(first));
        lines.setParam(u"ToDate", dayStart(LastDayOfMonth(first).addDays(1)));
        lines.open(dmApp->Tr());
        while (lines.fetch())
            add();
        // Closing lets the same prepared statement be opened again for the next month.
        lines.close();
    }
    static qint64 insert(db::Statement& sum, QDate first, QDate last) {
        sum.setParam(u"FromDate", dayStart(first));
        sum.setParam(u"ToDate", dayStart(last));
        try {
            // Any row count but 1 and any database error become the same Exception, which
            // SetFreezeDate turns into a rollback when it owns the transaction.
            if (sum.execute(dmApp->Tr()) != 1)
                throw Exception(kAddError);
        } catch (const db::DbError&) {
            // A row of the month that is there already (a duplicate key).
            throw Exception(kAddError);
        }
        return 1;
    }

    db::Statement ledgerLines_, ledgerSum_, stockLines_, stockSum_;
};

QString shortDate(QDate d) {
    return QLocale().toString(d, QLocale::ShortFormat);
}

} // namespace

// A missing Protect row or a null FreezeDate both give a null date, meaning no freeze.
QDate TdmFreeze::FreezeDate() {
    const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                     QStringLiteral("select FreezeDate from Protect where Id = 1"));
    if (rows.isEmpty() || rows.first().value(u"FREEZEDATE").isNull())
        return {};
    return rows.first().value(u"FREEZEDATE").toDateTime().date();
}

// Only whole months ending on or before newDate are summarized; from old date 31 January and new
// date 15 April, First is 1 February and Last is 1 March. From old date 15 January the January
// month is included, since it was never whole before. From old 10 January to new 15 January, Last
// (1 December) falls before First (1 January), so no month is added.
TdmFreeze::TMonths TdmFreeze::MonthsToSummarize(QDate newDate, QDate oldDate,
                                                QDate firstTransaction) {
    if (newDate.isNull())
        return {};
    if (oldDate.isNull()) {
        // Without a previous freeze the range starts at the first movement, and nothing is
        // summarized when that lies after the new date.
        if (firstTransaction.isNull() || firstTransaction > newDate)
            return {};
        // The day before the first movement makes First that movement's month: from the 1st of a
        // month it is that month via the last-day branch, otherwise via firstOfMonth.
        oldDate = firstTransaction.addDays(-1);
    }
    TMonths m;
    m.First = oldDate == LastDayOfMonth(oldDate) ? oldDate.addDays(1) : firstOfMonth(oldDate);
    m.Last = firstOfMonth(lastMonthEnd(newDate));
    return m;
}

void TdmFreeze::RunFreeze(bool ownTransaction, QDate newDate) {
    // WaiveRunRight skips the check of right 5 on "Freeze".
    if (!WaiveRunRight && !dmApp->HasRight(QStringLiteral("Freeze"), 5))
        throw Exception(QStringLiteral("Run right required!"));
    // Counts LoginInfo rows only when the freeze runs its own transaction; more than one refuses
    // it.
    if (ownTransaction) {
        const auto n = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                      QStringLiteral("select count(*) as N from LoginInfo"));
        if (n.first().value(u"N").toLongLong() > 1)
            throw Exception(QStringLiteral("More than one user have logged into the system!"));
    }
    // A null date lifts the freeze and skips both date checks.
    if (!newDate.isNull()) {
        if (newDate > QDate::currentDate())
            throw Exception(QStringLiteral("Freeze date cannot be later than today!"));
        const QDate prevailing = FreezeDate();
        // A date earlier than the prevailing one is refused here, although SetFreezeDate itself
        // also handles a move back by deleting summaries.
        if (!prevailing.isNull() && newDate < prevailing)
            throw Exception(
                QStringLiteral("Freeze date cannot be earlier than the prevailing freeze date - ") +
                shortDate(prevailing) + QStringLiteral("!"));
    }
    SetFreezeDate(ownTransaction, newDate);
}

void TdmFreeze::SetFreezeDate(bool ownTransaction, QDate newDate) {
    TboProtect protect;
    protect.Load(1);
    const QVariant stored = protect.Table.FieldByName(QStringLiteral("FreezeDate")).value();
    const QDate oldDate = stored.isNull() ? QDate() : stored.toDateTime().date();
    // An unchanged date returns before any transaction is started.
    if (oldDate == newDate)
        return;
    protect.EnsureEditing();
    protect.Table.FieldByName(QStringLiteral("FreezeDate"))
        .setValue(newDate.isNull() ? QVariant() : QVariant(dayStart(newDate)));
    // Validation runs before StartTrans, so a refused record leaves no transaction open.
    protect.ValidateForSave();
    // With ownTransaction false the work joins the caller's transaction, which the caller must
    // commit or roll back.
    if (ownTransaction)
        dmApp->StartTrans();
    try {
        // A first date or a later date writes the new months; a cleared or earlier date deletes.
        // Old null and new set writes from the first movement; old set and new null deletes every
        // summary.
        if (oldDate.isNull() ? !newDate.isNull() : (!newDate.isNull() && oldDate < newDate))
            WriteSummaries(newDate, oldDate);
        else
            DeleteSummaries(newDate);
        // Protect is saved after the summaries in the same transaction, so a failure in either
        // leaves neither.
        protect.PrepareForPost();
        protect.Save(false);
        if (ownTransaction)
            dmApp->CommitTrans();
    } catch (...) {
        if (ownTransaction) {
            // A failing rollback is ignored so that the original exception is the one rethrown.
            try {
                dmApp->RollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}

int TdmFreeze::WriteSummaries(QDate newDate, QDate oldDate) {
    const TMonths months = MonthsToSummarize(newDate, oldDate, firstMovement());
    if (months.IsEmpty())
        return 0;
    // Counts months inclusively: from November to February of the next year it is 1*12 + 2 - 11 +
    // 1 = 4.
    const int total = (months.Last.year() - months.First.year()) * 12 + months.Last.month() -
                      months.First.month() + 1;
    int rows = 0, done = 0;
    TMonthWriter writer;
    // Adding months to a first of month stays on the first, so each step is the next month's
    // start.
    for (QDate m = months.First; m <= months.Last; m = m.addMonths(1)) {
        rows += static_cast<int>(writer.Write(m));
        if (OnProgress)
            OnProgress(++done, total);
    }
    return rows;
}

void TdmFreeze::DeleteSummaries(QDate newDate) {
    // Every month that ends after the new date goes (all of them without one).
    const QDateTime to = newDate.isNull() ? QDateTime() : dayStart(newDate.addDays(1));
    // The table names come from this fixed list before they are put into the statement.
    for (const char* table : {"TransLineSum", "ItemTransLineSum"}) {
        const QString name = QString::fromLatin1(table);
        if (to.isNull())
            db::exec(dmApp->Db(), dmApp->Tr(), QStringLiteral("delete from %1").arg(name));
        else
            db::exec(dmApp->Db(), dmApp->Tr(),
                     QStringLiteral("delete from %1 where ToDate >= :ToDate").arg(name),
                     {{QStringLiteral("ToDate"), to}});
    }
}

// ---- The check of the summaries ----

namespace {

// Sum fields come from a summary row, Line fields from the lines or the monthly totals; HasSum
// marks keys that had a summary row.
struct TPair {
    Money SumDebit, SumCredit, LineDebit, LineCredit;
    bool HasSum = false;
};
struct TStockPair {
    double SumQty = 0, LineQty = 0;
    Money SumCog, LineCog;
    bool HasSum = false;
};

QString amount(Money m) {
    // Shows two decimals when the last two digits of raw() are zero, four otherwise.
    return m.toString(m.raw() % 100 == 0 ? 2 : 4);
}

// Months are keyed by the Julian day of their first day and shown back as year and month.
QString monthText(qint64 julian) {
    return QDate::fromJulianDay(julian).toString(QStringLiteral("yyyy-MM"));
}

} // namespace

QStringList TFreezeVerifier::Run() {
    // A snapshot transaction lets every query below see the same state of the file.
    db::Transaction snapshot(dmApp->Db());
    snapshot.start(db::Transaction::Mode::Snapshot);
    db::Database& db = dmApp->Db();
    QStringList problems;

    QDate freeze;
    for (const db::Row& r : db::selectRows(
             db, snapshot, QStringLiteral("select FreezeDate from Protect where Id = 1")))
        if (!r.value(u"FREEZEDATE").isNull())
            freeze = r.value(u"FREEZEDATE").toDateTime().date();
    // The first day after the last summarized month; null: nothing is.
    const QDate boundary = freeze.isNull() ? QDate() : lastMonthEnd(freeze).addDays(1);
    const QDateTime until = boundary.isNull() ? QDate(1800, 1, 1).startOfDay() : dayStart(boundary);
    const QVariantMap untilParam{{QStringLiteral("Until"), until}};

    // Months that still have transactions (ledger) or movements (stock):
    // only there are the summaries compared with lines.
    auto monthsWith = [&](const QString& table) {
        // Each month with at least one row dated before the boundary, as the Julian day of its
        // first day.
        std::set<qint64> months;
        for (const db::Row& r : db::selectRows(
                 db, snapshot,
                 QStringLiteral("select distinct extract(year from Date_) as Y, "
                                "extract(month from Date_) as M from %1 where Date_ < :Until")
                     .arg(table),
                 untilParam))
            months.insert(QDate(r.value(u"Y").toInt(), r.value(u"M").toInt(), 1).toJulianDay());
        return months;
    };

    // Ledger: (kind, account, sub-account, month).
    using Key = std::tuple<int, int, int, qint64>;
    std::map<Key, TPair> ledger;
    for (const db::Row& r : db::selectRows(
             db, snapshot,
             QStringLiteral("select AccountKind, AccountId, SubAccountId, FromDate, ToDate, Debit, "
                            "Credit from TransLineSum"))) {
        const QDate from = r.value(u"FROMDATE").toDateTime().date();
        const QDate to = r.value(u"TODATE").toDateTime().date();
        const Key k{r.value(u"ACCOUNTKIND").toInt(), r.value(u"ACCOUNTID").toInt(),
                    r.value(u"SUBACCOUNTID").toInt(), from.toJulianDay()};
        // A calendar month starts on day 1 and ends on the last day of that same month.
        if (from.day() != 1 || to != LastDayOfMonth(from))
            problems << QStringLiteral("Ledger summary of account %1 from %2 to %3 is not one "
                                       "calendar month")
                            .arg(std::get<1>(k))
                            .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        // Without a freeze every summary row is reported, since none should exist.
        if (boundary.isNull() || to >= boundary)
            problems << QStringLiteral("Ledger summary of account %1 for %2 lies after the "
                                       "freeze date")
                            .arg(std::get<1>(k))
                            .arg(monthText(std::get<3>(k)));
        TPair& p = ledger[k];
        p.SumDebit = r.value(u"DEBIT").value<Money>();
        p.SumCredit = r.value(u"CREDIT").value<Money>();
        p.HasSum = true;
    }
    if (!boundary.isNull()) {
        // Line sums are grouped by year and month, with the sub-account coalesced to 0 as the
        // writer does, so they meet the summary keys.
        for (const db::Row& r : db::selectRows(
                 db, snapshot,
                 QStringLiteral("select l.AccountKind, l.AccountId, coalesce(l.SubAccountId, 0) "
                                "as Sub, extract(year from t.Date_) as Y, extract(month from "
                                "t.Date_) as M, sum(l.Debit) as Debit, sum(l.Credit) as Credit "
                                "from Trans t join TransLine l on l.MasterId = t.Id "
                                "where t.Date_ < :Until group by 1, 2, 3, 4, 5"),
                 untilParam)) {
            // Keys that have lines but no summary row are created here with HasSum false.
            TPair& p =
                ledger[{r.value(u"ACCOUNTKIND").toInt(), r.value(u"ACCOUNTID").toInt(),
                        r.value(u"SUB").toInt(),
                        QDate(r.value(u"Y").toInt(), r.value(u"M").toInt(), 1).toJulianDay()}];
            p.LineDebit = r.value(u"DEBIT").value<Money>();
            p.LineCredit = r.value(u"CREDIT").value<Money>();
        }
        const std::set<qint64> withLines = monthsWith(QStringLiteral("Trans"));
        for (const auto& [k, p] : ledger) {
            if (!withLines.count(std::get<3>(k)))
                continue; // the month's lines are gone: its monthly totals check it
            if (p.SumDebit != p.LineDebit || p.SumCredit != p.LineCredit)
                problems << QStringLiteral("Ledger summary of account %1 (kind %2, sub-account "
                                           "%3) for %4 is debits %5, credits %6; its lines add "
                                           "up to debits %7, credits %8")
                                .arg(std::get<1>(k))
                                .arg(std::get<0>(k))
                                .arg(std::get<2>(k))
                                .arg(monthText(std::get<3>(k)), amount(p.SumDebit),
                                     amount(p.SumCredit), amount(p.LineDebit),
                                     amount(p.LineCredit));
        }
        // Per GL account and month the summaries add up to the monthly totals.
        std::map<std::pair<int, qint64>, TPair> perAccount;
        // Sums all kinds and sub-accounts under the same AccountId and month, from summary rows
        // only.
        for (const auto& [k, p] : ledger)
            if (p.HasSum) {
                TPair& a = perAccount[{std::get<1>(k), std::get<3>(k)}];
                a.SumDebit += p.SumDebit;
                a.SumCredit += p.SumCredit;
            }
        for (const db::Row& r :
             db::selectRows(db, snapshot,
                            QStringLiteral("select AccountId, FromDate, Debit, Credit from "
                                           "AcctMonthTotal where FromDate < :Until"),
                            untilParam)) {
            const Money d = r.value(u"DEBIT").value<Money>(), c = r.value(u"CREDIT").value<Money>();
            // An all-zero monthly total is skipped, so it does not need a matching summary.
            if (d.isZero() && c.isZero())
                continue;
            // A total without summaries gets an entry here whose Sum fields were never added to.
            TPair& a = perAccount[{r.value(u"ACCOUNTID").toInt(),
                                   r.value(u"FROMDATE").toDateTime().date().toJulianDay()}];
            a.LineDebit = d;
            a.LineCredit = c;
        }
        for (const auto& [k, a] : perAccount)
            if (a.SumDebit != a.LineDebit || a.SumCredit != a.LineCredit)
                problems << QStringLiteral("Ledger summaries of GL account %1 for %2 add up to "
                                           "debits %3, credits %4; its monthly totals are debits "
                                           "%5, credits %6")
                                .arg(k.first)
                                .arg(monthText(k.second), amount(a.SumDebit), amount(a.SumCredit),
                                     amount(a.LineDebit), amount(a.LineCredit));
    }

    // Stock: (kind, item, month).
    using SKey = std::tuple<int, int, qint64>;
    std::map<SKey, TStockPair> stock;
    for (const db::Row& r :
         db::selectRows(db, snapshot,
                        QStringLiteral("select Kind, ItemId, FromDate, ToDate, Qty, COG from "
                                       "ItemTransLineSum"))) {
        const QDate from = r.value(u"FROMDATE").toDateTime().date();
        const QDate to = r.value(u"TODATE").toDateTime().date();
        // For stock the shape check and the after-freeze check share one message.
        if (boundary.isNull() || to >= boundary || from.day() != 1 || to != LastDayOfMonth(from))
            problems << QStringLiteral("Stock summary of item %1 for %2 is not a frozen "
                                       "calendar month")
                            .arg(r.value(u"ITEMID").toInt())
                            .arg(from.toString(QStringLiteral("yyyy-MM")));
        TStockPair& p =
            stock[{r.value(u"KIND").toInt(), r.value(u"ITEMID").toInt(), from.toJulianDay()}];
        p.SumQty = r.value(u"QTY").toDouble();
        p.SumCog = r.value(u"COG").value<Money>();
        p.HasSum = true;
    }
    if (!boundary.isNull()) {
        for (const db::Row& r : db::selectRows(
                 db, snapshot,
                 QStringLiteral("select l.Kind, l.ItemId, extract(year from t.Date_) as Y, "
                                "extract(month from t.Date_) as M, sum(l.Qty) as Qty, "
                                "sum(l.COG) as COG from ItemTrans t join ItemTransLine l on "
                                "l.MasterId = t.Id where t.Date_ < :Until group by 1, 2, 3, 4"),
                 untilParam)) {
            TStockPair& p =
                stock[{r.value(u"KIND").toInt(), r.value(u"ITEMID").toInt(),
                       QDate(r.value(u"Y").toInt(), r.value(u"M").toInt(), 1).toJulianDay()}];
            // Movement sums go into the same key as the summary, by kind, item and first day of
            // month.
            p.LineQty = r.value(u"QTY").toDouble();
            p.LineCog = r.value(u"COG").value<Money>();
        }
        const std::set<qint64> withMovements = monthsWith(QStringLiteral("ItemTrans"));
        for (const auto& [k, p] : stock) {
            // Months whose movements are gone are not compared, as for the ledger.
            if (!withMovements.count(std::get<2>(k)))
                continue;
            // Costs must match exactly; quantities are doubles summed in different orders, so they
            // may differ by up to 0.000001.
            if (p.SumCog != p.LineCog || qAbs(p.SumQty - p.LineQty) > 0.000001)
                problems << QStringLiteral("Stock summary of item %1 (kind %2) for %3 is "
                                           "quantity %4, cost %5; its movements add up to "
                                           "quantity %6, cost %7")
                                .arg(std::get<1>(k))
                                .arg(std::get<0>(k))
                                .arg(monthText(std::get<2>(k)))
                                .arg(p.SumQty)
                                .arg(amount(p.SumCog))
                                .arg(p.LineQty)
                                .arg(amount(p.LineCog));
        }
    }
    // Only reads were made, so committing just ends the snapshot.
    snapshot.commit();
    return problems;
}
