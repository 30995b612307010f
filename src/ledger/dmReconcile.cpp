/*
 * Runs a bank reconciliation over two in-memory temp tables: Table's single header row and
 * tblLine's uncleared TransLine rows of the chosen account. Changing BankAcctId, whether through
 * SetBankAccount or directly, drops the pending statement lines and reloads both tables through
 * LoadReconcile. Ticking a line posts it, and AfterPost then re-sums AmountCleared through
 * SumCleared. The summing_ counter is shared state: while it is above zero, the Cleared change
 * handler leaves UpdateStatus alone and SumCleared returns at once, so Reload, SetAllCleared and
 * MatchStatement raise it around their loops and sum once afterwards. MatchStatement keeps the
 * statement lines it could not pair in pending_ for Reload to retry, and ApplyReconcile writes the
 * ticks back in one database transaction.
 */
#include "ledger/dmReconcile.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// While it lives, ticking lines leaves the cleared sum alone; the caller
// sums once at the end.
class SummingLater {
public:
    // Raises the shared counter for its scope and lowers it in the destructor, so the counter is
    // restored even when a tick throws.
    explicit SummingLater(int& depth) : depth_(depth) { ++depth_; }
    ~SummingLater() { --depth_; }
    // Not copyable, because a copy would lower the same counter a second time.
    SummingLater(const SummingLater&) = delete;
    SummingLater& operator=(const SummingLater&) = delete;

private:
    // A reference to the owner's counter, which must outlive this guard.
    int& depth_;
};

// Field names used by the table definitions, the handlers and the record-number scans below.
const QString kBankAcctId = QStringLiteral("BankAcctId");
const QString kOpeningBal = QStringLiteral("OpeningBal");
const QString kEndingBal = QStringLiteral("EndingBal");
const QString kAmountCleared = QStringLiteral("AmountCleared");
const QString kDifference = QStringLiteral("Difference");
const QString kCleared = QStringLiteral("Cleared");
const QString kUpdateStatus = QStringLiteral("UpdateStatus");

// Wraps a Money value for setValue and setValueForce.
QVariant money(Money m) {
    return QVariant::fromValue(m);
}
} // namespace

