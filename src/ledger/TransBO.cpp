/*
 * Implements the ledger transaction, a Trans header with TransLine lines, saved by replacing every
 * stored line. Validation marks the loaded lines Deleted, nets the New and Deleted lines into
 * per-key adjustments and into month and day totals, refuses any change to a cleared line, and
 * then checks the ledger rules on the New lines. DoPost and DeleteRecord first copy the stored
 * version to history when the audit trail is on, then write the header and lines in the
 * application's database transaction, and finally apply the adjustments through TBalanceChanges.
 * storedDate_ is set only by LoadRecord, and it dates the give-back of the Deleted lines.
 */
#include "ledger/TransBO.h"

#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmCommon.h"
#include "framework/BoRoutines.h"
#include "ledger/LedgerKinds.h"

#include <QDateTime>

namespace {

const QString kUpdateStatus = QStringLiteral("UpdateStatus");
const QString kCleared = QStringLiteral("Cleared");
const QString kDebit = QStringLiteral("Debit");
const QString kCredit = QStringLiteral("Credit");

// Raised when the deletion marker's header cannot be copied or stamped; in both cases the main
// copy of the same version has just succeeded.
const QString kHistoryCopyFailed = QStringLiteral("Error in copying transaction to history!");

// Header columns handed to TableSql; LastModified and UserId get their values from StampForSave,
// not from the user.
const QStringList kHeaderColumns = {QStringLiteral("Id"),           QStringLiteral("Version"),
                                    QStringLiteral("Kind"),         QStringLiteral("Date_"),
                                    QStringLiteral("LastModified"), QStringLiteral("Description"),
                                    QStringLiteral("SourceKind"),   QStringLiteral("SourceId"),
                                    QStringLiteral("SourceRef"),    QStringLiteral("UserId")};

const QStringList kLineColumns = {
    QStringLiteral("MasterId"),      QStringLiteral("LineNo_"),     QStringLiteral("Version"),
    QStringLiteral("MasterVersion"), QStringLiteral("AccountKind"), QStringLiteral("AccountId"),
    QStringLiteral("SubAccountId"),  QStringLiteral("Description"), QStringLiteral("Debit"),
    QStringLiteral("Credit"),        QStringLiteral("PmtMethodId"), QStringLiteral("PmtRef"),
    QStringLiteral("Cleared")};

// The same column list names the targets of the TransLineHist insert, so the history columns line
// up with kLineColumns.
const QString kLineColumnList = kLineColumns.join(QStringLiteral(", "));

// The stored version of a transaction copied to history: the header with its
// Deleted mark (a deletion marker is the same row one version up) and every
// stored line (for a marker, one master version up).
const QString kCopyHeader = QStringLiteral(
    "insert into TransHist (Id, Version, Kind, Date_, LastModified, Description, SourceKind, "
    "SourceId, SourceRef, UserId, Deleted) "
    "select Id, Version + cast(:Offset as integer), Kind, Date_, LastModified, Description, "
    "SourceKind, SourceId, SourceRef, UserId, cast(:Deleted as char(1)) "
    "from Trans where Id = :Id and Version = :Version");
// The marker row first takes LastModified and UserId from the stored version; this statement gives
// it the time and user of the delete instead.
const QString kStampMarker =
    QStringLiteral("update TransHist set LastModified = :LastModified, UserId = :UserId "
                   "where Id = :Id and Version = :Version");
// Copies every TransLine row of the transaction whatever its own Version. A marker's lines get
// MasterVersion shifted by Offset, so they point to the marker's header one version up.
const QString kCopyLines =
    QStringLiteral("insert into TransLineHist (%1) "
                   "select MasterId, LineNo_, Version, MasterVersion + cast(:Offset as integer), "
                   "AccountKind, "
                   "AccountId, SubAccountId, Description, Debit, Credit, PmtMethodId, PmtRef, "
                   "Cleared from TransLine where MasterId = :Id")
        .arg(kLineColumnList);

// The line's TLineSet state as it is held in its UpdateStatus field.
int statusOf(DataSet& line) {
    return line.FieldByName(kUpdateStatus).asInteger();
}

} // namespace

