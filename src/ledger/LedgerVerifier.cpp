/*
 * Checks the stored ledger for consistency and returns one message for each problem found. Run
 * opens a snapshot transaction and points the thread-local readIn at it, so every query reads the
 * same committed state. A guard restores the previous pointer. Each Check method runs SQL that
 * selects only offending rows and turns each row into a message. The checks cover unbalanced or
 * orphaned transactions, bad lines, balances that differ from their lines or children, gaps in the
 * display order, repeated references and month totals. Their results are joined in a fixed order.
 */
#include "ledger/LedgerVerifier.h"

#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "ledger/LedgerKinds.h"
#include "ledger/MonthTotals.h"
#include "util/Money.h"

#include <QHash>

#include <algorithm>

namespace {

// Thread-local so runs on different threads read their own snapshots; when it is null, queries
// fall back to the application's transaction.
thread_local db::Transaction* readIn = nullptr;

QVector<db::Row> rows(const QString& sql, const QVariantMap& params = {}) {
    return db::selectRows(dmApp->Db(), readIn ? *readIn : dmApp->Tr(), sql, params);
}

Money moneyOf(const db::Row& r, QStringView column) {
    return r.value(column).value<Money>();
}

// Cents as usual; all four decimals when a difference hides below a cent.
QString amount(Money m) {
    // Example: 12.34 has raw 123400 and prints as 12.34, while a difference of 0.005 has raw 50
    // and prints as 0.0050 instead of rounding to zero.
    return m.toString(m.raw() % 100 == 0 ? 2 : 4);
}

QString account(const db::Row& r) {
    return QStringLiteral("%1 (%2)").arg(r.value(u"Id").toInt()).arg(r.value(u"Name").toString());
}

// A sub-ledger table, the label used in messages, the GL kind whose lines name its records, and
// whether its balance is debit less credit.
struct SubLedger {
    const char* table;
    const char* label;
    int controlKind;
    bool debitNormal;
};

// Vendors are credit-normal, matching IsDebitKind for kind 6.
constexpr SubLedger kSubLedgers[] = {
    {"CustAcct", "Customer", GLKind::CustomerControl, true},
    {"VendAcct", "Vendor", GLKind::VendorControl, false},
    {"ItemAcct", "Item", GLKind::ItemControl, true},
};

} // namespace

QStringList TLedgerVerifier::Run() {
    // A snapshot gives all eight checks one consistent view, even while other sessions keep
    // posting.
    db::Transaction snapshot(dmApp->Db());
    snapshot.start(db::Transaction::Mode::Snapshot);
    struct Reading {
        db::Transaction* previous;
        // Restoring the earlier pointer makes nested runs work and resets readIn when Run leaves,
        // including when a check throws.
        explicit Reading(db::Transaction& t) : previous(readIn) { readIn = &t; }
        ~Reading() { readIn = previous; }
    } reading(snapshot);
    QStringList problems;
    problems << CheckTransactions() << CheckLines() << CheckPostingAccounts() << CheckGroups()
             << CheckSubLedgers() << CheckAccountTree() << CheckReferences() << CheckMonthTotals();
    snapshot.commit();
    return problems;
}