TdmReconcile::TdmReconcile() {
    // Each instance works on its own temp table, named by the application.
    Table.SetName(dmApp->NewTempTableName());
    Table.AddField(
        FieldDef(kBankAcctId, FieldType::Integer).setDisplayLabel(QStringLiteral("Bank")));
    Table.AddField(FieldDef(QStringLiteral("BankAcctName"), FieldType::String, 50)
                       .setLookup(kBankAcctId, [this](const QVariant& id) {
                           if (id.isNull())
                               return QVariant();
                           db::Statement& q =
                               sql_.get(QStringLiteral("select Name from GLAcct where Id = :Id"));
                           q.setParam(u"Id", id);
                           q.open(dmApp->Tr());
                           const QVariant name = q.fetch() ? q.value(0) : QVariant();
                           // The cached statement is closed on every call, so the next lookup
                           // reopens it from a closed state.
                           q.close();
                           return name;
                       }));
    // OpeningBal and AmountCleared are read-only, so the code sets them only through
    // setValueForce; only EndingBal is typed by the user.
    Table.AddField(FieldDef(kOpeningBal, FieldType::Currency)
                       .setDisplayLabel(QStringLiteral("Opening Balance"))
                       .setReadOnly());
    Table.AddField(FieldDef(kEndingBal, FieldType::Currency)
                       .setDisplayLabel(QStringLiteral("Ending Balance")));
    Table.AddField(FieldDef(kAmountCleared, FieldType::Currency)
                       .setDisplayLabel(QStringLiteral("Amount Cleared"))
                       .setReadOnly());
    Table.AddField(FieldDef(kDifference, FieldType::Currency).setCalculated());
    // Difference is recalculated from the three money fields; for example, ending 1000, opening
    // 700 and cleared 250 give 50, and ApplyReconcile needs it at zero.
    Table.OnCalcFields = [](DataSet& t) {
        t.FieldByName(kDifference)
            .setValue(money(t.FieldByName(kEndingBal).asMoney() -
                            t.FieldByName(kOpeningBal).asMoney() -
                            t.FieldByName(kAmountCleared).asMoney()));
    };
    Table.Open();
    // The header row is created once here and edited in place from then on; all three money fields
    // start at zero, two of them needing setValueForce because they are read-only.
    Table.Append();
    for (const QString& f : {kOpeningBal, kEndingBal, kAmountCleared})
        Table.FieldByName(f).setValueForce(money(Money()));
    Table.Post();
    // This handler fires from setValue while Table is still in edit mode, which is why
    // LoadReconcile and SumCleared call Edit and Post only when Table is not already editing.
    Table.FieldByName(kBankAcctId).events().OnChange = [this](const Field&) {
        pending_.clear();
        LoadReconcile();
    };

    tblLine.SetName(dmApp->NewTempTableName());
    // Key and source columns, all read-only; MasterId, LineNo_ and Version identify the TransLine
    // row that ApplyReconcile updates.
    for (const char* f : {"MasterId", "LineNo_", "Version", "SourceKind", "SourceId"})
        tblLine.AddField(FieldDef(QLatin1String(f), FieldType::Integer).setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime)
                         .setDisplayLabel(QStringLiteral("Date"))
                         .setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Remark"), FieldType::String, 50).setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Debit"), FieldType::Currency)
                         .setDisplayLabel(QStringLiteral("Receipt"))
                         .setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Credit"), FieldType::Currency)
                         .setDisplayLabel(QStringLiteral("Payment"))
                         .setReadOnly());
    // Cleared holds "T" or "F" and, apart from UpdateStatus, is the only column that is not
    // read-only.
    tblLine.AddField(
        FieldDef(kCleared, FieldType::String, 1).setDisplayLabel(QStringLiteral("Clr")));
    tblLine.AddField(FieldDef(kUpdateStatus, FieldType::SmallInt));
    tblLine.Open();
    // A tick typed by the user sets UpdateStatus here; during bulk ticking the handler steps
    // aside, because markCurrent sets UpdateStatus itself.
    tblLine.FieldByName(kCleared).events().OnChange = [this](const Field&) {
        if (summing_ > 0)
            return;
        tblLine.FieldByName(kUpdateStatus).setValueForce(1);
    };
    // Every single post re-sums the ticks, but SumCleared returns at once while summing_ is
    // raised, so a bulk loop posting many rows does not sum once per row.
    tblLine.AfterPost = [this](DataSet&) { SumCleared(); };
}

TdmReconcile::~TdmReconcile() = default;

void TdmReconcile::SetBankAccount(int glAcctId) {
    // The setValue below fires the BankAcctId change handler, which reloads everything before this
    // method posts the header row.
    if (!Table.Editing())
        Table.Edit();
    Table.FieldByName(kBankAcctId).setValue(glAcctId);
    Table.Post();
}