TboTrans::TboTrans()
    : TCompositeBusinessObject(QStringLiteral("TboTrans")),
      header_(TableSql::ForRecord(QStringLiteral("Trans"), kHeaderColumns)),
      lines_(
          TableSql::ForLines(QStringLiteral("TransLine"), kLineColumns, QStringLiteral("LineNo_"))) {
    Table.AddField(FieldDef(QStringLiteral("Kind"), FieldType::SmallInt).setRequired());
    Table.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime)
                       .setRequired()
                       .setDisplayLabel(QStringLiteral("Date")));
    Table.AddField(FieldDef(QStringLiteral("LastModified"), FieldType::DateTime)
                       .setRequired()
                       .setDisplayLabel(QStringLiteral("Last Modified")));
    Table.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));
    Table.AddField(FieldDef(QStringLiteral("SourceKind"), FieldType::SmallInt)
                       .setRequired()
                       .setDisplayLabel(QStringLiteral("Src Type")));
    Table.AddField(FieldDef(QStringLiteral("SourceId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("SourceRef"), FieldType::String, 20)
                       .setDisplayLabel(QStringLiteral("Src Ref")));
    // Saves without a signed-in user (tools, tests) store an empty user id.
    Table.AddField(FieldDef(QStringLiteral("UserId"), FieldType::String, 15)
                       .setDisplayLabel(QStringLiteral("User Id")));

    tblLine.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    // Line numbers continue across versions of a transaction, so they are
    // full integers.
    tblLine.AddField(FieldDef(QStringLiteral("LineNo_"), FieldType::Integer));
    // MasterVersion records the header version a line was written with; new lines take it from the
    // header below.
    tblLine.AddField(FieldDef(QStringLiteral("MasterVersion"), FieldType::Integer));
    tblLine.AddField(FieldDef(QStringLiteral("AccountKind"), FieldType::SmallInt));
    tblLine.AddField(FieldDef(QStringLiteral("AccountId"), FieldType::Integer));
    tblLine.AddField(FieldDef(QStringLiteral("SubAccountId"), FieldType::Integer));
    tblLine.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));
    tblLine.AddField(FieldDef(kDebit, FieldType::Currency));
    tblLine.AddField(FieldDef(kCredit, FieldType::Currency));
    tblLine.AddField(FieldDef(QStringLiteral("PmtMethodId"), FieldType::Integer));
    tblLine.AddField(FieldDef(QStringLiteral("PmtRef"), FieldType::String, 20));
    // "T" marks a cleared line, and "F" is what a new line starts with.
    tblLine.AddField(FieldDef(kCleared, FieldType::String, 1));

    Lines.LinesHaveMasterVersion = true;
    Lines.NumberLines = true;

    // The handler already in place is kept and runs first; Kind is then defaulted on top of
    // whatever it sets.
    auto newHeader = Table.OnNewRecord;
    Table.OnNewRecord = [this, newHeader](DataSet& t) {
        newHeader(t);
        // Records created while loading keep their stored values; only a fresh transaction
        // defaults to Kind 0.
        if (!Loading())
            t.FieldByName(QStringLiteral("Kind")).setValue(0);
    };

    // The line handler is captured only after OpenBuffers, so the wrapper chains whatever handler
    // is in place once the buffers are open.
    OpenBuffers();

    auto newLine = tblLine.OnNewRecord;
    tblLine.OnNewRecord = [this, newLine](DataSet& t) {
        newLine(t);
        if (Loading())
            return;
        // A new line takes the header's current Version as its MasterVersion and starts uncleared.
        t.FieldByName(QStringLiteral("MasterVersion"))
            .setValueForce(Table.FieldByName(QStringLiteral("Version")).value());
        t.FieldByName(kCleared).setValueForce(QStringLiteral("F"));
    };
    // One side per line: entering an amount clears the other side.
    tblLine.FieldByName(kDebit).events().OnChange = [this](const Field& f) {
        // This is skipped while loading, so stored rows keep both columns as read. Setting the
        // other side to null fires its handler with a null field, which does nothing, so the two
        // handlers never loop.
        if (!Loading() && !f.isNull())
            f.dataSet().FieldByName(kCredit).setValue(QVariant());
    };
    tblLine.FieldByName(kCredit).events().OnChange = [this](const Field& f) {
        if (!Loading() && !f.isNull())
            f.dataSet().FieldByName(kDebit).setValue(QVariant());
    };
}

