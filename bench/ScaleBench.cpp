// The program on books of a size: a data file written by `quillon-cli new
// --demo` (the large set: 100,000 sales invoices with their receipts), each
// operation beside its floor, all in one run on a copy of the file.
//
//   bench_scale DATAFILE [seconds]
//
// - opening the sales-invoice list (its list object connected as the window
//   connects it: the rows read into the list, the first one loaded into the
//   business object) beside the plain select of the same rows;
// - loading one invoice from the middle of the year, changing a line's
//   description and saving it, beside the floor of the rows that save reads
//   and writes, table by table, by plain statements in one transaction
//   (forced writes off for both); the writes of both are printed by table;
// - the trial balance and the balance sheet as of a mid-year date, each run
//   as a process, beside hledger and ledger on the exported journal;
// - the AR aging of every customer, the busiest customer's statement, the
//   busiest ledger account's journal and a month's bank reconciliation: time
//   and the rows the engine read for each;
// - the peak memory of this process at the end.
#include "BenchHarness.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/Repository.h"
#include "invoicing/Registration.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/TradeInvBOL.h"
#include "ledger/BankStatement.h"
#include "ledger/dmReconcile.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmAge.h"
#include "reports/dmCustStmt.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

using clock_ = std::chrono::steady_clock;

// Seconds elapsed since start, as a double.
double since(clock_::time_point start) {
    return std::chrono::duration<double>(clock_::now() - start).count();
}

// The sales-invoice list with its own query in reach, for the floor.
class SalesInvList : public TbolSalesInv {
public:
    using TBusinessObjectList::PlainSql;
};

// The floor of loading and saving one invoice whose line description
// changed: the rows such a save reads and writes, table by table, by plain
// statements in one transaction. The invoice and its lines are read by key
// and updated; the ledger transaction keeps its previous version in the
// history and has its lines written anew, as have the stock transaction,
// the cost layer each item drew on and the tax record; each item is
// updated. The amounts do not change, so neither do the balances.
class InvoiceFloor {
public:
    // The invoice id is fixed at construction, so every run rewrites the same invoice.
    InvoiceFloor(TdmApp& app, int invoiceId) : app_(app), id_(invoiceId) {}