void TdmReconcile::LoadReconcile() {
    // The counter is raised for the whole load, so posts made while tblLine is filled do not start
    // SumCleared; Done lowers it again on every exit, including exceptions.
    ++summing_;
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{summing_};
    // The lines are emptied first, so a null account leaves no lines and an opening balance of the
    // default Money.
    EmptyDataSet(tblLine);
    const QVariant account = Table.FieldByName(kBankAcctId).value();
    Money opening;
    if (!account.isNull()) {
        // Opening balance is the cleared debits less the cleared credits (value 1 is DebitSum,
        // value 0 is CreditSum); for example, debits 1500 and credits 400 give 1100.
        db::Statement& sums = sql_.get(QStringLiteral(
            "Select Sum(Credit) as CreditSum, Sum(Debit) as DebitSum From TransLine Where "
            "AccountId = :AccountId and Cleared = 'T'"));
        sums.setParam(u"AccountId", account);
        sums.open(dmApp->Tr());
        if (sums.fetch())
            opening = MoneyOf(sums.value(1)) - MoneyOf(sums.value(0));
        sums.close();
        // Only uncleared lines of the account dated before Until, in date and then key order,
        // which is the record order that later row numbers refer to.
        db::Statement& lines = sql_.get(QStringLiteral(
            "SELECT l.MasterId, l.LineNo_, l.Version, t.Date_, t.SourceKind, t.SourceId, "
            "l.Debit, l.Credit, trim(coalesce(m.Name, '') || ' ' || coalesce(l.PmtRef, '')) as "
            "Remark, l.Cleared FROM TransLine l join Trans t on t.Id = l.MasterId left join "
            "PaymentMethod m on m.Id = l.PmtMethodId WHERE l.AccountId = :AccountId and "
            "l.Cleared = 'F' and t.Date_ < :Until Order By t.Date_, l.MasterId, l.LineNo_"));
        lines.setParam(u"AccountId", account);
        // Until is the start of the day after the statement date, so lines at any time on the
        // statement date itself are included; with no valid date, the far-future bound lets every
        // line in.
        lines.setParam(u"Until",
                       (statementDate_.isValid() ? statementDate_.addDays(1) : QDate(9999, 12, 31))
                           .startOfDay());
        lines.open(dmApp->Tr());
        AppendAllFromQuery(tblLine, lines);
        lines.close();
        tblLine.First();
    }
    // Called from the BankAcctId handler while Table is in edit mode, so an edit already open is
    // left to its owner to post.
    const bool editing = Table.Editing();
    if (!editing)
        Table.Edit();
    Table.FieldByName(kOpeningBal).setValueForce(money(opening));
    Table.FieldByName(kAmountCleared).setValueForce(money(Money()));
    // EndingBal is reset as well, so callers that keep the user's ending balance, such as Reload,
    // must save it before calling this.
    Table.FieldByName(kEndingBal).setValue(money(Money()));
    if (!editing)
        Table.Post();
}

QList<TdmReconcile::TMatch> TdmReconcile::Reload() {
    // Ends any edit in tblLine before the rows are scanned by record number.
    tblLine.CheckBrowseMode();
    // Posts the header so that the ending balance being typed is stored before it is saved below.
    if (Table.Editing())
        Table.Post();
    // A line keeps its tick by its key and amounts.
    using Key = std::tuple<int, int, qint64, qint64>;
    const int master = tblLine.FieldIndex(QStringLiteral("MasterId"));
    const int lineNo = tblLine.FieldIndex(QStringLiteral("LineNo_"));
    const int debit = tblLine.FieldIndex(QStringLiteral("Debit"));
    const int credit = tblLine.FieldIndex(QStringLiteral("Credit"));
    const int flag = tblLine.FieldIndex(kCleared);
    // A row's identity is MasterId, LineNo_ and the raw debit and credit amounts, so a line whose
    // amount changed since it was loaded comes back unticked.
    const auto keyOf = [&](int row) {
        return Key{tblLine.ValueAt(row, master).toInt(), tblLine.ValueAt(row, lineNo).toInt(),
                   MoneyOf(tblLine.ValueAt(row, debit)).raw(),
                   MoneyOf(tblLine.ValueAt(row, credit)).raw()};
    };
    std::set<Key> ticked;
    // Record numbers run from 1 to RecordCount.
    for (int row = 1; row <= tblLine.RecordCount(); ++row)
        if (tblLine.ValueAt(row, flag).toString() == QLatin1String("T"))
            ticked.insert(keyOf(row));
    // Saved here because LoadReconcile resets EndingBal to zero.
    const QVariant ending = Table.FieldByName(kEndingBal).value();
    LoadReconcile();
    {
        // Re-ticks only the rows that are still present after the reload; lines cleared elsewhere
        // in the meantime are no longer in tblLine, so their ticks are dropped.
        const SummingLater later(summing_);
        for (int row = 1; row <= tblLine.RecordCount(); ++row) {
            if (!ticked.count(keyOf(row)))
                continue;
            tblLine.MoveTo(row);
            markCurrent(true);
        }
    }
    tblLine.First();
    Table.Edit();
    Table.FieldByName(kEndingBal).setValue(ending);
    Table.Post();
    // One sum after all ticks are restored, since every per-row sum was skipped inside the guarded
    // block.
    SumCleared();
    if (pending_.isEmpty())
        return {};
    // Passes a copy because MatchStatement clears and refills pending_ while it is still reading
    // its lines argument, which would otherwise be the same list.
    return MatchStatement(QList<TStatementLine>(pending_), days_);
}