TboTrans::~TboTrans() = default;

void TboTrans::AppendLine(int accountKind, int accountId, int subAccountId,
                          const QString& description, Money debit, Money credit, int pmtMethodId,
                          const QString& pmtRef, bool cleared) {
    DataSet& t = tblLine;
    // If any setter or Post throws, Cancel drops the half-filled row before the error is rethrown.
    t.Append();
    try {
        t.FieldByName(QStringLiteral("AccountKind")).setValue(accountKind);
        t.FieldByName(QStringLiteral("AccountId")).setValue(accountId);
        // Zero and negative ids leave the field null instead of storing 0.
        if (subAccountId > 0)
            t.FieldByName(QStringLiteral("SubAccountId")).setValue(subAccountId);
        t.FieldByName(QStringLiteral("Description")).setValue(description);
        // A zero debit writes the credit, even when the credit is zero too.
        if (!debit.isZero())
            t.FieldByName(kDebit).setValue(QVariant::fromValue(debit));
        else
            t.FieldByName(kCredit).setValue(QVariant::fromValue(credit));
        if (pmtMethodId > 0)
            t.FieldByName(QStringLiteral("PmtMethodId")).setValue(pmtMethodId);
        if (!pmtRef.isEmpty())
            t.FieldByName(QStringLiteral("PmtRef")).setValue(pmtRef);
        if (cleared)
            t.FieldByName(kCleared).setValue(QStringLiteral("T"));
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
}

void TboTrans::LoadRecord(int id) {
    // The stored date is kept because validation takes the stored lines' totals off the date they
    // were stored with, even when the user has since changed Date_.
    LoadWith(Sql.get(header_.load), id);
    storedDate_ = Table.FieldByName(QStringLiteral("Date_")).value().toDateTime().date();
    Lines.LoadFrom(Sql.get(lines_.load), id);
}

// ---- the lines of one save ----

// Every line, deleted ones included, through the clone cursor.
template <typename Fn> void TboTrans::forAllLines(Fn fn) {
    // The filter on the clone cursor is lifted so that Deleted lines appear too. It is restored on
    // a normal exit and also when fn throws.
    DataSet& c = *Lines.ctblLine;
    c.SetFiltered(false);
    try {
        for (c.First(); !c.Eof(); c.Next())
            fn(c);
    } catch (...) {
        c.SetFiltered(true);
        throw;
    }
    c.SetFiltered(true);
}

void TboTrans::markStoredLinesDeleted() {
    forAllLines([](DataSet& c) {
        // Only lines still as loaded are marked, so New lines stay New and Changed lines stay
        // Changed.
        if (statusOf(c) != TLineSet::Unchanged)
            return;
        c.Edit();
        c.FieldByName(kUpdateStatus).setValueForce(int(TLineSet::Deleted));
        c.Post();
    });
}

// New lines count on their own side, deleted lines on the opposite one, so
// each key ends up holding the net change of this save. The totals take the
// new lines on the date being saved and give back the deleted ones on the
// date they were stored with (each in its day and its month).
void TboTrans::computeAdjustments() {
    // Both results are rebuilt from nothing on every call, so calling it again after another
    // validation or a PrepareDelete gives no double counting.
    adjustments_.Clear();
    months_.clear();
    const QDate newDate = Table.FieldByName(QStringLiteral("Date_")).value().toDateTime().date();
    // Example: a stored debit of 100 on account A and a new debit of 120 on A, with the date moved
    // from Mar 31 to Apr 2. The Deleted line adds 100 to Credit and the New line adds 120 to
    // Debit, so the net change is 20 on the debit side. The totals get +120 debit on Apr 2 and
    // -100 debit on Mar 31.
    forAllLines([&](DataSet& c) {
        const int status = statusOf(c);
        // After markStoredLinesDeleted only a Changed line can reach this throw.
        if (status != TLineSet::New && status != TLineSet::Deleted)
            throw Exception(Msg::KindNotSupported);
        const int accountId = c.FieldByName(QStringLiteral("AccountId")).asInteger();
        const int subAccountId = c.FieldByName(QStringLiteral("SubAccountId")).asInteger();
        TAcctAdj* adj = adjustments_.Find(accountId, subAccountId);
        if (!adj)
            adj = &adjustments_.Add(TAcctAdj{accountId, subAccountId, {}, {}});
        const Field credit = c.FieldByName(kCredit);
        const bool isCredit = !credit.isNull();
        const Money amount =
            isCredit ? credit.value().value<Money>() : c.FieldByName(kDebit).value().value<Money>();
        // A New line keeps its side and a Deleted line flips to the other side, because isCredit
        // equals (status == New) only for a New credit or a Deleted debit.
        const bool onCreditSide = isCredit == (status == TLineSet::New);
        (onCreditSide ? adj->Credit : adj->Debit) += amount;
        const bool added = status == TLineSet::New;
        const Money change = added ? amount : -amount;
        // Unlike the adjustments, the totals keep each line on its own side and sign the amount,
        // so a deleted debit lowers the debit total.
        TMonthTotals::Add(months_, accountId, added ? newDate : storedDate_,
                          isCredit ? Money() : change, isCredit ? change : Money());
    });
}

// It checks Changed and Deleted lines, so it sees every stored cleared line only after
// markStoredLinesDeleted has run.
bool TboTrans::changesClearedLine() {
    bool found = false;
    forAllLines([&](DataSet& c) {
        const int status = statusOf(c);
        if ((status == TLineSet::Changed || status == TLineSet::Deleted) &&
            c.FieldByName(kCleared).asString() == QLatin1String("T"))
            found = true;
    });
    return found;
}

void TboTrans::ValidateForSave() {
    // The stamps are set first because LastModified is a required field and the base validation
    // would otherwise find it empty.
    StampForSave();
    TCompositeBusinessObject::ValidateForSave();
}

void TboTrans::StampForSave() {
    TCompositeBusinessObject::StampForSave();
    Table.FieldByName(QStringLiteral("LastModified")).setValueForce(dmApp->Now());
    Table.FieldByName(QStringLiteral("UserId")).setValueForce(dmApp->CurrentUserId());
}

// Everything stored is replaced: the stored lines are marked deleted and the
// net balance changes computed before the rules look at the new lines.
void TboTrans::ValidateRules() {
    // Marking comes first, so the netting and the cleared test see every stored line as Deleted.
    markStoredLinesDeleted();
    computeAdjustments();
    if (changesClearedLine())
        throw Exception(QStringLiteral("Transaction has been cleared! Update not allowed!"));
    checkLedgerRules();
}

// The lines being written (the new ones: everything stored is replaced).
void TboTrans::checkLedgerRules() {
    // Only New lines are checked and summed, and the balance is tested only after every line has
    // passed its own rules.
    Money debits, credits;
    TChartShape& chart = balances_.Chart();
    forAllLines([&](DataSet& c) {
        if (statusOf(c) != TLineSet::New)
            return;
        const Field debit = c.FieldByName(kDebit), credit = c.FieldByName(kCredit);
        // A line with both sides null or both sides set is refused, and the message says which
        // case it was.
        if (debit.isNull() == credit.isNull())
            throw Exception(debit.isNull()
                                ? QStringLiteral("A ledger line needs a debit or a credit!")
                                : QStringLiteral("A ledger line cannot carry both a debit and a "
                                                 "credit!"));
        const Money amount = MoneyOf(debit.isNull() ? credit.value() : debit.value());
        // A zero amount passes; only a negative one is refused.
        if (amount < Money())
            throw Exception(QStringLiteral("Ledger amounts cannot be negative!"));
        (debit.isNull() ? credits : debits) += amount;

        const int accountId = c.FieldByName(QStringLiteral("AccountId")).asInteger();
        const TChartShape::Node* account = chart.Find(accountId);
        if (!account)
            throw Exception(QStringLiteral("GL account %1 does not exist!").arg(accountId));
        if (account->IsGroup)
            throw Exception(QStringLiteral("\"%1\" is a group account: post to one of its "
                                           "sub-accounts!")
                                .arg(account->Name));
        // Any sub-ledger other than GeneralLedger makes the account a control account, whose lines
        // need a nonzero SubAccountId and an AccountKind equal to that sub-ledger. A plain account
        // needs SubAccountId 0 and the GeneralLedger kind.
        const int subLedger = SubLedgerOfKind(account->Kind);
        const int subAccountId = c.FieldByName(QStringLiteral("SubAccountId")).asInteger();
        const int accountKind = c.FieldByName(QStringLiteral("AccountKind")).asInteger();
        if (subLedger != AcctKind::GeneralLedger &&
            (subAccountId == 0 || accountKind != subLedger))
            throw Exception(QStringLiteral("\"%1\" is a control account: its lines name a %2!")
                                .arg(account->Name, AcctKindName(subLedger).toLower()));
        if (subLedger == AcctKind::GeneralLedger &&
            (subAccountId != 0 || accountKind != AcctKind::GeneralLedger))
            throw Exception(QStringLiteral("\"%1\" takes no customer, vendor or item!")
                                .arg(account->Name));
    });
    if (debits != credits) {
        // All four decimals where a difference hides below a cent.
        const int decimals = (debits - credits).raw() % 100 == 0 ? 2 : 4;
        throw Exception(QStringLiteral("The transaction does not balance: debits %1, credits %2!")
                            .arg(debits.toString(decimals), credits.toString(decimals)));
    }
}

// The marking and netting are the same as for a save. With no New lines, every key gets only the
// opposite side of its stored lines, and DeleteRecord applies that as the reversal.
void TboTrans::PrepareDelete() {
    TCompositeBusinessObject::PrepareDelete();
    markStoredLinesDeleted();
    computeAdjustments();
}

void TboTrans::BeforeDeleteRecord() {
    // The stored lines count here only once PrepareDelete has marked them Deleted.
    if (changesClearedLine())
        throw Exception(QStringLiteral("Transaction has been cleared! Deletion not allowed!"));
}

// ---- writing ----

bool TboTrans::useAuditTrail() const {
    // Only the exact preference value "T" turns the audit trail on.
    return dmApp->Preference().value(u"UseAuditTrail").toString() == QLatin1String("T");
}

bool TboTrans::copyToHistory(int id, int version, bool asDeletionMarker) {
    // A deletion marker is written as the same header and lines one version above the stored one.
    const int offset = asDeletionMarker ? 1 : 0;
    db::Transaction& tr = dmApp->Tr();
    db::Statement& header = Sql.get(kCopyHeader);
    header.setParam(u"Offset", offset);
    header.setParam(u"Deleted", asDeletionMarker ? QStringLiteral("T") : QStringLiteral("F"));
    header.setParam(u"Id", id);
    header.setParam(u"Version", version);
    // Exactly one header row must be copied; for the main copy, no row means the loaded version is
    // no longer stored.
    if (header.execute(tr) != 1) {
        if (asDeletionMarker)
            throw Exception(kHistoryCopyFailed);
        return false;
    }
    if (asDeletionMarker) {
        db::Statement& stamp = Sql.get(kStampMarker);
        stamp.setParam(u"LastModified", dmApp->Now());
        stamp.setParam(u"UserId", dmApp->CurrentUserId());
        stamp.setParam(u"Id", id);
        // Version + 1 addresses the marker row that was just inserted.
        stamp.setParam(u"Version", version + 1);
        if (stamp.execute(tr) != 1)
            throw Exception(kHistoryCopyFailed);
    }
    db::Statement& lines = Sql.get(kCopyLines);
    lines.setParam(u"Offset", offset);
    lines.setParam(u"Id", id);
    // The line count is not checked, so a transaction without lines copies only its header.
    lines.execute(tr);
    return true;
}

// A replacement inserts the new lines and deletes the old ones, each old line
// under its own version test; nothing else may be pending.
void TboTrans::writeReplacementLines(int id) {
    // Each old line is deleted by its LineNo_ and OldVersion. If another workstation replaced the
    // line, the delete matches no row and the whole save fails.
    db::Statement& insert = Sql.get(lines_.insert);
    db::Statement& remove = Sql.get(lines_.remove);
    db::Transaction& tr = dmApp->Tr();
    forAllLines([&](DataSet& c) {
        switch (statusOf(c)) {
        case TLineSet::New:
            ExecWithFieldParams(insert, c); // adds its row or fails
            break;
        case TLineSet::Deleted:
            remove.setParam(u"OLD_MasterId", id);
            remove.setParam(u"OLD_LineNo_", c.FieldByName(QStringLiteral("LineNo_")).value());
            remove.setParam(u"OLD_Version", c.FieldByName(QStringLiteral("OldVersion")).value());
            if (remove.execute(tr) != 1)
                throw Exception(Msg::CannotDelete);
            break;
        default:
            // Only New and Deleted lines can be written here; any other status stops the save.
            throw Exception(QStringLiteral("Error: in ExecUpdateLines!"));
        }
    });
}

void TboTrans::DoPost() {
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    // An edit copies the history, then writes the header, then replaces the lines; a new
    // transaction has no stored lines, so Lines.Write writes its lines directly.
    switch (Table.State()) {
    case DataSetState::Edit:
        // The version we loaded is no longer stored when another workstation
        // replaced or deleted the transaction meanwhile.
        if (useAuditTrail() &&
            !copyToHistory(id, Table.FieldByName(QStringLiteral("OldVersion")).asInteger(), false))
            throw Exception(Msg::ChangedByAnother);
        PostWith(Sql.get(header_.insert), Sql.get(header_.update));
        writeReplacementLines(id);
        break;
    case DataSetState::Insert:
        PostWith(Sql.get(header_.insert), Sql.get(header_.update));
        Lines.Write(true, id, Sql.get(lines_.insert), Sql.get(lines_.update),
                    Sql.get(lines_.remove));
        break;
    default:
        throw Exception(QStringLiteral("Error in DoPost!"));
    }
    // Balances follow SkipBalanceUpdate, while the month and day totals are applied in every case.
    applyAdjustments(!SkipBalanceUpdate);
}

void TboTrans::DeleteRecord() {
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    // The stored version is copied first and then a deletion marker one version up; a failed main
    // copy means the transaction was changed or deleted elsewhere.
    if (useAuditTrail()) {
        const int stored = Table.FieldByName(QStringLiteral("OldVersion")).asInteger();
        if (!copyToHistory(id, stored, false))
            throw Exception(Msg::CannotDelete);
        copyToHistory(id, stored, true);
    }
    DeleteWith(Sql.get(header_.remove));
    Lines.DeleteAll(id, Sql.get(lines_.remove));
    // Deleting always reverses the balances, whatever SkipBalanceUpdate says.
    applyAdjustments(true);
}

// ---- balances ----

std::map<int, Money> TboTrans::ItemBalanceChanges() {
    // Reads adjustments_ from the last validation. Keys without a sub-account, keys that net to
    // zero and accounts not found in the chart are left out. For example, a deleted debit of 50
    // and a new debit of 80 on item 7 give +30.
    std::map<int, Money> changes;
    if (SkipBalanceUpdate)
        return changes;
    TChartShape& chart = balances_.Chart();
    adjustments_.ForEach([&](const TAcctAdj& a) {
        if (a.SubAccountId == 0 || a.Debit == a.Credit)
            return;
        const TChartShape::Node* account = chart.Find(a.AccountId);
        if (account && SubLedgerOfKind(account->Kind) == AcctKind::Item)
            changes[a.SubAccountId] += a.Debit - a.Credit;
    });
    return changes;
}

void TboTrans::applyAdjustments(bool balances) {
    // Starts from an empty set of changes, so nothing left from an earlier save is applied again.
    balances_.Clear();
    if (balances)
        adjustments_.ForEach([this](const TAcctAdj& a) {
            // Keys that net to zero are skipped, so re-saving unchanged lines changes no balance.
            if (a.Debit != a.Credit)
                balances_.AddLine(a.AccountId, a.SubAccountId, a.Debit, a.Credit);
        });
    for (const auto& [key, change] : months_)
        balances_.AddToMonth(key.first, QDate::fromJulianDay(key.second), change.Debit,
                             change.Credit);
    balances_.Apply();
}