    // The invoice row is read first, since its TransId and ItemTransId decide which ledger and
    // stock rows follow. Either part is skipped when its id is null.
    void run() {
        app_.StartTrans();
        db::Transaction& tr = app_.Tr();
        const db::Row inv = one(tr, QStringLiteral("select * from SalesInv where Id = :Id"), id_);
        const QVariant transId = inv.value(u"TransId");
        const QVariant itemTransId = inv.value(u"ItemTransId");
        const auto lines = rows(tr, QStringLiteral("SalesInvLine"), id_);
        update(tr,
               QStringLiteral("update SalesInv set Version = Version + 1, LastModifiedDate = "
                              "current_timestamp where Id = :Id"),
               id_);
        // A set, so an item appearing on several lines is updated and has its layer rewritten only
        // once.
        std::set<int> items;
        for (const db::Row& l : lines) {
            db::Statement& s = statement(
                QStringLiteral("update SalesInvLine set Version = Version + 1, Description = "
                               ":Description where MasterId = :Id and LineNo_ = :LineNo_"));
            s.setParam(u"Id", id_);
            s.setParam(u"LineNo_", l.value(u"LineNo_"));
            // The description is written back exactly as read; the row is rewritten without
            // changing its value.
            s.setParam(u"Description", l.value(u"Description"));
            s.execute(tr);
            if (!l.value(u"ItemId").isNull())
                items.insert(l.value(u"ItemId").toInt());
        }
        if (!transId.isNull()) {
            const db::Row trans =
                one(tr, QStringLiteral("select * from Trans where Id = :Id"), transId);
            auto transLines = rows(tr, QStringLiteral("TransLine"), transId);
            // The lines' MasterVersion is set to one above the current version before anything is
            // written, because Trans is bumped to that version further down.
            for (db::Row& l : transLines) // the lines of the new version
                l.setValue(u"MasterVersion", trans.value(u"Version").toInt() + 1);
            // The header is copied to history before its version is bumped, so the history holds
            // the previous version.
            update(tr,
                   QStringLiteral("insert into TransHist (Id, Version, Kind, Date_, LastModified, "
                                  "Description, SourceKind, SourceId, SourceRef, UserId) select "
                                  "Id, Version, Kind, Date_, LastModified, Description, "
                                  "SourceKind, SourceId, SourceRef, UserId from Trans where Id = "
                                  ":Id"),
                   transId);
            // The join takes the header's current version, which is still the old one, for each
            // history line.
            update(
                tr,
                QStringLiteral("insert into TransLineHist (MasterId, LineNo_, Version, "
                               "MasterVersion, AccountKind, AccountId, SubAccountId, "
                               "Description, Debit, Credit, PmtMethodId, PmtRef, Cleared) "
                               "select l.MasterId, l.LineNo_, l.Version, t.Version, l.AccountKind, "
                               "l.AccountId, l.SubAccountId, l.Description, l.Debit, l.Credit, "
                               "l.PmtMethodId, l.PmtRef, l.Cleared from TransLine l join Trans t "
                               "on t.Id = l.MasterId where l.MasterId = :Id"),
                transId);
            update(tr, QStringLiteral("update Trans set Version = Version + 1 where Id = :Id"),
                   transId);
            // The lines are deleted and inserted again with the MasterVersion set above.
            rewrite(tr, QStringLiteral("TransLine"), QStringLiteral("MasterId = :Id"), transId,
                    transLines);
            // The tax records are keyed by the transaction's SourceKind and the invoice id; all()
            // binds the invoice id as :Id. They are read, deleted and reinserted unchanged.
            db::Statement& taxable = statement(QStringLiteral(
                "select * from Taxable where SourceKind = :Kind and SourceId = :Id"));
            taxable.setParam(u"Kind", trans.value(u"SourceKind"));
            const auto taxRows = all(tr, taxable, id_);
            db::Statement& drop = statement(
                QStringLiteral("delete from Taxable where SourceKind = :Kind and SourceId = :Id"));
            drop.setParam(u"Kind", trans.value(u"SourceKind"));
            drop.setParam(u"Id", id_);
            drop.execute(tr);
            insert(tr, QStringLiteral("Taxable"), taxRows);
        }
        if (!itemTransId.isNull()) {
            // The stock header is read only to count the read, then bumped, and its lines
            // rewritten as read.
            one(tr, QStringLiteral("select * from ItemTrans where Id = :Id"), itemTransId);
            const auto itemLines = rows(tr, QStringLiteral("ItemTransLine"), itemTransId);
            update(tr, QStringLiteral("update ItemTrans set Version = Version + 1 where Id = :Id"),
                   itemTransId);
            rewrite(tr, QStringLiteral("ItemTransLine"), QStringLiteral("MasterId = :Id"),
                    itemTransId, itemLines);
        }
        for (const int i : items) {
            // QtyOnHand + 0 leaves the quantity unchanged but still writes the row and bumps its
            // Version.
            update(tr,
                   QStringLiteral("update ItemAcct set QtyOnHand = QtyOnHand + 0, Version = "
                                  "Version + 1 where Id = :Id"),
                   i);
            // This takes the item's highest LineNo_ layer; an item with no layer is skipped.
            const db::Row layer =
                one(tr,
                    QStringLiteral("select first 1 * from Bucket where ItemId = :Id order by "
                                   "ItemId desc, LineNo_ desc"),
                    i);
            if (layer.isEmpty())
                continue;
            db::Statement& drop = statement(
                QStringLiteral("delete from Bucket where ItemId = :Id and LineNo_ = :LineNo_"));
            drop.setParam(u"Id", i);
            drop.setParam(u"LineNo_", layer.value(u"LineNo_"));
            drop.execute(tr);
            insert(tr, QStringLiteral("Bucket"), {layer});
        }
        app_.CommitTrans();
    }

private:
    // Statements are cached by their SQL text and prepared on first use; the map owns them, so
    // later runs reuse the prepared ones.
    db::Statement& statement(const QString& sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, std::make_unique<db::Statement>(app_.Db(), sql)).first;
        return *it->second;
    }
    // This returns the first row, or an empty Row when none matches. Callers test isEmpty, or
    // ignore the row when the read alone is being counted.
    db::Row one(db::Transaction& tr, const QString& sql, const QVariant& id) {
        db::Statement& s = statement(sql);
        s.setParam(u"Id", id);
        s.open(tr);
        db::Row r;
        if (s.fetch())
            r = db::Row(s);
        s.close();
        return r;
    }
    std::vector<db::Row> all(db::Transaction& tr, db::Statement& s, const QVariant& id) {
        s.setParam(u"Id", id);
        s.open(tr);
        std::vector<db::Row> out;
        while (s.fetch())
            out.emplace_back(s);
        s.close();
        return out;
    }
    // The table name is formatted into the SQL, so each table gets its own cached statement.
    std::vector<db::Row> rows(db::Transaction& tr, const QString& table, const QVariant& id) {
        return all(tr,
                   statement(QStringLiteral("select * from %1 where MasterId = :Id order by "
                                            "MasterId, LineNo_")
                                 .arg(table)),
                   id);
    }
    void update(db::Transaction& tr, const QString& sql, const QVariant& id) {
        db::Statement& s = statement(sql);
        s.setParam(u"Id", id);
        s.execute(tr);
    }
    // Each row inserted as it was read.
    void insert(db::Transaction& tr, const QString& table, const std::vector<db::Row>& rows) {
        // For example, column names {Id, Version} give "insert into T (Id, Version) values (:Id,
        // :Version)": the leading colon comes from the template, the rest from the join. One
        // statement is cached per distinct column list.
        for (const db::Row& r : rows) {
            const QStringList& names = r.names();
            db::Statement& s =
                statement(QStringLiteral("insert into %1 (%2) values (:%3)")
                              .arg(table, names.join(u", "), names.join(QStringLiteral(", :"))));
            for (const QString& n : names)
                s.setParam(n, r.value(n));
            s.execute(tr);
        }
    }
    // The matching rows are deleted, then the given rows are inserted as they were read.
    void rewrite(db::Transaction& tr, const QString& table, const QString& where,
                 const QVariant& id, const std::vector<db::Row>& rows) {
        update(tr, QStringLiteral("delete from %1 where %2").arg(table, where), id);
        insert(tr, table, rows);
    }

    TdmApp& app_;
    int id_;
    std::map<QString, std::unique_ptr<db::Statement>> statements_;
};