void TdmReconcile::SumCleared() {
    // Skipped during bulk ticking; the caller sums once when it has finished.
    if (summing_ > 0)
        return;
    // Holds the counter up while it writes AmountCleared, so nothing triggered by that write
    // re-enters this method.
    ++summing_;
    Money cleared;
    const int debit = tblLine.FieldIndex(QStringLiteral("Debit"));
    const int credit = tblLine.FieldIndex(QStringLiteral("Credit"));
    const int flag = tblLine.FieldIndex(kCleared);
    // Adds debit less credit for every ticked row; for example, ticked debits of 500 and credits
    // of 120 give 380.
    for (int row = 1; row <= tblLine.RecordCount(); ++row)
        if (tblLine.ValueAt(row, flag).toString() == QLatin1String("T"))
            cleared += MoneyOf(tblLine.ValueAt(row, debit)) - MoneyOf(tblLine.ValueAt(row, credit));
    const bool editing = Table.Editing();
    if (!editing)
        Table.Edit();
    Table.FieldByName(kAmountCleared).setValueForce(money(cleared));
    if (!editing)
        Table.Post();
    --summing_;
}

void TdmReconcile::SetAllCleared(bool cleared) {
    tblLine.CheckBrowseMode();
    {
        const SummingLater later(summing_);
        // Ticks or unticks every row under the guard, with one sum afterwards.
        for (tblLine.First(); !tblLine.Eof(); tblLine.Next())
            markCurrent(cleared);
    }
    tblLine.First();
    SumCleared();
}

Money TdmReconcile::Difference() {
    // While Table is in edit mode, UpdateRecord is called first so the sums below see the value
    // being edited, rather than relying on the calculated Difference field.
    if (Table.Editing())
        Table.UpdateRecord();
    return Table.FieldByName(kEndingBal).asMoney() - Table.FieldByName(kOpeningBal).asMoney() -
           Table.FieldByName(kAmountCleared).asMoney();
}

