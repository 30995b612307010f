// The AR aging of every customer and the account journal of the busiest
// account over large books, each beside a plain select of the same rows,
// measured in one run.
//
//   bench_aging [documents] [seconds] [--keep FILE]
//
// Books of `documents` sales invoices and credit memos (default 200,000, one
// customer per ten documents: 20,000) dated over eighteen months up to the
// as-of date, written with plain SQL: nine in ten are invoices, most of the
// older ones settled, some partly paid, the recent ones more often open; the
// memos mostly applied, some partly, some open, a few cash refunds. Each
// document has its ledger transaction (the customer on the AR control account
// against sales) and each payment its receipt (bank against the customer), so
// the AR control account collects a line for every document and payment: the
// longest journal of the books.
//
// Measured, each the better of two rounds:
//   - TdmARAge::Refresh as of the last day, beside a plain select of the open
//     invoices and memos with the columns the aging reads (party, name, date,
//     total, paid, discount), every value read to the end;
//   - TdmAccountJournal::OpenJournal of the AR control account over the whole
//     range, beside the plain select of its ledger lines with the columns the
//     journal shows, read to the end.
// Both selects state the plans the engine chooses once its index statistics
// are current (the documents' (IsClosed, Date_) index; the transactions of the
// range and their lines by key). With the statistics of the empty template it
// reads every document through the Date_ index, and it intersects every
// transaction's lines with all of the account's lines, which takes hours at
// this size.
// The books are written after the opening, so these figures are with the
// statistics the file had before (those of the template's empty tables).
// Then the statistics are recomputed (timed), and the aging, the journal and
// the two selects without their stated plans are measured once more.
// --keep FILE keeps a copy of the books.
#include "BenchHarness.h"

#include "core/IndexStatistics.h"
#include "core/SourceKinds.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "ledger/MonthTotals.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmAge.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDate>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int kArControl = 13;
constexpr int kBank = 12;
constexpr int kSales = 19;
const QDate kFirstDay(2025, 1, 1);
const QDate kAsOf(2026, 6, 30);

struct Books {
    int customers = 0, invoices = 0, memos = 0, openInvoices = 0, openMemos = 0, receipts = 0;
    qint64 arLines = 0;
};