// The rows this connection has inserted, updated and deleted so far, by
// table (the engine's own counters).
std::map<QString, std::array<double, 3>> tableWrites(TdmApp& data) {
    // The monitoring tables are read in a transaction of their own. Firebird takes their snapshot
    // once per transaction, so each call needs a fresh one to see current counters.
    data.StartTrans();
    const QVector<db::Row> rows = db::selectRows(
        data.Db(), data.Tr(),
        QStringLiteral("select trim(t.MON$TABLE_NAME) as T, r.MON$RECORD_INSERTS as N, "
                       "r.MON$RECORD_UPDATES as U, r.MON$RECORD_DELETES as D from "
                       "MON$TABLE_STATS t join MON$RECORD_STATS r on r.MON$STAT_ID = "
                       "t.MON$RECORD_STAT_ID join MON$ATTACHMENTS a on a.MON$STAT_ID = "
                       "t.MON$STAT_ID where a.MON$ATTACHMENT_ID = current_connection"));
    data.CommitTrans();
    // Counts are kept as doubles so that dividing by the number of runs gives fractions per save.
    std::map<QString, std::array<double, 3>> out;
    for (const db::Row& r : rows)
        out[r.value(u"T").toString()] = {r.value(u"N").toDouble(), r.value(u"U").toDouble(),
                                         r.value(u"D").toDouble()};
    return out;
}