int TdmReconcile::ApplyReconcile() {
    tblLine.CheckBrowseMode();
    // Posts edits before the difference is checked, so a just-typed ending balance or tick is
    // counted.
    if (Table.Editing())
        Table.Post();
    if (!Difference().isZero())
        throw Exception(QStringLiteral("Difference is not equal to zero!"));
    // Both refusals happen before any database write or transaction starts.
    if (!dmApp->HasRight(QStringLiteral("Reconcile"), 5))
        throw Exception(QStringLiteral("Run right required!"));
    // Optimistic update: a row is changed only if its Version is still the one read at load time,
    // and its Version is raised by one.
    db::Statement& clear = sql_.get(QStringLiteral(
        "Update TransLine Set Version = :Version, Cleared = 'T' Where MasterId = :OLD_MasterId "
        "and LineNo_ = :OLD_LineNo_ and Version = :OLD_Version"));
    db::Statement& record = sql_.get(QStringLiteral(
        "insert into Reconciliation (Id, AccountId, StatementDate, OpeningBal, EndingBal, "
        "AmountCleared, LineCount, UserId, Applied) values (:Id, :AccountId, :StatementDate, "
        ":OpeningBal, :EndingBal, :AmountCleared, :LineCount, :UserId, :Applied)"));
    db::Statement& recordLine = sql_.get(QStringLiteral(
        "insert into ReconciliationLine (ReconciliationId, MasterId, LineNo_, Date_, Remark, "
        "Debit, Credit) values (:ReconciliationId, :MasterId, :LineNo_, :Date_, :Remark, :Debit, "
        ":Credit)"));
    const int master = tblLine.FieldIndex(QStringLiteral("MasterId"));
    const int lineNo = tblLine.FieldIndex(QStringLiteral("LineNo_"));
    const int version = tblLine.FieldIndex(QStringLiteral("Version"));
    const int flag = tblLine.FieldIndex(kCleared);
    const int date = tblLine.FieldIndex(QStringLiteral("Date_"));
    const int remark = tblLine.FieldIndex(QStringLiteral("Remark"));
    const int debit = tblLine.FieldIndex(QStringLiteral("Debit"));
    const int credit = tblLine.FieldIndex(QStringLiteral("Credit"));
    // Counted before the transaction starts; it is both stored as LineCount and returned.
    const int count = TickedCount();
    dmApp->StartTrans();
    try {
        const int id = dmApp->GetNextId(QStringLiteral("Reconciliation"));
        record.setParam(u"Id", id);
        record.setParam(u"AccountId", Table.FieldByName(kBankAcctId).value());
        record.setParam(u"StatementDate", statementDate_.isValid()
                                              ? QVariant(statementDate_.startOfDay())
                                              : QVariant());
        record.setParam(u"OpeningBal", money(Table.FieldByName(kOpeningBal).asMoney()));
        record.setParam(u"EndingBal", money(Table.FieldByName(kEndingBal).asMoney()));
        record.setParam(u"AmountCleared", money(Table.FieldByName(kAmountCleared).asMoney()));
        record.setParam(u"LineCount", count);
        // The user id is cut to 15 characters before it is stored.
        record.setParam(u"UserId", dmApp->CurrentUserId().left(15));
        record.setParam(u"Applied", QDateTime::currentDateTime());
        record.execute(dmApp->Tr());
        for (int row = 1; row <= tblLine.RecordCount(); ++row) {
            if (tblLine.ValueAt(row, flag).toString() != QLatin1String("T"))
                continue;
            clear.setParam(u"Version", tblLine.ValueAt(row, version).toInt() + 1);
            clear.setParam(u"OLD_MasterId", tblLine.ValueAt(row, master));
            clear.setParam(u"OLD_LineNo_", tblLine.ValueAt(row, lineNo));
            clear.setParam(u"OLD_Version", tblLine.ValueAt(row, version));
            // A row that was changed or deleted since it was loaded matches nothing; the exception
            // rolls back the Reconciliation insert and every row updated so far.
            if (clear.execute(dmApp->Tr()) != 1)
                throw Exception(Msg::ChangedByAnother);
            recordLine.setParam(u"ReconciliationId", id);
            recordLine.setParam(u"MasterId", tblLine.ValueAt(row, master));
            recordLine.setParam(u"LineNo_", tblLine.ValueAt(row, lineNo));
            recordLine.setParam(u"Date_", tblLine.ValueAt(row, date));
            recordLine.setParam(u"Remark", tblLine.ValueAt(row, remark));
            recordLine.setParam(u"Debit", tblLine.ValueAt(row, debit));
            recordLine.setParam(u"Credit", tblLine.ValueAt(row, credit));
            recordLine.execute(dmApp->Tr());
        }
        dmApp->CommitTrans();
    } catch (...) {
        // Any failure undoes the whole reconciliation and is rethrown to the caller.
        dmApp->RollbackTrans();
        throw;
    }
    // Reloads after the commit, so the newly cleared lines move into the opening balance and leave
    // tblLine; the ending balance starts at zero again.
    LoadReconcile();
    return count;
}

