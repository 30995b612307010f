#include "ledger/dmReconcile.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"

namespace {
const QString kBankAcctId = QStringLiteral("BankAcctId");
const QString kOpeningBal = QStringLiteral("OpeningBal");
const QString kEndingBal = QStringLiteral("EndingBal");
const QString kAmountCleared = QStringLiteral("AmountCleared");
const QString kDifference = QStringLiteral("Difference");
const QString kCleared = QStringLiteral("Cleared");
const QString kUpdateStatus = QStringLiteral("UpdateStatus");

QVariant money(Money m) { return QVariant::fromValue(m); }
} // namespace

TdmReconcile::TdmReconcile() {
    Table.SetName(dmApp->NewTempTableName());
    Table.AddField(FieldDef(kBankAcctId, FieldType::Integer).setDisplayLabel(QStringLiteral("Bank")));
    Table.AddField(FieldDef(QStringLiteral("BankAcctName"), FieldType::String, 50)
                       .setLookup(kBankAcctId, [this](const QVariant& id) {
                           if (id.isNull())
                               return QVariant();
                           db::Statement& q =
                               sql_.get(QStringLiteral("select Name from GLAcct where Id = :Id"));
                           q.setParam(u"Id", id);
                           q.open(dmApp->Tr());
                           const QVariant name = q.fetch() ? q.value(0) : QVariant();
                           q.close();
                           return name;
                       }));
    Table.AddField(FieldDef(kOpeningBal, FieldType::Currency)
                       .setDisplayLabel(QStringLiteral("Opening Balance"))
                       .setReadOnly());
    Table.AddField(
        FieldDef(kEndingBal, FieldType::Currency).setDisplayLabel(QStringLiteral("Ending Balance")));
    Table.AddField(FieldDef(kAmountCleared, FieldType::Currency)
                       .setDisplayLabel(QStringLiteral("Amount Cleared"))
                       .setReadOnly());
    Table.AddField(FieldDef(kDifference, FieldType::Currency).setCalculated());
    Table.OnCalcFields = [](DataSet& t) {
        t.FieldByName(kDifference)
            .setValue(money(t.FieldByName(kEndingBal).asMoney() -
                            t.FieldByName(kOpeningBal).asMoney() -
                            t.FieldByName(kAmountCleared).asMoney()));
    };
    Table.Open();
    Table.Append();
    for (const QString& f : {kOpeningBal, kEndingBal, kAmountCleared})
        Table.FieldByName(f).setValueForce(money(Money()));
    Table.Post();
    Table.FieldByName(kBankAcctId).events().OnChange = [this](const Field&) { LoadReconcile(); };

    tblLine.SetName(dmApp->NewTempTableName());
    for (const char* f : {"MasterId", "LineNo_", "Version", "SourceKind", "SourceId"})
        tblLine.AddField(FieldDef(QLatin1String(f), FieldType::Integer).setReadOnly());
    tblLine.AddField(
        FieldDef(QStringLiteral("Date_"), FieldType::DateTime).setDisplayLabel(QStringLiteral("Date")).setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Remark"), FieldType::String, 50).setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Debit"), FieldType::Currency)
                         .setDisplayLabel(QStringLiteral("Receipt"))
                         .setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Credit"), FieldType::Currency)
                         .setDisplayLabel(QStringLiteral("Payment"))
                         .setReadOnly());
    tblLine.AddField(FieldDef(kCleared, FieldType::String, 1).setDisplayLabel(QStringLiteral("Clr")));
    tblLine.AddField(FieldDef(kUpdateStatus, FieldType::SmallInt));
    tblLine.Open();
    tblLine.FieldByName(kCleared).events().OnChange = [this](const Field&) {
        if (summing_ > 0)
            return;
        tblLine.FieldByName(kUpdateStatus).setValueForce(1);
    };
    tblLine.AfterPost = [this](DataSet&) { SumCleared(); };
}

TdmReconcile::~TdmReconcile() = default;

void TdmReconcile::SetBankAccount(int glAcctId) {
    if (!Table.Editing())
        Table.Edit();
    Table.FieldByName(kBankAcctId).setValue(glAcctId);
    Table.Post();
}

void TdmReconcile::LoadReconcile() {
    ++summing_;
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{summing_};
    EmptyDataSet(tblLine);
    const QVariant account = Table.FieldByName(kBankAcctId).value();
    Money opening;
    if (!account.isNull()) {
        db::Statement& sums = sql_.get(QStringLiteral(
            "Select Sum(Credit) as CreditSum, Sum(Debit) as DebitSum From TransLine Where "
            "AccountId = :AccountId and Cleared = 'T'"));
        sums.setParam(u"AccountId", account);
        sums.open(dmApp->Tr());
        if (sums.fetch())
            opening = MoneyOf(sums.value(1)) - MoneyOf(sums.value(0));
        sums.close();
        db::Statement& lines = sql_.get(QStringLiteral(
            "SELECT l.MasterId, l.LineNo_, l.Version, t.Date_, t.SourceKind, t.SourceId, "
            "l.Debit, l.Credit, trim(coalesce(m.Name, '') || ' ' || coalesce(l.PmtRef, '')) as "
            "Remark, l.Cleared FROM TransLine l join Trans t on t.Id = l.MasterId left join "
            "PaymentMethod m on m.Id = l.PmtMethodId WHERE l.AccountId = :AccountId and "
            "l.Cleared = 'F' and t.Date_ < :Until Order By t.Date_, l.MasterId, l.LineNo_"));
        lines.setParam(u"AccountId", account);
        lines.setParam(u"Until", (statementDate_.isValid() ? statementDate_.addDays(1)
                                                           : QDate(9999, 12, 31))
                                     .startOfDay());
        lines.open(dmApp->Tr());
        AppendAllFromQuery(tblLine, lines);
        lines.close();
        tblLine.First();
    }
    const bool editing = Table.Editing();
    if (!editing)
        Table.Edit();
    Table.FieldByName(kOpeningBal).setValueForce(money(opening));
    Table.FieldByName(kAmountCleared).setValueForce(money(Money()));
    Table.FieldByName(kEndingBal).setValue(money(Money()));
    if (!editing)
        Table.Post();
}