QStringList TLedgerVerifier::CheckLines() {
    QStringList problems;
    auto line = [](const db::Row& r) {
        return QStringLiteral("Ledger line %1 of transaction %2")
            .arg(r.value(u"LineNo_").toInt())
            .arg(r.value(u"MasterId").toInt());
    };
    // The query selects only lines that break the one-sided rule, and the message mirrors its
    // three conditions. A line with both amounts is reported as having both, even when one of them
    // is negative.
    for (const db::Row& r : rows(QStringLiteral(
             "select MasterId, LineNo_, Debit, Credit from TransLine "
             "where (Debit is null and Credit is null) or (Debit is not null and Credit is not "
             "null) or Debit < 0 or Credit < 0 order by MasterId, LineNo_"))) {
        const bool noDebit = r.value(u"Debit").isNull(), noCredit = r.value(u"Credit").isNull();
        problems << line(r) +
                        (noDebit && noCredit    ? QStringLiteral(" has neither a debit nor a credit")
                         : !noDebit && !noCredit ? QStringLiteral(" has both a debit and a credit")
                                                 : QStringLiteral(" has a negative amount"));
    }
    // Kinds 5, 6 and 7 are the control kinds. A control line needs a sub-account and any other
    // line must have none, and coalesce treats null and 0 alike.
    for (const db::Row& r : rows(QStringLiteral(
             "select l.MasterId, l.LineNo_, a.Id, a.Name, a.Kind, a.IsGroup, l.SubAccountId "
             "from TransLine l join GLAcct a on a.Id = l.AccountId "
             "where a.IsGroup = 'T' "
             "or (a.Kind in (5, 6, 7) and coalesce(l.SubAccountId, 0) = 0) "
             "or (a.Kind not in (5, 6, 7) and coalesce(l.SubAccountId, 0) <> 0) "
             "order by l.MasterId, l.LineNo_"))) {
        // Posting to a group is tested first, so a group line with a wrong sub-account gets only
        // this message.
        if (r.value(u"IsGroup").toString() == QLatin1String("T"))
            problems << line(r) + QStringLiteral(" posts to group account %1").arg(account(r));
        else if (r.value(u"SubAccountId").toInt() == 0)
            problems << line(r) + QStringLiteral(" posts to control account %1 without a %2")
                                      .arg(account(r),
                                           AcctKindName(SubLedgerOfKind(r.value(u"Kind").toInt()))
                                               .toLower());
        else
            problems << line(r) +
                            QStringLiteral(" names a sub-account on %1, which takes none")
                                .arg(account(r));
    }
    return problems;
}

QStringList TLedgerVerifier::CheckMonthTotals() {
    return TMonthTotals::Check(dmApp->Db(), readIn ? *readIn : dmApp->Tr());
}

QStringList TLedgerVerifier::CheckReferences() {
    QStringList problems;
    for (const TDocumentFamily& f : DocumentFamilies::All()) {
        // A vendor's invoice number repeats only within one vendor.
        const QString scope = f.refScope.isEmpty() ? QString() : f.refScope + QStringLiteral(", ");
        for (const db::Row& r : rows(QStringLiteral("select %2Ref, count(*) as N from %1 "
                                                    "where Ref is not null group by %2Ref "
                                                    "having count(*) > 1 order by %2Ref")
                                         .arg(f.table, scope)))
            problems << QStringLiteral("%1 reference %2 is used %3 times")
                            .arg(f.table, r.value(u"Ref").toString())
                            .arg(r.value(u"N").toInt());
    }
    return problems;
}

QStringList TLedgerVerifier::CheckTransactions() {
    QStringList problems;
    // coalesce lets a transaction with only debits compare against zero credits, because a sum
    // over nulls is null.
    for (const db::Row& r :
         rows(QStringLiteral("select MasterId, sum(Debit) as Debit, sum(Credit) as Credit "
                             "from TransLine group by MasterId "
                             "having coalesce(sum(Debit), 0) <> coalesce(sum(Credit), 0) "
                             "order by MasterId")))
        problems << QStringLiteral("Transaction %1 is not balanced: debits %2, credits %3")
                        .arg(r.value(u"MasterId").toInt())
                        .arg(amount(moneyOf(r, u"Debit")), amount(moneyOf(r, u"Credit")));
    for (const db::Row& r : rows(QStringLiteral(
             "select distinct MasterId from TransLine l "
             "where not exists (select 1 from Trans t where t.Id = l.MasterId) order by 1")))
        problems << QStringLiteral("Ledger lines of transaction %1 have no transaction")
                        .arg(r.value(u"MasterId").toInt());
    for (const db::Row& r : rows(QStringLiteral(
             "select distinct AccountId from TransLine l "
             "where not exists (select 1 from GLAcct a where a.Id = l.AccountId) order by 1")))
        problems << QStringLiteral("Ledger lines post to GL account %1, which does not exist")
                        .arg(r.value(u"AccountId").toInt());
    return problems;
}

