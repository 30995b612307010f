#include "ledger/MonthTotals.h"

#include "core/Settings.h"
#include "core/StatementCache.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmCommon.h"

#include <QDateTime>

#include <functional>
#include <vector>

namespace {

// One table of totals: its name and the column of the row's month (its
// first day) or day.
struct TotalsTable {
    QString Name;
    QString DateColumn;
};
const TotalsTable kMonths{QStringLiteral("AcctMonthTotal"), QStringLiteral("FromDate")};
const TotalsTable kDays{QStringLiteral("AcctDayTotal"), QStringLiteral("Date_")};

} // namespace

// The rows of totals a block adds to, each updated or, when it is not there
// yet, inserted, in the order given. A row's marker w says its table (0 the
// months, 1 the days); a row whose account is null is passed over, so a few
// sizes of block serve every save.
TMonthTotals::TBlockPart TMonthTotals::BlockPart(int rows, const QString& prefix) {
    TBlockPart part;
    const auto upsert = [&](const TotalsTable& table, int i) {
        return QStringLiteral("begin update %2 set Debit = Debit + :%4d%1, Credit = Credit + "
                              ":%4c%1 where AccountId = :%4a%1 and %3 = :%4t%1; if (row_count = "
                              "0) then insert into %2 (AccountId, %3, Debit, Credit) values "
                              "(:%4a%1, :%4t%1, :%4d%1, :%4c%1); end")
            .arg(i)
            .arg(table.Name, table.DateColumn, prefix);
    };
    for (int i = 0; i < rows; ++i) {
        part.Inputs << QStringLiteral("%2w%1 smallint = ?, %2a%1 integer = ?, %2t%1 timestamp = "
                                      "?, %2d%1 numeric(18,4) = ?, %2c%1 numeric(18,4) = ?")
                           .arg(i)
                           .arg(prefix);
        part.Body << QStringLiteral("if (%4a%1 is not null) then if (%4w%1 = 0) then %2 else %3")
                         .arg(i)
                         .arg(upsert(kMonths, i), upsert(kDays, i), prefix);
        for (const char* name : {"w", "a", "t", "d", "c"})
            part.Names << prefix + QString::fromLatin1(name) + QString::number(i);
    }
    return part;
}