int TdmReconcile::TickedCount() {
    // Ends any edit in tblLine so that a tick still being typed is counted.
    tblLine.CheckBrowseMode();
    const int flag = tblLine.FieldIndex(kCleared);
    int n = 0;
    for (int row = 1; row <= tblLine.RecordCount(); ++row)
        n += tblLine.ValueAt(row, flag).toString() == QLatin1String("T") ? 1 : 0;
    return n;
}

QList<TdmReconcile::TMatch> TdmReconcile::MatchStatement(const QList<TStatementLine>& lines,
                                                         int days) {
    tblLine.CheckBrowseMode();
    const int debit = tblLine.FieldIndex(QStringLiteral("Debit"));
    const int credit = tblLine.FieldIndex(QStringLiteral("Credit"));
    const int date = tblLine.FieldIndex(QStringLiteral("Date_"));
    const int flag = tblLine.FieldIndex(kCleared);
    const int count = tblLine.RecordCount();

    // The unticked ledger lines by amount, each amount's lines by date.
    struct Dated {
        // The Julian day of the line's date, so a window of days can be compared with plain
        // integers.
        qint64 day;
        int row;
        bool operator<(const Dated& o) const {
            // Orders by day and then by record number, so lines with the same date stay in record
            // order.
            return day < o.day || (day == o.day && row < o.row);
        }
    };
    // The key is the raw signed amount, debit less credit; rows already ticked are left out, so
    // they are never candidates.
    QHash<qint64, QList<Dated>> byAmount;
    byAmount.reserve(count);
    for (int row = 1; row <= count; ++row) {
        if (tblLine.ValueAt(row, flag).toString() == QLatin1String("T"))
            continue;
        const Money amount =
            MoneyOf(tblLine.ValueAt(row, debit)) - MoneyOf(tblLine.ValueAt(row, credit));
        byAmount[amount.raw()] << Dated{
            tblLine.ValueAt(row, date).toDateTime().date().toJulianDay(), row};
    }
    for (QList<Dated>& dated : byAmount)
        std::sort(dated.begin(), dated.end());

    // Each statement line's candidates, and how many statement lines each
    // ledger line is a candidate of.
    QList<TMatch> matches;
    matches.reserve(lines.size());
    // Indexed by record number, 1 to count; slot 0 is unused.
    QList<int> claims(count + 1, 0);
    for (const TStatementLine& l : lines) {
        TMatch m;
        m.Line = l;
        const auto it = byAmount.constFind(l.Exact.raw());
        // A statement line with no ledger line of the same exact amount, or with an invalid date,
        // gets no candidates and stays Unmatched.
        if (it != byAmount.constEnd() && l.Date.isValid()) {
            const qint64 day = l.Date.toJulianDay();
            // Row 0 sorts before every real row of the same day, so lower_bound finds the first
            // line dated on or after day - days; the loop then stops past day + days, which makes
            // the window inclusive (days 3: from D-3 through D+3).
            auto at = std::lower_bound(it->begin(), it->end(), Dated{day - days, 0});
            for (; at != it->end() && at->day <= day + days; ++at) {
                m.Rows << at->row;
                ++claims[at->row];
            }
        }
        matches << m;
    }
    // Sure only when the two are each other's one candidate.
    QHash<int, QList<int>> claimedBy; // a contested ledger line: its statement lines
    for (qsizetype i = 0; i < matches.size(); ++i) {
        TMatch& m = matches[i];
        if (m.Rows.isEmpty())
            continue;
        // Matched only when the statement line has one candidate and no other statement line
        // claims it; for example, two statement lines of 100 near one 100 ledger line are both
        // Ambiguous and each is the other's rival.
        m.Result =
            m.Rows.size() == 1 && claims[m.Rows.first()] == 1 ? TMatch::Matched : TMatch::Ambiguous;
        for (const int row : std::as_const(m.Rows))
            if (claims[row] > 1 && claimedBy[row].size() < kRivalsShown + 1)
                claimedBy[row] << int(i);
    }
    // Rivals are the line numbers of other statement lines sharing any candidate, with no
    // duplicates and at most kRivalsShown.
    for (qsizetype i = 0; i < matches.size(); ++i) {
        TMatch& m = matches[i];
        for (const int row : std::as_const(m.Rows))
            for (const int other : claimedBy.value(row))
                if (other != i && !m.Rivals.contains(matches[other].Line.LineNo) &&
                    m.Rivals.size() < kRivalsShown)
                    m.Rivals << matches[other].Line.LineNo;
    }

    // pending_ is replaced by the Ambiguous and Unmatched lines, and days_ is kept so that Reload
    // matches them again with the same window.
    pending_.clear();
    days_ = days;
    for (const TMatch& m : std::as_const(matches))
        if (m.Result != TMatch::Matched)
            pending_ << m.Line;
    // Raised by hand, with the catch restoring it before rethrowing.
    ++summing_;
    try {
        for (const TMatch& m : std::as_const(matches)) {
            if (m.Result != TMatch::Matched)
                continue;
            // A Matched entry has exactly one row, and that row is claimed only once, so no row is
            // ticked twice.
            tblLine.MoveTo(m.Rows.first());
            markCurrent(true);
        }
    } catch (...) {
        --summing_;
        throw;
    }
    --summing_;
    tblLine.First();
    // One sum for all new ticks.
    SumCleared();
    return matches;
}

