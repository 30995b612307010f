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

namespace {

const QString kUpdate =
    QStringLiteral("update AcctMonthTotal set Debit = Debit + :Debit, Credit = Credit + :Credit "
                   "where AccountId = :AccountId and FromDate = :FromDate");
const QString kInsert =
    QStringLiteral("insert into AcctMonthTotal (AccountId, FromDate, Debit, Credit) "
                   "values (:AccountId, :FromDate, :Debit, :Credit)");

// The lines summed per account and month, as the totals must hold them.
const QString kLinesByMonth = QStringLiteral(
    "select AccountId, FromDate, coalesce(sum(Debit), 0) as Debit, "
    "coalesce(sum(Credit), 0) as Credit from (select l.AccountId, "
    "cast(dateadd(1 - extract(day from t.Date_) day to cast(t.Date_ as date)) as timestamp) "
    "as FromDate, l.Debit, l.Credit from TransLine l join Trans t on t.Id = l.MasterId) "
    "group by AccountId, FromDate");

const QString kCreateTable = QStringLiteral(
    "create table AcctMonthTotal (AccountId integer not null, FromDate timestamp not null, "
    "Debit numeric(18,4) default 0 not null, Credit numeric(18,4) default 0 not null, "
    "constraint PK_AcctMonthTotal primary key (AccountId, FromDate))");
const QString kCreateKindIndex =
    QStringLiteral("create index Trans_Kind_Date_ on Trans (Kind, Date_)");

// Rounds of update-then-insert against other transactions inserting the same
// row; one is the rule, a second only after losing such a race.
constexpr int kInsertRaces = 3;

bool exists(db::Database& db, const QString& sql, const QString& name) {
    db::Transaction tr(db);
    tr.start(db::Transaction::Mode::ReadOnly);
    const bool found = !db::selectRows(db, tr, sql, {{QStringLiteral("Name"), name}}).isEmpty();
    tr.commit();
    return found;
}

// Runs on every opening of a data file, before anything reads it.
const bool registered = [] {
    TdmApp::AddLayoutUpgrade(&TMonthTotals::UpgradeDataFile);
    return true;
}();

} // namespace

void TMonthTotals::Add(TChanges& changes, int accountId, QDate date, Money debit, Money credit) {
    TChange& c = changes[{accountId, MonthOf(date).toJulianDay()}];
    c.Debit += debit;
    c.Credit += credit;
}

void TMonthTotals::Write(const TChanges& changes, StatementCache& sql, db::Transaction& tr) {
    db::Statement& update = sql.get(kUpdate);
    db::Statement& insert = sql.get(kInsert);
    for (const auto& [key, change] : changes) {
        if (change.IsZero())
            continue;
        const QDateTime month = QDate::fromJulianDay(key.second).startOfDay();
        for (db::Statement* s : {&update, &insert}) {
            s->setParam(u"AccountId", key.first);
            s->setParam(u"FromDate", month);
            s->setParam(u"Debit", QVariant::fromValue(change.Debit));
            s->setParam(u"Credit", QVariant::fromValue(change.Credit));
        }
        RetryWhileLocked(
            [&] {
                for (int round = 0;; ++round) {
                    if (update.execute(tr) == 1)
                        return;
                    try {
                        insert.execute(tr);
                        return;
                    } catch (const db::DbError& e) {
                        // Inserted by another transaction that committed
                        // while we waited for it: change that row.
                        if (!e.isDuplicateKey() || round + 1 >= kInsertRaces)
                            throw;
                    }
                }
            },
            Settings::lockAttempts());
    }
}

QString TMonthTotals::SumsSql(bool fromTheBeginning, bool oneAccount) {
    return (oneAccount ? QStringLiteral("select sum(Debit), sum(Credit) from AcctMonthTotal "
                                        "where AccountId = :AccountId and ")
                       : QStringLiteral("select AccountId, sum(Debit), sum(Credit) from "
                                        "AcctMonthTotal where ")) +
           (fromTheBeginning ? QString() : QStringLiteral("FromDate >= :FromDate and ")) +
           QStringLiteral("FromDate < :ToDate") +
           (oneAccount ? QString() : QStringLiteral(" group by AccountId"));
}

void TMonthTotals::Rebuild(db::Database& db, db::Transaction& tr) {
    db::exec(db, tr, QStringLiteral("delete from AcctMonthTotal"));
    db::exec(db, tr,
             QStringLiteral("insert into AcctMonthTotal (AccountId, FromDate, Debit, Credit) ") +
                 kLinesByMonth);
}

QStringList TMonthTotals::Check(db::Database& db, db::Transaction& tr) {
    // Both sides read once and compared here: the engine would evaluate the
    // grouped lines again for every totals row of a join.
    struct Sums {
        Money TotalDebit, TotalCredit, LineDebit, LineCredit;
    };
    std::map<std::pair<int, qint64>, Sums> months; // (account, julian day of month)
    auto keyOf = [](const db::Row& r) {
        return std::pair{r.value(u"AccountId").toInt(),
                         r.value(u"FromDate").toDateTime().date().toJulianDay()};
    };
    for (const db::Row& r : db::selectRows(
             db, tr,
             QStringLiteral("select AccountId, FromDate, Debit, Credit from AcctMonthTotal")))
        months[keyOf(r)] = {r.value(u"Debit").value<Money>(), r.value(u"Credit").value<Money>(),
                            Money(), Money()};
    for (const db::Row& r : db::selectRows(db, tr, kLinesByMonth)) {
        Sums& s = months[keyOf(r)];
        s.LineDebit = r.value(u"Debit").value<Money>();
        s.LineCredit = r.value(u"Credit").value<Money>();
    }
    auto amount = [](Money m) { return m.toString(m.raw() % 100 == 0 ? 2 : 4); };
    QStringList problems;
    for (const auto& [key, s] : months)
        if (s.TotalDebit != s.LineDebit || s.TotalCredit != s.LineCredit)
            problems
                << QStringLiteral("Monthly totals of GL account %1 for %2 are debits %3, "
                                  "credits %4; its lines add up to debits %5, credits %6")
                       .arg(key.first)
                       .arg(QDate::fromJulianDay(key.second).toString(QStringLiteral("yyyy-MM")),
                            amount(s.TotalDebit), amount(s.TotalCredit), amount(s.LineDebit),
                            amount(s.LineCredit));
    return problems;
}

void TMonthTotals::UpgradeDataFile(db::Database& db) {
    const QString relation =
        QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :Name");
    const QString index = QStringLiteral("select 1 from rdb$indices where rdb$index_name = :Name");
    if (!exists(db, index, QStringLiteral("TRANS_KIND_DATE_")))
        db::RunInTransaction(db, [&](db::Transaction& tr) { db::exec(db, tr, kCreateKindIndex); });
    if (exists(db, relation, QStringLiteral("ACCTMONTHTOTAL")))
        return;
    // The table's definition has to be committed before rows can go in.
    db::RunInTransaction(db, [&](db::Transaction& tr) { db::exec(db, tr, kCreateTable); });
    db::RunInTransaction(db, [&](db::Transaction& tr) { Rebuild(db, tr); });
}