namespace {

// A block of `rows` rows of totals alone: one execution (one round trip
// through a server) instead of one or two statements a row.
db::ParsedSql totalsBlock(int rows) {
    const TMonthTotals::TBlockPart part = TMonthTotals::BlockPart(rows, QString());
    db::ParsedSql parsed;
    parsed.names = part.Names;
    parsed.sql = QStringLiteral("execute block (") + part.Inputs.join(QStringLiteral(", ")) +
                 QStringLiteral(") as begin ") + part.Body.join(u' ') + QStringLiteral(" end");
    return parsed;
}

// The lines summed per account and day, as the daily totals must hold them.
const QString kLinesByDay =
    QStringLiteral("select AccountId, Date_, coalesce(sum(Debit), 0) as Debit, "
                   "coalesce(sum(Credit), 0) as Credit from (select l.AccountId, "
                   "cast(cast(t.Date_ as date) as timestamp) as Date_, l.Debit, l.Credit "
                   "from TransLine l join Trans t on t.Id = l.MasterId) group by AccountId, Date_");
// The daily totals summed per account and month.
const QString kDaysByMonth = QStringLiteral(
    "select AccountId, FromDate, sum(Debit), sum(Credit) from (select AccountId, "
    "cast(dateadd(1 - extract(day from Date_) day to cast(Date_ as date)) as timestamp) "
    "as FromDate, Debit, Credit from AcctDayTotal) group by AccountId, FromDate");

const QString kCreateMonthTable = QStringLiteral(
    "create table AcctMonthTotal (AccountId integer not null, FromDate timestamp not null, "
    "Debit numeric(18,4) default 0 not null, Credit numeric(18,4) default 0 not null, "
    "constraint PK_AcctMonthTotal primary key (AccountId, FromDate))");
const QString kCreateDayTable = QStringLiteral(
    "create table AcctDayTotal (AccountId integer not null, Date_ timestamp not null, "
    "Debit numeric(18,4) default 0 not null, Credit numeric(18,4) default 0 not null, "
    "constraint PK_AcctDayTotal primary key (AccountId, Date_))");
const QString kCreateDayIndex =
    QStringLiteral("create index AcctDayTotal_Date_ on AcctDayTotal (Date_)");
const QString kCreateKindIndex =
    QStringLiteral("create index Trans_Kind_Date_ on Trans (Kind, Date_)");

// Rounds of update-then-insert against other transactions inserting the same
// row; one is the rule, a second only after losing such a race.
constexpr int kInsertRaces = 3;

// The names among `names` that the data file's catalogue holds as relations
// or as indexes (upper case, as stored), read in one transaction.
QStringList catalogued(db::Database& db, const QStringList& names) {
    db::Transaction tr(db);
    tr.start(db::Transaction::Mode::ReadOnly);
    QStringList found;
    for (const QString& name : names)
        if (!db::selectRows(db, tr,
                            QStringLiteral("select 1 from rdb$relations where rdb$relation_name = "
                                           ":Name union all select 1 from rdb$indices where "
                                           "rdb$index_name = :Name"),
                            {{QStringLiteral("Name"), name}})
                 .isEmpty())
            found << name;
    tr.commit();
    return found;
}


void rebuildDays(db::Database& db, db::Transaction& tr) {
    db::exec(db, tr, QStringLiteral("delete from AcctDayTotal"));
    db::exec(db, tr,
             QStringLiteral("insert into AcctDayTotal (AccountId, Date_, Debit, Credit) ") +
                 kLinesByDay);
}

// Runs on every opening of a data file, before anything reads it.
const bool registered = [] {
    TdmApp::AddLayoutUpgrade(&TMonthTotals::UpgradeDataFile);
    return true;
}();

} // namespace

void TMonthTotals::Add(TChanges& changes, int accountId, QDate date, Money debit, Money credit) {
    changes[{accountId, date.toJulianDay()}] += TChange{debit, credit};
}

std::vector<TMonthTotals::TRow> TMonthTotals::Rows(const TChanges& changes) {
    TChanges months;
    for (const auto& [key, change] : changes)
        months[{key.first, MonthOf(QDate::fromJulianDay(key.second)).toJulianDay()}] += change;
    std::vector<TRow> rows;
    for (const auto& [key, change] : months)
        if (!change.IsZero())
            rows.push_back({0, key.first, key.second, change});
    for (const auto& [key, change] : changes)
        if (!change.IsZero())
            rows.push_back({1, key.first, key.second, change});
    return rows;
}

void TMonthTotals::Bind(db::Statement& block, int firstMarker, const std::vector<TRow>& rows,
                        size_t from, int count) {
    for (int i = 0; i < count && from + i < rows.size(); ++i) {
        const TRow& row = rows[from + i];
        // Row i's markers: table, account, date, debit, credit.
        const int m = firstMarker + 5 * i;
        block.setParamAt(m, row.Table);
        block.setParamAt(m + 1, row.AccountId);
        block.setParamAt(m + 2, QDate::fromJulianDay(row.Day));
        block.setParamAt(m + 3, QVariant::fromValue(row.Change.Debit));
        block.setParamAt(m + 4, QVariant::fromValue(row.Change.Credit));
    }
}

void TMonthTotals::Run(db::Statement& block, db::Transaction& tr, int waitMs) {
    // A failed block is undone whole, so it is run again whole: after a
    // lock, or after another transaction inserted one of its rows and
    // committed while we waited for it.
    RetryWhileLocked(
        [&] {
            for (int round = 0;; ++round) {
                try {
                    block.execute(tr);
                    return;
                } catch (const db::DbError& e) {
                    if (!e.isDuplicateKey() || round + 1 >= kInsertRaces)
                        throw;
                }
            }
        },
        waitMs);
}

