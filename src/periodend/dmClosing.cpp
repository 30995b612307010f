/*
 * Builds and saves the year-end closing journal. It reads the net movement per income and expense
 * account since the last closing, then adds one line per account that reverses it. Any remaining
 * difference goes to retained earnings. Every refusal is checked before the save.
 */
#include "periodend/dmClosing.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "ledger/GJBO.h"
#include "ledger/LedgerKinds.h"
#include "util/Money.h"

#include <QLocale>

#include <vector>

namespace {

// Dates in messages and descriptions follow the current locale's short format.
QString shortDate(QDate d) {
    return QLocale().toString(d, QLocale::ShortFormat);
}

struct TAccountMovement {
    int AccountId;
    Money Debit;
    Money Credit;
};

// The ledger lines of every income and expense account dated after the last
// closing up to the closing date, per account in Id order.
std::vector<TAccountMovement> movementsSince(QDate last, QDate closingDate) {
    // Only general-ledger lines of the listed account kinds count; summing per account yields one
    // row each, and coalesce turns empty sums into zero.
    QString sql = QStringLiteral(
        "select l.AccountId, coalesce(sum(l.Debit), 0) as Debit, coalesce(sum(l.Credit), 0) as "
        "Credit from Trans t join TransLine l on l.MasterId = t.Id join GLAcct a on a.Id = "
        "l.AccountId where a.Kind in (3, 4, 8, 9, 10, 11) and l.AccountKind = 0 and t.Date_ < "
        ":ToDate");
    // The bound is the start of the day after closingDate with "<", so every entry on the closing
    // date itself is included.
    QVariantMap params{{QStringLiteral("ToDate"), closingDate.addDays(1).startOfDay()}};
    if (!last.isNull()) {
        sql += QStringLiteral(" and t.Date_ >= :FromDate");
        // Starts the day after the last closing, so that closing's own entry and its day are left
        // out.
        params.insert(QStringLiteral("FromDate"), last.addDays(1).startOfDay());
    }
    sql += QStringLiteral(" group by l.AccountId order by l.AccountId");
    std::vector<TAccountMovement> out;
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params))
        out.push_back({r.value(u"ACCOUNTID").toInt(), r.value(u"DEBIT").value<Money>(),
                       r.value(u"CREDIT").value<Money>()});
    return out;
}

int retainedEarningsAccount() {
    const auto rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select RetainedEarningsAcctId from Preference where Id = 1"));
    // A missing preference row yields 0, which GenerateClosing treats as "not defined".
    return rows.isEmpty() ? 0 : rows.first().value(u"RETAINEDEARNINGSACCTID").toInt();
}

void addLine(TboGJ& gj, int accountId, const QString& description, Money debit, Money credit) {
    DataSet& t = gj.tblLine;
    t.Append();
    t.FieldByName(QStringLiteral("AccountKind")).setValue(AcctKind::GeneralLedger);
    t.FieldByName(QStringLiteral("GLAcctId")).setValue(accountId);
    t.FieldByName(QStringLiteral("Description")).setValue(description);
    // Exactly one side is written; the caller always passes the other side as zero.
    if (!debit.isZero())
        t.FieldByName(QStringLiteral("Debit")).setValue(QVariant::fromValue(debit));
    else
        t.FieldByName(QStringLiteral("Credit")).setValue(QVariant::fromValue(credit));
    t.Post();
}

} // namespace

QDate TdmClosing::LastClosingDate() {
    const auto rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(), QStringLiteral("select max(Date_) as D from GJ where Kind = 1"));
    // A max over no rows gives one row with a null value, so both cases return a null date.
    if (rows.isEmpty() || rows.first().value(u"D").isNull())
        return {};
    return rows.first().value(u"D").toDateTime().date();
}

int TdmClosing::GenerateClosing(const QString& ref, QDate closingDate) {
    if (!dmApp->HasRight(QStringLiteral("Closing"), 5))
        throw Exception(QStringLiteral("Run right required!"));
    const QDate last = LastClosingDate();
    // A closing date equal to the last one is refused, as is any earlier date.
    if (!last.isNull() && closingDate <= last)
        throw Exception(
            QStringLiteral("Error: Closing date cannot be the same or earlier than last closing "
                           "date - ") +
            shortDate(last) + QStringLiteral("!"));
    const std::vector<TAccountMovement> movements = movementsSince(last, closingDate);
    // Only accounts with ledger lines in the period are returned, so an empty result means nothing
    // moved.
    if (movements.empty())
        throw Exception(QStringLiteral("No closing required!"));

    const QString description =
        QStringLiteral("Closing of Income and Expenses Accounts - ") + shortDate(closingDate);
    TboGJ gj;
    gj.StartAppend();
    gj.Table.FieldByName(QStringLiteral("Kind")).setValue(1);
    // A blank ref leaves Ref unset for the journal's own numbering.
    if (!ref.trimmed().isEmpty())
        gj.Table.FieldByName(QStringLiteral("Ref")).setValue(ref.trimmed());
    gj.Table.FieldByName(QStringLiteral("Description")).setValue(description);
    gj.Table.FieldByName(QStringLiteral("Date_")).setValue(closingDate.startOfDay());
    Money debits, credits;
    int lines = 0;
    // The totals include balanced accounts, so the retained-earnings difference reflects every
    // movement. Each line reverses its account: 500 credit against 200 debit gives a 300 debit
    // line.
    for (const TAccountMovement& m : movements) {
        debits += m.Debit;
        credits += m.Credit;
        if (m.Debit == m.Credit)
            continue;
        if (m.Credit >= m.Debit)
            addLine(gj, m.AccountId, description, m.Credit - m.Debit, Money());
        else
            addLine(gj, m.AccountId, description, Money(), m.Debit - m.Credit);
        ++lines;
    }
    // Every account balanced, so the unsaved entry is cleared before refusing.
    if (lines == 0) {
        gj.Clear();
        throw Exception(QStringLiteral("No closing required!"));
    }
    if (debits != credits) {
        const int retained = retainedEarningsAccount();
        if (retained <= 0) {
            gj.Clear();
            throw Exception(Msg::RetainedEarningsNotDefined);
        }
        // The retained line takes the side opposite the reversals. With credits of 1000 and debits
        // of 600, the reversals debit a net 400, so retained earnings is credited 400.
        if (credits > debits)
            addLine(gj, retained, description, Money(), credits - debits);
        else
            addLine(gj, retained, description, debits - credits, Money());
    }
    gj.Save(true);
    // After the save, the Id field holds the new entry's Id.
    return gj.Table.FieldByName(QStringLiteral("Id")).asInteger();
}