void TdmReconcile::markCurrent(bool cleared) {
    // Sets UpdateStatus itself, so a tick marks the row whether or not the Cleared handler is
    // suppressed; the Post then fires AfterPost and SumCleared.
    tblLine.Edit();
    tblLine.FieldByName(kCleared).setValue(cleared ? QStringLiteral("T") : QStringLiteral("F"));
    tblLine.FieldByName(kUpdateStatus).setValueForce(1);
    tblLine.Post();
}

QList<TdmReconcile::TRecord> TdmReconcile::History(int glAcctId) {
    QList<TRecord> out;
    // Applied descending, then Id descending, so records applied at the same moment still list the
    // newest Id first; stored user ids are trimmed.
    for (const db::Row& r : db::selectRows(
             dmApp->Db(), dmApp->Tr(),
             QStringLiteral("select Id, StatementDate, EndingBal, LineCount, Applied, UserId from "
                            "Reconciliation where AccountId = :AccountId order by Applied desc, "
                            "Id desc"),
             {{QStringLiteral("AccountId"), glAcctId}}))
        out << TRecord{
            r.value(u"Id").toInt(),           r.value(u"StatementDate").toDateTime().date(),
            MoneyOf(r.value(u"EndingBal")),   r.value(u"LineCount").toInt(),
            r.value(u"Applied").toDateTime(), r.value(u"UserId").toString().trimmed()};
    return out;
}

QVector<db::Row> TdmReconcile::RecordRows(int id) {
    // An inner join on GLAcct, so an Id whose account row no longer exists also gives no row.
    return db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select r.Id, r.AccountId, a.Name as AccountName, r.StatementDate, "
                       "r.OpeningBal, r.EndingBal, r.AmountCleared, r.LineCount, r.UserId, "
                       "r.Applied from Reconciliation r join GLAcct a on a.Id = r.AccountId "
                       "where r.Id = :Id"),
        {{QStringLiteral("Id"), id}});
}

QVector<db::Row> TdmReconcile::RecordLineRows(int id) {
    // The lines are in the same order as tblLine had them: date, then MasterId and LineNo_.
    return db::selectRows(dmApp->Db(), dmApp->Tr(),
                          QStringLiteral("select Date_, Remark, Debit, Credit from "
                                         "ReconciliationLine where ReconciliationId = :Id order "
                                         "by Date_, MasterId, LineNo_"),
                          {{QStringLiteral("Id"), id}});
}