// Per table, the rows inserted, updated and deleted per run of body.
void printTableWrites(TdmApp& data, const char* name, int ops, const std::function<void()>& body) {
    const auto before = tableWrites(data);
    for (int i = 0; i < ops; ++i)
        body();
    const auto after = tableWrites(data);
    QStringList parts;
    // A table missing from the earlier snapshot counts from zero, and only tables that changed are
    // printed. For example, "transline +4 ~0 -4" means four inserts and four deletes per save.
    for (const auto& [table, counts] : after) {
        const auto was = before.find(table);
        std::array<double, 3> d = counts;
        if (was != before.end())
            for (int k = 0; k < 3; ++k)
                d[k] -= was->second[k];
        if (d[0] + d[1] + d[2] > 0)
            parts << QStringLiteral("%1 +%2 ~%3 -%4")
                         .arg(table.toLower())
                         .arg(d[0] / ops)
                         .arg(d[1] / ops)
                         .arg(d[2] / ops);
    }
    std::printf("  writes per save, %-8s %s\n", name,
                qUtf8Printable(parts.join(QStringLiteral("; "))));
}

// The engine's row reads over one call of body, printed with its time.
void readsOf(TdmApp& data, const char* what, const std::function<QString()>& body) {
    // The row counters are taken just outside the timed call, so the reads printed are those of
    // body alone.
    const bench::RowCounts before = bench::RowCounts::now(data);
    const auto start = clock_::now();
    const QString result = body();
    const double seconds = since(start);
    const bench::RowCounts after = bench::RowCounts::now(data);
    std::printf("%-40s %9.1f ms; rows read %9.0f by key + %9.0f in sequence; %s\n", what,
                1000 * seconds, after.idxReads - before.idxReads, after.seqReads - before.seqReads,
                qUtf8Printable(result));
    std::fflush(stdout);
}

// This returns the first column of the first row, or an invalid QVariant when there is no row.
// Callers convert that to 0 and treat 0 as nothing found.
QVariant scalar(TdmApp& data, const QString& sql, const QVariantMap& params = {}) {
    data.StartTrans();
    const QVector<db::Row> r = db::selectRows(data.Db(), data.Tr(), sql, params);
    data.CommitTrans();
    return r.isEmpty() || r[0].names().isEmpty() ? QVariant() : r[0].value(r[0].names().first());
}

void openTheList(TdmApp& data, double seconds) {
    std::printf("\nThe sales-invoice list\n");
    qint64 plainRows = 0;
    int listRows = 0;
    QString sql;
    {
        // The list is built here only to obtain its SQL, and is destroyed before anything is
        // timed.
        SalesInvList probe;
        sql = probe.PlainSql();
    }
    const auto plain = [&] { plainRows = bench::plainSelect(data, sql, {}); };
    // A new list each time, connected inside a transaction; RecordCount is the number of rows the
    // list read.
    const auto open = [&] {
        SalesInvList list;
        data.StartTrans();
        list.Connect();
        listRows = list.Query.RecordCount();
        data.CommitTrans();
    };
    bench::Figure floor, full;
    for (int round = 1; round <= 2; ++round) {
        floor =
            bench::better(floor, bench::measure(QStringLiteral("floor: plain select of its rows"),
                                                plain, seconds, 2));
        full = bench::better(
            full, bench::measure(QStringLiteral("TbolSalesInv connected"), open, seconds, 2));
    }
    std::printf("rows: %lld selected, %d in the list; best of two: select %.1f ms, list %.1f ms\n",
                plainRows, listRows, 1000 / floor.perSecond(), 1000 / full.perSecond());
    bench::ratio(full, floor);
    const double ratio = floor.perSecond() / full.perSecond();
    // The ratio is the list's time over the select's, so a list at most twice as slow as the
    // select meets the goal.
    std::printf("goal: at most 2.00, %s\n", ratio <= 2 ? "met" : "not met");
}