void TMonthTotals::Write(const std::vector<TRow>& changed, StatementCache& sql,
                        db::Transaction& tr) {
    // Blocks of 16 rows (8 accounts, a month and a day each), or of 32 for
    // a save that moves more: a row names its tables four times, and a
    // statement may name at most 256.
    static const db::ParsedSql blocks[] = {totalsBlock(16), totalsBlock(32)};
    for (size_t from = 0; from < changed.size();) {
        const int size = changed.size() - from > 16 ? 32 : 16;
        db::Statement& block = sql.get(blocks[size == 32]);
        block.clearParams();
        Bind(block, 0, changed, from, size);
        Run(block, tr, Settings::lockAttempts());
        from += size;
    }
}

void TMonthTotals::Write(const TChanges& changes, StatementCache& sql, db::Transaction& tr) {
    Write(Rows(changes), sql, tr);
}

QString TMonthTotals::SumsSql(TPeriod period, bool fromTheBeginning, bool oneAccount) {
    const bool days = period == TPeriod::Days;
    const QString table = days ? QStringLiteral("AcctDayTotal") : QStringLiteral("AcctMonthTotal");
    const QString column = days ? QStringLiteral("Date_") : QStringLiteral("FromDate");
    return (oneAccount ? QStringLiteral("select sum(Debit), sum(Credit) from %1 "
                                        "where AccountId = :AccountId and ")
                       : QStringLiteral("select AccountId, sum(Debit), sum(Credit) from %1 where "))
               .arg(table) +
           (fromTheBeginning ? QString() : QStringLiteral("%1 >= :FromDate and ").arg(column)) +
           QStringLiteral("%1 < :ToDate").arg(column) +
           (oneAccount ? QString() : QStringLiteral(" group by AccountId"));
}

void TMonthTotals::Rebuild(db::Database& db, db::Transaction& tr) {
    rebuildDays(db, tr);
    db::exec(db, tr, QStringLiteral("delete from AcctMonthTotal"));
    db::exec(db, tr,
             QStringLiteral("insert into AcctMonthTotal (AccountId, FromDate, Debit, Credit) ") +
                 kDaysByMonth);
}

void TMonthTotals::RebuildThrough(db::Database& db, db::Transaction& tr, QDate through) {
    const QDateTime until = through.addDays(1).startOfDay();
    const QDateTime nextMonth = MonthOf(through).addMonths(1).startOfDay();
    db::exec(db, tr, QStringLiteral("delete from AcctDayTotal where Date_ < :Until"),
             {{QStringLiteral("Until"), until}});
    db::exec(db, tr,
             QStringLiteral("insert into AcctDayTotal (AccountId, Date_, Debit, Credit) select "
                            "AccountId, Date_, coalesce(sum(Debit), 0), coalesce(sum(Credit), 0) "
                            "from (select l.AccountId, cast(cast(t.Date_ as date) as timestamp) "
                            "as Date_, l.Debit, l.Credit from Trans t join TransLine l on "
                            "l.MasterId = t.Id where t.Date_ < :Until) group by AccountId, Date_"),
             {{QStringLiteral("Until"), until}});
    db::exec(db, tr, QStringLiteral("delete from AcctMonthTotal where FromDate < :NextMonth"),
             {{QStringLiteral("NextMonth"), nextMonth}});
    db::exec(db, tr,
             QStringLiteral("insert into AcctMonthTotal (AccountId, FromDate, Debit, Credit) "
                            "select AccountId, FromDate, sum(Debit), sum(Credit) from (select "
                            "AccountId, cast(dateadd(1 - extract(day from Date_) day to "
                            "cast(Date_ as date)) as timestamp) as FromDate, Debit, Credit from "
                            "AcctDayTotal where Date_ < :NextMonth) group by AccountId, FromDate"),
             {{QStringLiteral("NextMonth"), nextMonth}});
}