QStringList TLedgerVerifier::CheckPostingAccounts() {
    QStringList problems;
    // The left join keeps accounts without lines. Example: a debit-normal expense with debits 500
    // and credits 120 should hold 380, while a credit-normal liability with the same lines should
    // hold -380.
    for (const db::Row& r : rows(QStringLiteral(
             "select a.Id, a.Name, a.Kind, a.Balance, sum(l.Debit) as Debit, sum(l.Credit) as "
             "Credit "
             "from GLAcct a left join TransLine l on l.AccountId = a.Id "
             "where a.IsGroup = 'F' group by a.Id, a.Name, a.Kind, a.Balance order by a.Id"))) {
        const Money debit = moneyOf(r, u"Debit"), credit = moneyOf(r, u"Credit");
        const Money expected =
            IsDebitKind(r.value(u"Kind").toInt()) ? debit - credit : credit - debit;
        const Money balance = moneyOf(r, u"Balance");
        if (balance != expected)
            problems << QStringLiteral("GL account %1: balance %2, its lines give %3")
                            .arg(account(r), amount(balance), amount(expected));
    }
    return problems;
}

QStringList TLedgerVerifier::CheckGroups() {
    QStringList problems;
    // Only direct children are summed, so each level is checked against the level below. Balances
    // are added without any sign change, which relies on a group and its subtree sharing one
    // normal side.
    for (const db::Row& r : rows(QStringLiteral(
             "select g.Id, g.Name, g.Balance, sum(c.Balance) as Children "
             "from GLAcct g left join GLAcct c on c.ParentId = g.Id "
             "where g.IsGroup = 'T' group by g.Id, g.Name, g.Balance order by g.Id"))) {
        const Money balance = moneyOf(r, u"Balance"), children = moneyOf(r, u"Children");
        if (balance != children)
            problems << QStringLiteral("GL group %1: balance %2, its sub-accounts give %3")
                            .arg(account(r), amount(balance), amount(children));
    }
    return problems;
}

QStringList TLedgerVerifier::CheckSubLedgers() {
    QStringList problems;
    for (const SubLedger& s : kSubLedgers) {
        const QString table = QString::fromLatin1(s.table);
        const QString label = QString::fromLatin1(s.label);
        // Which sub-ledger a line's sub-account belongs to follows from the
        // kind of its GL account, as in posting.
        QHash<int, Money> sums;
        // Lines are assigned to a sub-ledger by the kind of their GL account, not by the line's
        // AccountKind.
        for (const db::Row& r :
             rows(QStringLiteral(
                      "select l.SubAccountId, sum(l.Debit) as Debit, sum(l.Credit) as Credit "
                      "from TransLine l join GLAcct a on a.Id = l.AccountId "
                      "where a.Kind = :Kind and l.SubAccountId is not null "
                      "group by l.SubAccountId"),
                  {{QStringLiteral("Kind"), s.controlKind}})) {
            const Money debit = moneyOf(r, u"Debit"), credit = moneyOf(r, u"Credit");
            sums.insert(r.value(u"SubAccountId").toInt(),
                        s.debitNormal ? debit - credit : credit - debit);
        }
        for (const db::Row& r :
             rows(QStringLiteral("select Id, Name, Balance from %1 order by Id").arg(table))) {
            const int id = r.value(u"Id").toInt();
            // take removes each matched id, so after this loop sums holds only sub-accounts that
            // have lines but no record.
            const Money expected = sums.take(id);
            const Money balance = moneyOf(r, u"Balance");
            if (balance != expected)
                problems << QStringLiteral("%1 %2: balance %3, its lines give %4")
                                .arg(label, account(r), amount(balance), amount(expected));
        }
        QList<int> missing = sums.keys();
        // QHash keys come in no fixed order, so they are sorted to keep the messages stable.
        std::sort(missing.begin(), missing.end());
        for (int id : missing)
            problems << QStringLiteral("Ledger lines name %1 %2, which does not exist")
                            .arg(label)
                            .arg(id);
    }
    return problems;
}

QStringList TLedgerVerifier::CheckAccountTree() {
    QStringList problems;
    // The display order is checked in both directions: accounts absent from it, then entries in it
    // that name no account.
    for (const db::Row& r : rows(QStringLiteral(
             "select a.Id, a.Name from GLAcct a "
             "where not exists (select 1 from GLAcctTree t where t.Id = a.Id) order by a.Id")))
        problems
            << QStringLiteral("GL account %1 is missing from the display order").arg(account(r));
    for (const db::Row& r : rows(QStringLiteral(
             "select t.Id from GLAcctTree t "
             "where not exists (select 1 from GLAcct a where a.Id = t.Id) order by t.Id")))
        problems << QStringLiteral("The display order lists GL account %1, which does not exist")
                        .arg(r.value(u"Id").toInt());
    return problems;
}