void loadAndSave(TdmApp& data, QDate midYear, double seconds) {
    std::printf("\nLoading and saving one invoice of the middle of the year\n");
    // This picks the earliest ordinary invoice (Kind 0) dated on or after mid-year, with ties
    // broken by id.
    const int id = scalar(data,
                          QStringLiteral("select first 1 Id from SalesInv where Kind = 0 and "
                                         "Date_ >= :Date_ order by Date_, Id"),
                          {{QStringLiteral("Date_"), midYear.startOfDay()}})
                       .toInt();
    if (id == 0) {
        std::printf("no sales invoice on or after %s; skipped\n",
                    qUtf8Printable(midYear.toString(Qt::ISODate)));
        return;
    }
    bench::TimedSave<TboSalesInv> inv;
    double loading = 0, saving = 0;
    long long saved = 0;
    int n = 0;
    // The description alternates between "Edited 1" and "Edited 0" (n = 1 gives 1, n = 2 gives 0),
    // so every save really changes a line.
    const auto product = [&] {
        auto start = clock_::now();
        inv.Load(id);
        loading += since(start);
        // The invoice is loaded each time and put into editing before its first line is changed.
        inv.EnsureEditing();
        DataSet& lines = inv.tblLine;
        lines.First();
        lines.Edit();
        lines.FieldByName(QStringLiteral("Description"))
            .setValue(QStringLiteral("Edited %1").arg(++n % 2));
        lines.Post();
        start = clock_::now();
        inv.Save();
        saving += since(start);
        ++saved;
    };
    InvoiceFloor floorWork(data, id);
    const auto floorRun = [&] { floorWork.run(); };
    product(); // the first save: a line description differs from the one posted
    std::printf(
        "invoice %s of %s, %d lines\n",
        qUtf8Printable(inv.Table.FieldByName(QStringLiteral("Ref")).asString()),
        qUtf8Printable(
            inv.Table.FieldByName(QStringLiteral("Date_")).value().toDate().toString(Qt::ISODate)),
        inv.tblLine.RecordCount());
    bench::Figure floor, full;
    for (int round = 1; round <= 2; ++round) {
        floor =
            bench::better(floor, bench::measure(QStringLiteral("floor: its rows read and written"),
                                                floorRun, seconds, 10));
        full = bench::better(full, bench::measure(QStringLiteral("TboSalesInv: load, edit, save"),
                                                  product, seconds, 10));
    }
    std::printf("best of two: floor %.2f ms, TboSalesInv %.2f ms\n", 1000 / floor.perSecond(),
                1000 / full.perSecond());
    bench::ratio(full, floor);
    const double ratio = floor.perSecond() / full.perSecond();
    // A goal of 1.30 lets the load, edit and save take at most 30 % longer than the floor's plain
    // statements.
    std::printf("goal: at most 1.30, %s\n", ratio <= 1.3 ? "met" : "not met");
    const auto ms = [&](double s) { return 1000 * s / saved; };
    const double steps = inv.validate + inv.prepare + inv.build + inv.plan + inv.post;
    std::printf("where the time goes (ms, mean of %lld): Load %.2f; Save %.2f: ValidateForSave "
                "%.2f, PrepareForPost %.2f, BuildPosting %.2f, parts' plan %.2f, DoPost %.2f, the "
                "rest (parts' write, commit) %.2f\n",
                saved, ms(loading), ms(saving), ms(inv.validate), ms(inv.prepare), ms(inv.build),
                ms(inv.plan), ms(inv.post), ms(saving - steps));
    // Each of these four calls runs its path ten more times on the same invoice, after the timed
    // rounds.
    bench::RowCounts::print(data, "save", "floor", 10, floorRun);
    bench::RowCounts::print(data, "save", "product", 10, product);
    printTableWrites(data, "floor", 10, floorRun);
    printTableWrites(data, "product", 10, product);
}