void TdmReconcile::SumCleared() {
    if (summing_ > 0)
        return;
    ++summing_;
    Money cleared;
    const int debit = tblLine.FieldIndex(QStringLiteral("Debit"));
    const int credit = tblLine.FieldIndex(QStringLiteral("Credit"));
    const int flag = tblLine.FieldIndex(kCleared);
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
    ++summing_;
    try {
        for (tblLine.First(); !tblLine.Eof(); tblLine.Next()) {
            markCurrent(cleared);
        }
    } catch (...) {
        --summing_;
        throw;
    }
    --summing_;
    tblLine.First();
    SumCleared();
}

Money TdmReconcile::Difference() {
    if (Table.Editing())
        Table.UpdateRecord();
    return Table.FieldByName(kEndingBal).asMoney() - Table.FieldByName(kOpeningBal).asMoney() -
           Table.FieldByName(kAmountCleared).asMoney();
}

void TdmReconcile::ApplyReconcile() {
    tblLine.CheckBrowseMode();
    if (Table.Editing())
        Table.Post();
    if (!Difference().isZero())
        throw Exception(QStringLiteral("Difference is not equal to zero!"));
    if (!dmApp->HasRight(QStringLiteral("Reconcile"), 5))
        throw Exception(QStringLiteral("Run right required!"));
    db::Statement& clear = sql_.get(QStringLiteral(
        "Update TransLine Set Version = :Version, Cleared = 'T' Where MasterId = :OLD_MasterId "
        "and LineNo_ = :OLD_LineNo_ and Version = :OLD_Version"));
    const int master = tblLine.FieldIndex(QStringLiteral("MasterId"));
    const int lineNo = tblLine.FieldIndex(QStringLiteral("LineNo_"));
    const int version = tblLine.FieldIndex(QStringLiteral("Version"));
    const int flag = tblLine.FieldIndex(kCleared);
    dmApp->StartTrans();
    try {
        for (int row = 1; row <= tblLine.RecordCount(); ++row) {
            if (tblLine.ValueAt(row, flag).toString() != QLatin1String("T"))
                continue;
            clear.setParam(u"Version", tblLine.ValueAt(row, version).toInt() + 1);
            clear.setParam(u"OLD_MasterId", tblLine.ValueAt(row, master));
            clear.setParam(u"OLD_LineNo_", tblLine.ValueAt(row, lineNo));
            clear.setParam(u"OLD_Version", tblLine.ValueAt(row, version));
            if (clear.execute(dmApp->Tr()) != 1)
                throw Exception(Msg::ChangedByAnother);
        }
        dmApp->CommitTrans();
    } catch (...) {
        dmApp->RollbackTrans();
        throw;
    }
    LoadReconcile();
}

QList<TdmReconcile::TMatch> TdmReconcile::MatchStatement(const QList<TStatementLine>& lines,
                                                         int days) {
    tblLine.CheckBrowseMode();
    const int debit = tblLine.FieldIndex(QStringLiteral("Debit"));
    const int credit = tblLine.FieldIndex(QStringLiteral("Credit"));
    const int date = tblLine.FieldIndex(QStringLiteral("Date_"));
    const int flag = tblLine.FieldIndex(kCleared);
    const int count = tblLine.RecordCount();
    QList<bool> taken(count + 1, false);
    for (int row = 1; row <= count; ++row)
        taken[row] = tblLine.ValueAt(row, flag).toString() == QLatin1String("T");
    QList<TMatch> matches;
    for (const TStatementLine& l : lines) {
        TMatch m;
        m.Line = l;
        matches << m;
    }
    // Lines with one candidate take it; what they take may settle others, so
    // again until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (TMatch& m : matches) {
            if (m.Result == TMatch::Matched)
                continue;
            m.Rows.clear();
            for (int row = 1; row <= count; ++row) {
                if (taken[row])
                    continue;
                const Money amount =
                    MoneyOf(tblLine.ValueAt(row, debit)) - MoneyOf(tblLine.ValueAt(row, credit));
                const QDate on = tblLine.ValueAt(row, date).toDateTime().date();
                if (amount == m.Line.Amount && std::abs(on.daysTo(m.Line.Date)) <= days)
                    m.Rows << row;
            }
            m.Result = m.Rows.isEmpty()      ? TMatch::Unmatched
                       : m.Rows.size() == 1 ? TMatch::Matched
                                            : TMatch::Ambiguous;
            if (m.Result == TMatch::Matched) {
                taken[m.Rows.first()] = true;
                changed = true;
            }
        }
    }
    ++summing_;
    try {
        for (const TMatch& m : matches) {
            if (m.Result != TMatch::Matched)
                continue;
            tblLine.First();
            for (int i = 1; i < m.Rows.first(); ++i)
                tblLine.Next();
            markCurrent(true);
        }
    } catch (...) {
        --summing_;
        throw;
    }
    --summing_;
    tblLine.First();
    SumCleared();
    return matches;
}

void TdmReconcile::markCurrent(bool cleared) {
    tblLine.Edit();
    tblLine.FieldByName(kCleared).setValue(cleared ? QStringLiteral("T") : QStringLiteral("F"));
    tblLine.FieldByName(kUpdateStatus).setValueForce(1);
    tblLine.Post();
}