QStringList TMonthTotals::Check(db::Database& db, db::Transaction& tr) {
    // Each side read once and compared here: the engine would evaluate the
    // grouped lines again for every totals row of a join. The lines are read
    // by day and summed into months here.
    struct Sums {
        Money TotalDebit, TotalCredit, LineDebit, LineCredit;
    };
    using Keyed = std::map<std::pair<int, qint64>, Sums>; // (account, julian day)
    Keyed months, days;
    auto keyOf = [](const db::Row& r, QStringView column) {
        return std::pair{r.value(u"AccountId").toInt(),
                         r.value(column).toDateTime().date().toJulianDay()};
    };
    auto readTotals = [&](Keyed& into, const QString& sql, QStringView column) {
        for (const db::Row& r : db::selectRows(db, tr, sql))
            into[keyOf(r, column)] = {r.value(u"Debit").value<Money>(),
                                      r.value(u"Credit").value<Money>(), Money(), Money()};
    };
    readTotals(months,
               QStringLiteral("select AccountId, FromDate, Debit, Credit from AcctMonthTotal"),
               u"FromDate");
    readTotals(days, QStringLiteral("select AccountId, Date_, Debit, Credit from AcctDayTotal"),
               u"Date_");
    for (const db::Row& r : db::selectRows(db, tr, kLinesByDay)) {
        const auto day = keyOf(r, u"Date_");
        const Money debit = r.value(u"Debit").value<Money>();
        const Money credit = r.value(u"Credit").value<Money>();
        for (Sums* s :
             {&days[day],
              &months[{day.first, MonthOf(QDate::fromJulianDay(day.second)).toJulianDay()}]}) {
            s->LineDebit += debit;
            s->LineCredit += credit;
        }
    }
    auto amount = [](Money m) { return m.toString(m.raw() % 100 == 0 ? 2 : 4); };
    QStringList problems;
    auto compare = [&](const Keyed& keyed, const char* what, const char* dateFormat) {
        for (const auto& [key, s] : keyed)
            if (s.TotalDebit != s.LineDebit || s.TotalCredit != s.LineCredit)
                problems << QStringLiteral("%1 totals of GL account %2 for %3 are debits %4, "
                                           "credits %5; its lines add up to debits %6, credits %7")
                                .arg(QLatin1String(what))
                                .arg(key.first)
                                .arg(QDate::fromJulianDay(key.second)
                                         .toString(QLatin1String(dateFormat)),
                                     amount(s.TotalDebit), amount(s.TotalCredit),
                                     amount(s.LineDebit), amount(s.LineCredit));
    };
    compare(months, "Monthly", "yyyy-MM");
    compare(days, "Daily", "yyyy-MM-dd");
    return problems;
}

void TMonthTotals::UpgradeDataFile(db::Database& db) {
    const QStringList have =
        catalogued(db, {QStringLiteral("TRANS_KIND_DATE_"), QStringLiteral("ACCTMONTHTOTAL"),
                        QStringLiteral("ACCTDAYTOTAL")});
    auto ddl = [&](const QString& sql) {
        // A table's definition has to be committed before rows can go in.
        db::RunInTransaction(db, [&](db::Transaction& tr) { db::exec(db, tr, sql); });
    };
    if (!have.contains(QStringLiteral("TRANS_KIND_DATE_")))
        ddl(kCreateKindIndex);
    const bool months = have.contains(QStringLiteral("ACCTMONTHTOTAL"));
    const bool days = have.contains(QStringLiteral("ACCTDAYTOTAL"));
    if (months && days)
        return;
    if (!months)
        ddl(kCreateMonthTable);
    if (!days) {
        ddl(kCreateDayTable);
        ddl(kCreateDayIndex);
    }
    // Monthly totals kept by the postings so far stay as they are.
    db::RunInTransaction(db, [&](db::Transaction& tr) {
        if (months)
            rebuildDays(db, tr);
        else
            Rebuild(db, tr);
    });
}