void reports(TdmApp& data, QDate asOf) {
    std::printf("\nReports as of %s\n", qUtf8Printable(asOf.toString(Qt::ISODate)));
    const QDate yearStart(asOf.year(), 1, 1);
    // Every customer is aged as of the given date; the summary size is printed next to the reads.
    readsOf(data, "AR aging, all customers", [&] {
        TdmARAge age;
        age.Refresh(asOf);
        return QStringLiteral("%1 summary rows").arg(age.Summary().size());
    });
    // The busiest customer is the sub-account with the most receivable lines (AccountKind 1).
    const int customer = scalar(data, QStringLiteral("select first 1 SubAccountId from TransLine "
                                                     "where AccountKind = 1 group by "
                                                     "SubAccountId order by count(*) desc"))
                             .toInt();
    readsOf(data, "statement of the busiest customer", [&] {
        TdmCustStmt statement;
        statement.BuildStatement(customer, TdmCustStmt::BalanceForward, asOf, yearStart);
        return QStringLiteral("customer %1, due %2")
            .arg(customer)
            .arg(statement.AmountDue().toString(2));
    });
    // The busiest account is the GL account (AccountKind 0) with the most lines. Its journal spans
    // the whole year, beyond asOf.
    const int account = scalar(data, QStringLiteral("select first 1 AccountId from TransLine "
                                                    "where AccountKind = 0 group by AccountId "
                                                    "order by count(*) desc"))
                            .toInt();
    readsOf(data, "journal of the busiest account, the year", [&] {
        TdmAccountJournal journal;
        journal.OpenJournal(0, account, yearStart, QDate(asOf.year(), 12, 31));
        return QStringLiteral("account %1, %2 journal lines")
            .arg(account)
            .arg(journal.tblLine.RecordCount());
    });
}

// The month of asOf reconciled: its statement holds the bank account's
// lines of that month, as the bank would list them.
void reconcileAMonth(TdmApp& data, int bank, QDate asOf) {
    // The month runs from its first day up to, not including, the first of the next. For example,
    // asOf 2026-06-15 gives 06-01 to 07-01.
    const QDate from(asOf.year(), asOf.month(), 1);
    const QDate to = from.addMonths(1);
    data.StartTrans();
    const QVector<db::Row> moves = db::selectRows(
        data.Db(), data.Tr(),
        QStringLiteral("select t.Date_, coalesce(l.Debit, 0) - coalesce(l.Credit, 0) as Amount "
                       "from TransLine l join Trans t on t.Id = l.MasterId where l.AccountKind = "
                       "0 and l.AccountId = :Bank and t.Date_ >= :From and t.Date_ < :To"),
        {{QStringLiteral("Bank"), bank},
         {QStringLiteral("From"), from.startOfDay()},
         {QStringLiteral("To"), to.startOfDay()}});
    data.CommitTrans();
    QList<TStatementLine> statement;
    // Each bank line of the month becomes one statement line, with Amount and Exact both equal to
    // debit minus credit, so every line has a ledger counterpart.
    for (const db::Row& m : moves) {
        TStatementLine line;
        line.LineNo = int(statement.size()) + 1;
        line.Date = m.value(u"Date_").toDate();
        line.Description = QStringLiteral("Line %1").arg(line.LineNo);
        line.Amount = line.Exact = m.value(u"Amount").value<Money>();
        statement << line;
    }
    readsOf(data, "a month's bank reconciliation", [&] {
        TdmReconcile r;
        // The statement date is the month's last day, the day before the exclusive end.
        r.SetStatementDate(to.addDays(-1));
        r.SetBankAccount(bank);
        int matched = 0;
        for (const auto& m : r.MatchStatement(statement, 3))
            matched += m.Result == TdmReconcile::TMatch::Matched ? 1 : 0;
        r.Table.Edit();
        // The ending balance is set to opening plus cleared, so the reconciliation balances before
        // ApplyReconcile, whose count of cleared lines is printed.
        r.Table.FieldByName(QStringLiteral("EndingBal"))
            .setValue(QVariant::fromValue(
                r.Table.FieldByName(QStringLiteral("OpeningBal")).asMoney() +
                r.Table.FieldByName(QStringLiteral("AmountCleared")).asMoney()));
        r.Table.Post();
        const int cleared = r.ApplyReconcile();
        return QStringLiteral("%1 statement lines, %2 matched, %3 cleared")
            .arg(statement.size())
            .arg(matched)
            .arg(cleared);
    });
}