// Writes the customers, the documents and their ledger transactions.
Books generate(TdmApp& data, int documents) {
    Books books;
    books.customers = std::max(1, documents / 10);
    db::Database& db = data.Db();
    db::Transaction tr(db);
    tr.start();
    db::Statement customer(
        db, QStringLiteral("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                           "CreditLimit, TermsId, TaxAfterDisc) values (:Id, 1, :Name, 13, 0, 0, "
                           "2, 'F')"));
    for (int c = 1; c <= books.customers; ++c) {
        customer.setParam(u"Id", c);
        customer.setParam(u"Name", QStringLiteral("Customer %1").arg(c, 5, 10, QChar(u'0')));
        customer.execute(tr);
    }
    db::Statement invoice(
        db, QStringLiteral("insert into SalesInv (Id, Version, Ref, Date_, Kind, CustAcctId, "
                           "TermsId, DueDate, SubTotal, TaxableTotal, Tax, Total, AmountPaid, "
                           "Discount, IsClosed, TransId) values (:Id, 1, :Ref, :Date_, 0, "
                           ":Party, 2, :Due, :Total, 0, 0, :Total, :Paid, 0, :Closed, :TransId)"));
    db::Statement memo(
        db, QStringLiteral("insert into CreditMemo (Id, Version, Ref, CreationDate, "
                           "LastModifiedDate, Date_, Kind, CustAcctId, SubTotal, TaxableTotal, "
                           "Tax, Total, AmountApplied, Discount, IsClosed, TransId) values (:Id, "
                           "1, :Ref, :Date_, :Date_, :Date_, :Kind, :Party, :Total, 0, 0, "
                           ":Total, :Applied, 0, :Closed, :TransId)"));
    db::Statement trans(
        db, QStringLiteral("insert into Trans (Id, Version, Kind, Date_, LastModified, "
                           "Description, SourceKind, SourceId, SourceRef, UserId) values (:Id, 1, "
                           "0, :Date_, :Date_, :Description, :SourceKind, :SourceId, :Ref, "
                           "'bench')"));
    db::Statement line(
        db, QStringLiteral("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, "
                           "AccountKind, AccountId, SubAccountId, Description, Debit, Credit, "
                           "Cleared) values (:MasterId, :LineNo_, 1, 1, :AccountKind, "
                           ":AccountId, :SubAccountId, :Description, :Debit, :Credit, 'F')"));
    std::mt19937 rng(2026);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto money = [](Money m) { return QVariant::fromValue(m); };
    // A share of an amount, in whole cents.
    auto part = [&](Money m) { return Money::fromRaw(m.raw() * (10 + pick(80)) / 10000 * 100); };
    const int days = int(kFirstDay.daysTo(kAsOf)) + 1;
    int transId = 0;
    // A ledger transaction of two lines: the debit account, then the credit
    // account; a customer's line carries account kind 1 and the customer.
    struct Side {
        int kind, account, sub;
    };
    auto post = [&](QDate date, int sourceKind, int sourceId, const QString& ref,
                    const QString& text, Side debit, Side credit, Money amount) {
        trans.setParam(u"Id", ++transId);
        trans.setParam(u"Date_", date.startOfDay());
        trans.setParam(u"Description", text);
        trans.setParam(u"SourceKind", sourceKind);
        trans.setParam(u"SourceId", sourceId);
        trans.setParam(u"Ref", ref);
        trans.execute(tr);
        int n = 0;
        for (const Side& s : {debit, credit}) {
            line.setParam(u"MasterId", transId);
            line.setParam(u"LineNo_", ++n);
            line.setParam(u"AccountKind", s.kind);
            line.setParam(u"AccountId", s.account);
            line.setParam(u"SubAccountId", s.sub ? QVariant(s.sub) : QVariant());
            line.setParam(u"Description", text);
            line.setParam(u"Debit", n == 1 ? money(amount) : QVariant());
            line.setParam(u"Credit", n == 2 ? money(amount) : QVariant());
            line.execute(tr);
            if (s.account == kArControl)
                ++books.arLines;
        }
        return transId;
    };
    for (int d = 1; d <= documents; ++d) {
        const QDate date = kFirstDay.addDays(pick(days));
        const int age = int(date.daysTo(kAsOf));
        const int party = 1 + pick(books.customers);
        const Side customerSide{1, kArControl, party};
        const Money total = Money::fromRaw(qint64(1000 + pick(500000)) * 100);
        if (d % 10 != 0) {
            // Settled: nearly all old invoices, half the recent ones.
            const int settledIn100 = age > 90 ? 96 : age > 30 ? 80 : 50;
            const int roll = pick(100);
            const bool settled = roll < settledIn100;
            const bool partly = !settled && roll < settledIn100 + (100 - settledIn100) / 3;
            const Money paid = settled ? total : partly ? part(total) : Money();
            const QString ref = QStringLiteral("SI%1").arg(d, 7, 10, QChar(u'0'));
            const int tid =
                post(date, SourceKind::SalesInvoice, d, ref,
                     QStringLiteral("Sales Invoice - ") + ref, customerSide, {0, kSales, 0}, total);
            invoice.setParam(u"Id", d);
            invoice.setParam(u"Ref", ref);
            invoice.setParam(u"Date_", date.startOfDay());
            invoice.setParam(u"Party", party);
            invoice.setParam(u"Due", date.addDays(30).startOfDay());
            invoice.setParam(u"Total", money(total));
            invoice.setParam(u"Paid", money(paid));
            invoice.setParam(u"Closed", settled ? QStringLiteral("T") : QStringLiteral("F"));
            invoice.setParam(u"TransId", tid);
            invoice.execute(tr);
            ++books.invoices;
            books.openInvoices += settled ? 0 : 1;
            if (!paid.isZero()) {
                const QDate paidOn = std::min(kAsOf, date.addDays(pick(60)));
                post(paidOn, SourceKind::CashReceipt, d, QStringLiteral("CR%1").arg(d),
                     QStringLiteral("Receipt"), {0, kBank, 0}, customerSide, paid);
                ++books.receipts;
            }
        } else {
            // Applied in full mostly, some partly, some open; a few cash
            // refunds (kind 1), settled when made.
            const int roll = pick(100);
            const bool refund = roll < 5;
            const bool applied = refund || roll < 75;
            const bool partly = !applied && roll < 85;
            const Money used = applied ? total : partly ? part(total) : Money();
            const QString ref = QStringLiteral("CM%1").arg(d, 7, 10, QChar(u'0'));
            const int tid =
                post(date, SourceKind::CreditMemo, d, ref, QStringLiteral("Credit Memo - ") + ref,
                     {0, kSales, 0}, customerSide, total);
            memo.setParam(u"Id", d);
            memo.setParam(u"Ref", ref);
            memo.setParam(u"Date_", date.startOfDay());
            memo.setParam(u"Kind", refund ? 1 : 0);
            memo.setParam(u"Party", party);
            memo.setParam(u"Total", money(total));
            memo.setParam(u"Applied", money(used));
            memo.setParam(u"Closed", applied ? QStringLiteral("T") : QStringLiteral("F"));
            memo.setParam(u"TransId", tid);
            memo.execute(tr);
            ++books.memos;
            books.openMemos += applied ? 0 : 1;
        }
    }
    // The customers' balances and the monthly totals, as the postings would
    // have kept them.
    db::exec(db, tr,
             QStringLiteral("update CustAcct c set Balance = (select coalesce(sum(coalesce("
                            "l.Debit,0) - coalesce(l.Credit,0)), 0) from TransLine l where "
                            "l.AccountKind = 1 and l.SubAccountId = c.Id)"));
    TMonthTotals::Rebuild(db, tr);
    db::exec(db, tr, QStringLiteral("update Protect set FreezeDate = null where Id = 1"));
    db::exec(db, tr, QStringLiteral("update LastId set LastId = :Id where Name = 'Trans'"),
             {{QStringLiteral("Id"), transId}});
    tr.commit();
    return books;
}

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString keep;
    if (const qsizetype k = args.indexOf(QStringLiteral("--keep")); k >= 0 && k + 1 < args.size()) {
        keep = args[k + 1];
        args.remove(k, 2);
    }
    const int documents = args.value(0, QStringLiteral("200000")).toInt();
    const double seconds = args.value(1, QStringLiteral("2")).toDouble();
    if (documents < 10 || seconds <= 0) {
        std::fprintf(stderr, "usage: bench_aging [documents (default 200000)] [seconds] "
                             "[--keep FILE]\n");
        return 2;
    }
    if (!copy.copy() ||
        !bench::PostingOptions({{}, QStringLiteral("--no-forced-writes")}).apply(copy.path))
        return 1;

    bench::OpenBooks opened(copy.path);
    TdmApp& data = opened.data;

    const auto start = std::chrono::steady_clock::now();
    const Books books = generate(data, documents);
    data.RefreshSharedTables();
    std::printf("books: %d customers, %d sales invoices (%d open), %d credit memos (%d open), "
                "%d receipts; %lld lines on the AR control account; written in %.1f s\n",
                books.customers, books.invoices, books.openInvoices, books.memos, books.openMemos,
                books.receipts, books.arLines,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    // (a) The aging of every customer beside the open rows it reads.
    const QVariantMap agingParams{{QStringLiteral("ToDate"), kAsOf.addDays(1).startOfDay()}};
    const QString openInvoices = QStringLiteral(
        "select d.CustAcctId, p.Name, d.Date_, d.Total, d.AmountPaid, d.Discount from SalesInv d "
        "join CustAcct p on p.Id = d.CustAcctId where d.IsClosed = 'F' and d.Date_ < :ToDate "
        "plan join (d index (SalesInv_ClosedDate), p index (PK_CustAcct))");
    const QString openMemos = QStringLiteral(
        "select d.CustAcctId, p.Name, d.Date_, d.Total, d.AmountApplied, d.Discount from "
        "CreditMemo d join CustAcct p on p.Id = d.CustAcctId where d.Kind <> 1 and d.IsClosed = "
        "'F' and d.Date_ < :ToDate plan join (d index (CreditMemo_ClosedDate), p index "
        "(PK_CustAcct))");
    qint64 openRows = 0;
    const auto selectOpen = [&] {
        openRows = bench::plainSelect(data, openInvoices, agingParams) +
                   bench::plainSelect(data, openMemos, agingParams);
    };
    TdmARAge age;
    const auto refresh = [&] { age.Refresh(kAsOf); };

    // (b) The journal of the AR control account over the whole range beside
    // its ledger lines.
    const QVariantMap journalParams{{QStringLiteral("AccountId"), kArControl},
                                    {QStringLiteral("FromDate"), kFirstDay.startOfDay()},
                                    {QStringLiteral("ToDate"), kAsOf.addDays(1).startOfDay()}};
    const QString ledgerLines = QStringLiteral(
        "select t.Id, l.Version, t.Date_, t.SourceKind, t.SourceId, t.SourceRef, l.Description, "
        "l.LineNo_, l.Debit, l.Credit, l.PmtMethodId, l.PmtRef, l.Cleared from TransLine l join "
        "Trans t on t.Id = l.MasterId where l.AccountId = :AccountId and t.Date_ >= :FromDate "
        "and t.Date_ < :ToDate plan sort (join (t index (Trans_Date_), l index (PK_TransLine))) "
        "order by t.Date_, t.Id");
    qint64 lineRows = 0;
    const auto selectLines = [&] {
        lineRows = bench::plainSelect(data, ledgerLines, journalParams);
    };
    TdmAccountJournal journal;
    const auto openJournal = [&] { journal.OpenJournal(0, kArControl, kFirstDay, kAsOf); };

    bench::Figure plainAging, aging, plainJournal, journalFigure;
    for (int round = 1; round <= 2; ++round) {
        plainAging = bench::better(
            plainAging, bench::measure(QStringLiteral("plain select of the open documents"),
                                       selectOpen, seconds, 2));
        aging =
            bench::better(aging, bench::measure(QStringLiteral("TdmARAge::Refresh, all customers"),
                                                refresh, seconds, 2));
        plainJournal = bench::better(
            plainJournal, bench::measure(QStringLiteral("plain select of the AR control lines"),
                                         selectLines, seconds, 2));
        journalFigure = bench::better(
            journalFigure,
            bench::measure(QStringLiteral("TdmAccountJournal::OpenJournal, AR control"),
                           openJournal, seconds, 2));
    }
    std::printf("\naging: %lld open documents, %lld summary rows (with Total)\n", openRows,
                qint64(age.Summary().size()));
    std::printf("  best of two: plain select %.1f ms, TdmARAge::Refresh %.1f ms\n",
                1000 / plainAging.perSecond(), 1000 / aging.perSecond());
    bench::ratio(aging, plainAging);
    std::printf("journal: %lld ledger lines, %d journal lines (with Previous Balance and "
                "Change)\n",
                lineRows, journal.tblLine.RecordCount());
    std::printf("  best of two: plain select %.1f ms, TdmAccountJournal::OpenJournal %.1f ms\n",
                1000 / plainJournal.perSecond(), 1000 / journalFigure.perSecond());
    bench::ratio(journalFigure, plainJournal);
    const double agingRatio = plainAging.perSecond() / aging.perSecond();
    const double journalRatio = plainJournal.perSecond() / journalFigure.perSecond();
    std::printf("goal: at most 2.00; aging %s, journal %s\n", agingRatio <= 2 ? "met" : "not met",
                journalRatio <= 2 ? "met" : "not met");

    // The same with the index statistics recomputed (what the next opening
    // of these books does), and the two selects with no plan stated, left to
    // the optimizer.
    const auto recomputeStart = std::chrono::steady_clock::now();
    const IndexStatistics::Result recomputed = IndexStatistics::Recompute(data.Db());
    std::printf(
        "\nindex statistics recomputed: %d indexes in %.2f s%s\n", recomputed.recomputed,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - recomputeStart).count(),
        recomputed.ok() ? "" : " (some failed)");
    const auto withoutPlan = [](const QString& sql) {
        const qsizetype plan = sql.indexOf(QLatin1String(" plan "));
        const qsizetype order = sql.indexOf(QLatin1String(" order by "));
        return sql.left(plan) + (order > plan ? sql.mid(order) : QString());
    };
    const QString freeInvoices = withoutPlan(openInvoices), freeMemos = withoutPlan(openMemos),
                  freeLines = withoutPlan(ledgerLines);
    const auto selectOpenFree = [&] {
        openRows = bench::plainSelect(data, freeInvoices, agingParams) +
                   bench::plainSelect(data, freeMemos, agingParams);
    };
    const auto selectLinesFree = [&] {
        lineRows = bench::plainSelect(data, freeLines, journalParams);
    };
    const bench::Figure freshAging = bench::measure(
        QStringLiteral("current statistics: TdmARAge::Refresh"), refresh, seconds, 2);
    const bench::Figure freeAging = bench::measure(
        QStringLiteral("current statistics: open documents, no plan"), selectOpenFree, seconds, 2);
    const bench::Figure freshJournal =
        bench::measure(QStringLiteral("current statistics: OpenJournal"), openJournal, seconds, 2);
    const bench::Figure freeJournal =
        bench::measure(QStringLiteral("current statistics: AR control lines, no plan"),
                       selectLinesFree, seconds, 2);
    std::printf("current statistics: aging %.1f ms (open documents without a plan %.1f ms), "
                "journal %.1f ms (its lines without a plan %.1f ms)\n",
                1000 / freshAging.perSecond(), 1000 / freeAging.perSecond(),
                1000 / freshJournal.perSecond(), 1000 / freeJournal.perSecond());

    dmLookup = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        if (!QFile::copy(copy.path, keep)) {
            std::fprintf(stderr, "cannot keep the books as %s\n", qUtf8Printable(keep));
            return 1;
        }
    }
    return 0;
}