void report(const char* what, const bench::Timed& t) {
    std::printf("  %-36s %8.3f s %7ld MB%s\n", what, t.seconds, t.maxRssMb,
                t.code == 0 ? "" : "  (failed)");
    std::fflush(stdout);
}

// The fastest of three runs (a failed one stands); one run when it takes
// more than ten seconds.
bench::Timed bestOfThree(const QString& program, const QStringList& args) {
    // The loop stops early after a failed run, or once the best run takes ten seconds or more. A
    // later failed run replaces the best, which makes the failure the result.
    bench::Timed best = bench::timed(program, args);
    for (int i = 1; i < 3 && best.code == 0 && best.seconds < 10; ++i) {
        const bench::Timed t = bench::timed(program, args);
        if (t.code != 0 || t.seconds < best.seconds)
            best = t;
    }
    return best;
}

// The trial balance and the balance sheet from the command line, beside
// hledger and ledger on the exported journal (each a process, its start
// included; the fastest of three runs).
void statements(const QString& file, QDate asOf, const QString& dir) {
    std::printf("\nFinancial statements as of %s (processes)\n",
                qUtf8Printable(asOf.toString(Qt::ISODate)));
    const QString cli = bench::TemplateCopy::binDir() + QStringLiteral("/quillon-cli");
    const QString journal = dir + QStringLiteral("/books.journal");
    const QString hledger = QStandardPaths::findExecutable(QStringLiteral("hledger"));
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    // The journal is exported first, because hledger and ledger read it.
    report("quillon-cli export-journal", bestOfThree(cli, {QStringLiteral("export-journal"), file,
                                                           QStringLiteral("--out"), journal}));
    if (hledger.isEmpty() && ledger.isEmpty())
        std::printf("  neither hledger nor ledger is installed: no comparison\n");
    // What any report pays before its figures: the program's start, the
    // data file opened, a trial balance of no lines.
    report("quillon-cli start (--help)", bestOfThree(cli, {QStringLiteral("--help")}));
    report("quillon-cli report tb, 1900-01-01",
           bestOfThree(cli, {QStringLiteral("report"), QStringLiteral("tb"), file,
                             QStringLiteral("--as-of"), QStringLiteral("1900-01-01"),
                             QStringLiteral("--format"), QStringLiteral("csv")}));
    const QString d = asOf.toString(Qt::ISODate);
    // The day after asOf is used because the -e end date of hledger and ledger is exclusive. For
    // asOf 2026-06-15 they get 2026-06-16.
    const QString end = asOf.addDays(1).toString(Qt::ISODate);
    struct Question {
        const char* name;
        QStringList quillon, hledger, ledger;
    };
    const Question questions[] = {
        {"trial balance",
         {"report", "tb", file, "--as-of", d, "--format", "csv"},
         {"-f", journal, "bal", "-e", end},
         {"-f", journal, "bal", "-e", end}},
        {"balance sheet",
         {"report", "bs", file, "--as-of", d, "--format", "csv"},
         {"-f", journal, "bs", "-e", end},
         {"-f", journal, "bal", "-e", end, "^Assets", "^Liabilities", "^Equity"}},
    };
    for (const Question& q : questions) {
        std::printf("%s\n", q.name);
        const bench::Timed quillon = bestOfThree(cli, q.quillon);
        report("quillon-cli report", quillon);
        if (hledger.isEmpty() && ledger.isEmpty())
            continue;
        // A missing tool leaves a default-built result and prints no line.
        const bench::Timed h = hledger.isEmpty() ? bench::Timed{} : bestOfThree(hledger, q.hledger);
        if (!hledger.isEmpty())
            report("hledger", h);
        const bench::Timed l = ledger.isEmpty() ? bench::Timed{} : bestOfThree(ledger, q.ledger);
        if (!ledger.isEmpty())
            report("ledger", l);
        // Using 1e9 for a failed or absent tool keeps it from being the faster one. If both are
        // out, faster stays at 1e9 and no ratio is printed.
        const double faster =
            std::min(h.code == 0 ? h.seconds : 1e9, l.code == 0 ? l.seconds : 1e9);
        if (faster >= 1e9 || quillon.code != 0) {
            std::printf("  no ratio: a run failed\n");
            continue;
        }
        // The tool's time is divided by Quillon's. For example, 4.0 s against 0.2 s is 20x, which
        // just meets the goal.
        const double ratio = faster / quillon.seconds;
        std::printf("  faster tool / quillon: %.1fx; goal: at least 20x, %s\n", ratio,
                    ratio >= 20 ? "met" : "not met");
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // A missing or nonexistent data file exits with 2, apart from the 1 of the later failures.
    if (args.isEmpty() || !QFileInfo::exists(args[0])) {
        std::fprintf(stderr, "usage: bench_scale DATAFILE [seconds]\n");
        return 2;
    }
    const double seconds = args.value(1, QStringLiteral("2")).toDouble();
    // The data file is copied into the temporary home, so the given file is never written.
    copy.path = copy.home.path() + QStringLiteral("/scale.gdb");
    auto start = clock_::now();
    if (!QFile::copy(args[0], copy.path)) {
        std::fprintf(stderr, "cannot copy %s\n", qUtf8Printable(args[0]));
        return 1;
    }
    // The copy is made owner-readable and owner-writable, whatever permissions the source had.
    QFile::setPermissions(copy.path, QFile::ReadOwner | QFile::WriteOwner);
    std::printf("copied %s in %.1f s\n", qUtf8Printable(args[0]), since(start));
    // The argument list's first entry fills the program-name slot, so only --no-forced-writes is
    // parsed. It is applied to the copy before opening.
    if (!bench::PostingOptions({{}, QStringLiteral("--no-forced-writes")}).apply(copy.path))
        return 1;

    // The date is declared outside the block so the process runs can use it after the books are
    // closed.
    QDate midYear;
    {
        start = clock_::now();
        bench::OpenBooks books(copy.path);
        TdmApp& data = books.data;
        std::printf("opened in %.1f s\n", since(start));
        // The year of trading: the one with the most invoices.
        const int year = scalar(data, QStringLiteral("select first 1 extract(year from Date_) "
                                                     "from SalesInv group by 1 order by "
                                                     "count(*) desc"))
                             .toInt();
        if (year == 0) {
            std::fprintf(stderr, "the books hold no sales invoice\n");
            return 1;
        }
        midYear = QDate(year, 6, 15);
        std::printf("books: %s sales invoices, %s lines, %s receipts, %s customers, %s items, %s "
                    "ledger lines; mid-year: %s\n",
                    qUtf8Printable(scalar(data, "select count(*) from SalesInv").toString()),
                    qUtf8Printable(scalar(data, "select count(*) from SalesInvLine").toString()),
                    qUtf8Printable(scalar(data, "select count(*) from CashReceipt").toString()),
                    qUtf8Printable(scalar(data, "select count(*) from CustAcct").toString()),
                    qUtf8Printable(scalar(data, "select count(*) from ItemAcct").toString()),
                    qUtf8Printable(scalar(data, "select count(*) from TransLine").toString()),
                    qUtf8Printable(midYear.toString(Qt::ISODate)));

        // Invoicing is registered in a context before any list or business object is built. The
        // pointer is cleared again before closing.
        TdmContext context;
        dmContext = &context;
        RegisterInvoicing(context);
        openTheList(data, seconds);
        loadAndSave(data, midYear, seconds);
        reports(data, midYear);
        reconcileAMonth(data, 12, midYear); // the bank account of the chart
        dmContext = nullptr;
        dmLookup = nullptr;
        data.CloseDataFile();
        dmApp = nullptr;
    }
    // The statements run only after this process has closed the data file, so each tool's process
    // opens it alone.
    statements(copy.path, midYear, copy.home.path());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    std::printf("\npeak memory of this process: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
