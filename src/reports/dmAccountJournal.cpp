/*
 * Builds an account's journal for a date range into two in-memory tables. Table holds one header
 * record (kind, id, name, range), and tblLine holds a "Previous Balance" line, one line per ledger
 * or item movement, and a "Change" line, each movement carrying the running balance. OpenJournal
 * sets the account and range and runs BuildJournal; ToReportTable and ToReportData then walk
 * tblLine into report rows. After building, the only edit taken is a line's Cleared flag, which
 * writeCleared saves to TransLine at once under a version check. CheckAccount can be called first
 * to refuse missing records, group accounts and non-stocked items.
 */
#include "reports/dmAccountJournal.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "framework/DocumentFamily.h"
#include "inventory/ItemKinds.h"
#include "ledger/LedgerKinds.h"
#include "reports/dmBalAsOf.h"
#include "util/Rounding.h"

namespace {

// shown fields are read-only and carry a display label; hidden fields are read-only with no label.
FieldDef shown(const QString& name, FieldType type, const QString& label, int size = 0) {
    return FieldDef(name, type, size).setReadOnly().setDisplayLabel(label);
}

FieldDef hidden(const QString& name, FieldType type, int size = 0) {
    return FieldDef(name, type, size).setReadOnly();
}

// A null money column becomes a zero Money instead of an empty variant, so the arithmetic below
// always has a value.
Money moneyAt(const db::Statement& s, int column) {
    const QVariant v = s.value(column);
    return v.isNull() ? Money() : v.value<Money>();
}

// The table of each account kind's records.
QString accountTable(int accountKind) {
    switch (accountKind) {
    case AcctKind::GeneralLedger:
        return QStringLiteral("GLAcct");
    case AcctKind::Customer:
        return QStringLiteral("CustAcct");
    case AcctKind::Vendor:
        return QStringLiteral("VendAcct");
    case AcctKind::Item:
        return QStringLiteral("ItemAcct");
    // Any other kind throws, so every caller that starts with accountTable refuses the kind before
    // touching the database.
    default:
        throw Exception(TdmAccountJournal::KindNotSupported);
    }
}

// The ledger lines of one account in a range, with the plan stated: the
// engine's index statistics are those of the empty tables the data file was
// made with, and with them it reads a general-ledger account's lines by
// intersecting, for every transaction of the range, its lines with all the
// lines of the account (TransLine_AccountId), which grows with the square of
// a busy account's lines. A general-ledger account (a control account
// collects most lines) is read from the transactions of the range with their
// lines by key; a customer or vendor, whose lines are few, from its own lines
// (TransLine_SubAccount) with their transactions by key.
const QString kLedgerLinesSql = QStringLiteral(
    "select t.Id, l.Version, t.Date_, t.SourceKind, t.SourceId, t.SourceRef, l.Description, "
    "l.LineNo_, l.Debit, l.Credit, l.Cleared, m.Name, l.PmtRef "
    "from TransLine l join Trans t on t.Id = l.MasterId "
    "left join PaymentMethod m on m.Id = l.PmtMethodId "
    "where %1 and t.Date_ >= :FromDate and t.Date_ < :ToDate "
    "plan sort (join (%2, m index (PK_PaymentMethod))) "
    "order by t.Date_, t.Id, l.LineNo_");
// Fills %2 of kLedgerLinesSql; %1 takes the where condition. Here transactions are walked by date
// and their lines fetched by primary key.
const QString kByTransactionsPlan =
    QStringLiteral("join (t index (Trans_Date_), l index (PK_TransLine))");
// Here the sub-account's own lines are walked first, and each transaction is found by its primary
// key.
const QString kBySubAccountPlan =
    QStringLiteral("join (l index (TransLine_SubAccount), t index (PK_Trans))");

// Item movements come from ItemTransLine with no stated plan. Select columns 8 to 10 are Kind, Cog
// and Qty, which BuildJournal reads by position.
const QString kItemLinesSql = QStringLiteral(
    "select t.Id, l.Version, t.Date_, t.SourceKind, t.SourceId, t.SourceRef, l.Description, "
    "l.LineNo_, l.Kind, l.Cog, l.Qty "
    "from ItemTransLine l join ItemTrans t on t.Id = l.MasterId "
    "where l.ItemId = :AccountId and t.Date_ >= :FromDate and t.Date_ < :ToDate "
    "order by t.Date_, t.Id, l.LineNo_");

} // namespace

TdmAccountJournal::TdmAccountJournal()
    : Table(dmApp->NewTempTableName()), tblLine(dmApp->NewTempTableName()) {
    Table.AddField(FieldDef(QStringLiteral("AccountId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("AccountKind"), FieldType::SmallInt));
    Table.AddField(
        FieldDef(QStringLiteral("AccountKindName"), FieldType::String, 30).setCalculated());
    Table.AddField(FieldDef(QStringLiteral("AccountName"), FieldType::String, 50));
    Table.AddField(FieldDef(QStringLiteral("FromDate"), FieldType::DateTime));
    Table.AddField(FieldDef(QStringLiteral("ToDate"), FieldType::DateTime));
    // AccountKindName is worked out from AccountKind on each calculation and is left empty when
    // the kind is null.
    Table.OnCalcFields = [](DataSet& t) {
        const Field kind = t.FieldByName(QStringLiteral("AccountKind"));
        t.FieldByName(QStringLiteral("AccountKindName"))
            .setValue(kind.isNull() ? QString() : AcctKindName(kind.asInteger()));
    };
    Table.Open();

    using F = FieldType;
    tblLine.AddField(shown(QStringLiteral("Date_"), F::DateTime, QStringLiteral("Date")));
    tblLine.AddField(shown(QStringLiteral("SourceKindName"), F::String, QStringLiteral("Src"), 10));
    tblLine.AddField(shown(QStringLiteral("SourceRef"), F::String, QStringLiteral("Ref"), 20));
    tblLine.AddField(
        shown(QStringLiteral("Description"), F::String, QStringLiteral("Description"), 100));
    tblLine.AddField(shown(QStringLiteral("Remark"), F::String, QStringLiteral("Remark"), 50));
    tblLine.AddField(shown(QStringLiteral("Amount"), F::Currency, QStringLiteral("Amount")));
    tblLine.AddField(shown(QStringLiteral("Debit"), F::Currency, QStringLiteral("Debit")));
    tblLine.AddField(shown(QStringLiteral("Credit"), F::Currency, QStringLiteral("Credit")));
    tblLine.AddField(shown(QStringLiteral("Balance"), F::Currency, QStringLiteral("Balance")));
    tblLine.AddField(shown(QStringLiteral("Qty"), F::Float, QStringLiteral("Qty")));
    tblLine.AddField(shown(QStringLiteral("QtyBal"), F::Float, QStringLiteral("Qty Bal")));
    // Cleared is the one field not marked read-only, so it is the only one a user can edit. Its
    // OnValidate below writes the change through.
    tblLine.AddField(
        FieldDef(QStringLiteral("Cleared"), F::String, 1).setDisplayLabel(QStringLiteral("Clr")));
    tblLine.AddField(hidden(QStringLiteral("Id"), F::Integer));
    tblLine.AddField(hidden(QStringLiteral("Version"), F::Integer));
    tblLine.AddField(hidden(QStringLiteral("LineNo_"), F::SmallInt));
    tblLine.AddField(hidden(QStringLiteral("SourceKind"), F::SmallInt));
    tblLine.AddField(hidden(QStringLiteral("SourceId"), F::Integer));
    tblLine.AddField(hidden(QStringLiteral("OldCleared"), F::String, 1));
    tblLine.Open();
    // Lines are the ledger's: none is added or taken away here.
    tblLine.BeforeInsert = [this](DataSet&) {
        if (!building_)
            throw EAbort();
    };
    tblLine.BeforeDelete = [](DataSet&) { throw EAbort(); };
    // While building, values come from the database and nothing is written back. Afterwards a
    // change to Cleared is saved by writeCleared, and a failure there throws out of the
    // validation.
    tblLine.FieldByName(QStringLiteral("Cleared")).events().OnValidate = [this](const Field& f) {
        if (!building_)
            writeCleared(f.asString());
    };
}

TdmAccountJournal::~TdmAccountJournal() = default;

// The normal side decides the sign of Amount, Balance and Change. Customers and items are
// debit-normal, vendors credit-normal, and general-ledger accounts go by their GL kind.
bool TdmAccountJournal::IsDebitNormal() const {
    switch (accountKind_) {
    case AcctKind::GeneralLedger:
        return IsDebitKind(glKind_);
    case AcctKind::Customer:
    case AcctKind::Item:
        return true;
    case AcctKind::Vendor:
        return false;
    default:
        throw Exception(KindNotSupported);
    }
}

// The Remark (payment method and reference) and Clr columns appear only for bank and special-asset
// general-ledger accounts.
bool TdmAccountJournal::ShowsRemark() const {
    return accountKind_ == AcctKind::GeneralLedger &&
           (glKind_ == GLKind::Bank || glKind_ == GLKind::SpecialAsset);
}

void TdmAccountJournal::CheckAccount(int accountKind, int accountId) {
    const QString table = accountTable(accountKind); // refuses the kinds without a journal
    // A general-ledger account needs IsGroup and an item needs Kind; customers and vendors only
    // need to exist.
    db::Statement& s =
        sql_.get(accountKind == AcctKind::GeneralLedger
                     ? QStringLiteral("select IsGroup from GLAcct where Id = :Id")
                 : accountKind == AcctKind::Item
                     ? QStringLiteral("select Kind from ItemAcct where Id = :Id")
                     : QStringLiteral("select Id from %1 where Id = :Id").arg(table));
    s.setParam(u"Id", accountId);
    s.open(dmApp->Tr());
    const bool found = s.fetch();
    const QVariant v = found ? s.value(0) : QVariant();
    s.close();
    if (!found)
        throw Exception(RecordNotFound);
    // An IsGroup of "T" marks a group account, which has no journal of its own.
    if (accountKind == AcctKind::GeneralLedger && v.toString() == QLatin1String("T"))
        throw Exception(NoDetailsForGroup);
    if (accountKind == AcctKind::Item && !IsStockedKind(v.toInt()))
        throw Exception(NoDetailsForNonInventory);
}

void TdmAccountJournal::OpenJournal(int accountKind, int accountId, QDate from, QDate to) {
    const QString table = accountTable(accountKind);
    // The state is stored before BuildJournal reads it. If no account row is fetched, accountName_
    // and glKind_ keep the values they had before.
    accountKind_ = accountKind;
    accountId_ = accountId;
    from_ = from;
    to_ = to;
    db::Statement& s =
        sql_.get(accountKind == AcctKind::GeneralLedger
                     ? QStringLiteral("select Name, Kind from GLAcct where Id = :Id")
                     : QStringLiteral("select Name, 0 from %1 where Id = :Id").arg(table));
    s.setParam(u"Id", accountId);
    s.open(dmApp->Tr());
    if (s.fetch()) {
        accountName_ = s.value(0).toString();
        glKind_ = s.value(1).toInt();
    }
    s.close();
    // Controls are re-enabled on both the normal and the failing path.
    tblLine.DisableControls();
    try {
        BuildJournal();
    } catch (...) {
        tblLine.EnableControls();
        throw;
    }
    tblLine.EnableControls();
}

void TdmAccountJournal::appendLine() {
    tblLine.Append();
}

void TdmAccountJournal::BuildJournal() {
    // Pending edits are dropped before both tables are emptied, and building_ opens the inserts
    // that BeforeInsert would otherwise refuse.
    tblLine.Cancel();
    Table.Cancel();
    building_ = true;
    // Done clears building_ when the function leaves, whether by return or by throw, so later
    // inserts are refused again.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{building_};
    EmptyDataSet(Table);
    EmptyDataSet(tblLine);
    const bool debitNormal = IsDebitNormal();
    auto put = [this](const char* field, const QVariant& v) {
        tblLine.FieldByName(QString::fromLatin1(field)).setValueForce(v);
    };
    auto money = [](Money m) { return QVariant::fromValue(m); };

    TdmBalAsOf balAsOf;
    // The opening balance is taken as of the day before From, so lines dated on From itself fall
    // inside the range.
    const TdmBalAsOf::TBalance before =
        balAsOf.BalanceAsOf(accountKind_, accountId_, from_.addDays(-1));

    Table.Append();
    Table.FieldByName(QStringLiteral("AccountKind")).setValue(accountKind_);
    Table.FieldByName(QStringLiteral("AccountId")).setValue(accountId_);
    Table.FieldByName(QStringLiteral("AccountName")).setValue(accountName_);
    Table.FieldByName(QStringLiteral("FromDate")).setValue(from_.startOfDay());
    Table.FieldByName(QStringLiteral("ToDate")).setValue(to_.startOfDay());
    Table.Post();

    // "Previous Balance": the balance before From on its side.
    appendLine();
    put("Date_", from_.startOfDay());
    put("Description", QStringLiteral("Previous Balance"));
    // The net opening goes on its larger side. With Debit 500 and Credit 200 the line shows Debit
    // 300, and opening is 300 when debit-normal or -300 when credit-normal. When the two are
    // equal, a zero goes on the normal side.
    if (before.Debit > before.Credit)
        put("Debit", money(before.Debit - before.Credit));
    else if (before.Credit > before.Debit)
        put("Credit", money(before.Credit - before.Debit));
    else
        put(debitNormal ? "Debit" : "Credit", money(Money()));
    const Money opening = debitNormal ? before.Debit - before.Credit : before.Credit - before.Debit;
    // Id -1 marks a summary line. writeCleared refuses it, ToReportTable bolds it, and
    // ToReportData types it as opening or change.
    put("Id", -1);
    put("Amount", money(opening));
    put("Balance", money(opening));
    put("Qty", before.Qty);
    put("QtyBal", before.Qty);
    tblLine.Post();
    Money balance = opening;
    double qty = before.Qty;

    // Columns 0 to 7 have the same meaning in both the ledger and the item queries.
    auto common = [&](const db::Statement& s) {
        put("Id", s.value(0));
        put("Version", s.value(1));
        put("Date_", s.value(2));
        put("SourceKind", s.value(3));
        put("SourceKindName",
            s.value(3).isNull() ? QString() : SourceKind::Code(s.value(3).toInt()));
        put("SourceId", s.value(4));
        put("SourceRef", s.value(5));
        put("Description", s.value(6));
        put("LineNo_", s.value(7));
    };
    db::Statement* query = nullptr;
    if (accountKind_ == AcctKind::Item) {
        query = &sql_.get(kItemLinesSql);
    } else if (accountKind_ == AcctKind::GeneralLedger) {
        query = &sql_.get(
            kLedgerLinesSql.arg(QStringLiteral("l.AccountId = :AccountId"), kByTransactionsPlan));
    } else {
        query = &sql_.get(kLedgerLinesSql.arg(
            QStringLiteral("l.AccountKind = :AccountKind and l.SubAccountId = :AccountId"),
            kBySubAccountPlan));
        // AccountKind is bound only for the sub-account form, because only that condition names
        // it.
        query->setParam(u"AccountKind", accountKind_);
    }
    db::Statement& s = *query;
    s.setParam(u"AccountId", accountId_);
    s.setParam(u"FromDate", from_.startOfDay());
    // ToDate is the start of the day after To and is compared with "<", so every time on the To
    // day is included.
    s.setParam(u"ToDate", to_.addDays(1).startOfDay());
    s.open(dmApp->Tr());
    try {
        while (s.fetch()) {
            appendLine();
            common(s);
            if (accountKind_ == AcctKind::Item) {
                const int kind = s.value(8).toInt();
                const Money cog = moneyAt(s, 9);
                const double q = s.value(10).toDouble();
                // An issue of zero cost shows as a zero credit, a receipt of
                // zero cost as a zero debit.
                bool debit;
                // With a cost of 0, a StockOut lands as Credit 0 and a StockIn as Debit 0. With a
                // cost of -50, a StockOut shows Credit 50; with 50, a StockIn shows Debit 50.
                // Amount keeps the signed cost. Any other move kind throws and stops the whole
                // build.
                switch (kind) {
                case MoveKind::StockOut:
                case MoveKind::PurchaseReturn:
                case MoveKind::UnbuildOut:
                    debit = cog > Money();
                    break;
                case MoveKind::StockIn:
                case MoveKind::SalesReturn:
                    debit = cog >= Money();
                    break;
                default:
                    throw Exception(KindNotSupported);
                }
                put(debit ? "Debit" : "Credit", money(debit ? cog : -cog));
                put("Amount", money(cog));
                put("Qty", q);
                balance += cog;
                // The quantity balance is rounded to two places at each step, so floating-point
                // sums of many lines do not drift.
                qty = RoundFloat2(qty + q);
                put("QtyBal", qty);
            } else {
                const Money debit = moneyAt(s, 8), credit = moneyAt(s, 9);
                put("Debit", money(debit));
                put("Credit", money(credit));
                put("Cleared", s.value(10));
                put("OldCleared", s.value(10));
                if (accountKind_ == AcctKind::GeneralLedger)
                    put("Remark",
                        (s.value(11).toString() + u' ' + s.value(12).toString()).trimmed());
                // For a credit-normal vendor, a line of Debit 0 and Credit 120 gives Amount 120
                // and raises the balance by 120.
                const Money amount = debitNormal ? debit - credit : credit - debit;
                put("Amount", money(amount));
                balance += amount;
            }
            put("Balance", money(balance));
            tblLine.Post();
        }
    } catch (...) {
        // On failure the half-filled line is cancelled and the statement is closed before
        // rethrowing; lines posted earlier stay in tblLine.
        tblLine.Cancel();
        s.close();
        throw;
    }
    s.close();

    // "Change": the movement of the range, on its side.
    const Money change = balance - opening;
    appendLine();
    put("Description", QStringLiteral("Change"));
    const bool onNormalSide = change >= Money();
    put(onNormalSide == debitNormal ? "Debit" : "Credit", money(onNormalSide ? change : -change));
    put("Id", -1);
    put("Amount", money(change));
    put("Qty", RoundFloat2(qty - before.Qty));
    tblLine.Post();
    // Leaves the cursor on the Previous Balance line.
    tblLine.First();
}

void TdmAccountJournal::writeCleared(const QString& cleared) {
    // Works on the current tblLine record. Summary lines (Id -1) are refused before any
    // transaction starts.
    const int id = tblLine.FieldByName(QStringLiteral("Id")).asInteger();
    if (id < 1)
        throw EAbort();
    const int version = tblLine.FieldByName(QStringLiteral("Version")).asInteger();
    dmApp->StartTrans();
    try {
        // The update matches only if the line still has the version that was read, and it raises
        // that version by one. If another session changed the line first, no row matches, so it
        // throws RecordChanged and rolls back.
        db::Statement& s =
            sql_.get(QStringLiteral("update TransLine set Version = :Version, Cleared = :Cleared "
                                    "where MasterId = :MasterId and LineNo_ = :LineNo_ and "
                                    "Version = :OldVersion"));
        s.setParam(u"Version", version + 1);
        s.setParam(u"Cleared", cleared);
        s.setParam(u"MasterId", id);
        s.setParam(u"LineNo_", tblLine.FieldByName(QStringLiteral("LineNo_")).asInteger());
        s.setParam(u"OldVersion", version);
        if (s.execute(dmApp->Tr()) != 1)
            throw Exception(RecordChanged);
        dmApp->CommitTrans();
    } catch (...) {
        dmApp->RollbackTrans();
        throw;
    }
    // The local version is raised only after the commit, so a second edit of the same line matches
    // the stored row.
    tblLine.FieldByName(QStringLiteral("Version")).setValueForce(version + 1);
}

namespace {

QString dateText(const QVariant& v) {
    return v.isNull() ? QString() : ShortDate(v.toDateTime().date());
}

} // namespace

// The columns follow the account: Debit and Credit or Amount alone, Remark and Clr only when
// ShowsRemark, and Qty columns only when ShowsQty. The heading row is row 0.
TReportTable TdmAccountJournal::ToReportTable(bool inCreditAndDebit) {
    TReportTable t;
    t.Company = dmApp->Company().value(u"Name").toString();
    t.Title = QStringLiteral("%1 - %2\n%3 to %4")
                  .arg(AcctKindName(accountKind_), accountName_, ShortDate(from_), ShortDate(to_));
    struct Column {
        QString Field, Heading;
        bool Amount;
    };
    QVector<Column> columns{{QStringLiteral("Date_"), QStringLiteral("Date"), false},
                            {QStringLiteral("SourceKindName"), QStringLiteral("Src"), false},
                            {QStringLiteral("SourceRef"), QStringLiteral("Ref"), false},
                            {QStringLiteral("Description"), QStringLiteral("Description"), false}};
    if (ShowsRemark())
        columns.push_back({QStringLiteral("Remark"), QStringLiteral("Remark"), false});
    if (inCreditAndDebit) {
        columns.push_back({QStringLiteral("Debit"), QStringLiteral("Debit"), true});
        columns.push_back({QStringLiteral("Credit"), QStringLiteral("Credit"), true});
    } else {
        columns.push_back({QStringLiteral("Amount"), QStringLiteral("Amount"), true});
    }
    columns.push_back({QStringLiteral("Balance"), QStringLiteral("Balance"), true});
    if (ShowsQty()) {
        columns.push_back({QStringLiteral("Qty"), QStringLiteral("Qty"), false});
        columns.push_back({QStringLiteral("QtyBal"), QStringLiteral("Qty Bal"), false});
    }
    if (ShowsRemark())
        columns.push_back({QStringLiteral("Cleared"), QStringLiteral("Clr"), false});
    t.Clear(int(columns.size()));
    int r = t.AddRow();
    for (int i = 0; i < columns.size(); ++i) {
        TReportCell& c = t.Cell(r, i);
        c.Text = columns[i].Heading;
        c.Bold = c.Underline = true;
        c.Alignment = columns[i].Amount ? TReportCell::Align::Right : TReportCell::Align::Left;
    }
    // The user's record is remembered so the cursor can be put back after the walk; RecNo is taken
    // only when there are records.
    const int current = tblLine.IsEmpty() ? 0 : tblLine.RecNo();
    tblLine.DisableControls();
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next()) {
        r = t.AddRow();
        const bool summary = tblLine.FieldByName(QStringLiteral("Id")).asInteger() < 0;
        for (int i = 0; i < columns.size(); ++i) {
            const Column& col = columns[i];
            const Field f = tblLine.FieldByName(col.Field);
            TReportCell& c = t.Cell(r, i);
            c.Bold = summary;
            // A null field leaves an empty cell, but summary lines still get Bold, set just above.
            if (f.isNull())
                continue;
            if (col.Amount) {
                const Money m = f.value().value<Money>();
                c.Text = FormatAmount(m);
                c.Value = m;
                c.Alignment = TReportCell::Align::Right;
            } else if (col.Field == QLatin1String("Date_")) {
                c.Text = dateText(f.value());
            } else if (col.Field.startsWith(QLatin1String("Qty"))) {
                c.Text = QString::number(f.value().toDouble(), 'f', 2);
                c.Alignment = TReportCell::Align::Right;
            } else {
                c.Text = f.asString();
            }
        }
    }
    if (current > 0)
        tblLine.MoveTo(current);
    tblLine.EnableControls();
    return t;
}

// Each record is filled by position, so the rec indexes must follow the order of fields. The qty
// and qtyBalance entries, 11 and 12, are added and filled only when ShowsQty.
TReportData TdmAccountJournal::ToReportData() {
    using T = TReportData::FieldType;
    TReportData d;
    d.Report = QStringLiteral("journal");
    d.Title = QStringLiteral("Account Journal");
    d.Company = dmApp->Company().value(u"Name").toString();
    d.Parameters = {{QStringLiteral("accountKind"), accountKind_},
                    {QStringLiteral("accountKindName"), AcctKindName(accountKind_)},
                    {QStringLiteral("accountId"), accountId_},
                    {QStringLiteral("accountName"), accountName_},
                    {QStringLiteral("from"), from_},
                    {QStringLiteral("to"), to_}};
    QVector<QPair<QString, T>> fields{
        {QStringLiteral("type"), T::Text},       {QStringLiteral("date"), T::Date},
        {QStringLiteral("sourceKind"), T::Text}, {QStringLiteral("sourceId"), T::Integer},
        {QStringLiteral("sourceRef"), T::Text},  {QStringLiteral("description"), T::Text},
        {QStringLiteral("remark"), T::Text},     {QStringLiteral("debit"), T::Money},
        {QStringLiteral("credit"), T::Money},    {QStringLiteral("amount"), T::Money},
        {QStringLiteral("balance"), T::Money}};
    if (ShowsQty()) {
        fields.push_back({QStringLiteral("qty"), T::Number});
        fields.push_back({QStringLiteral("qtyBalance"), T::Number});
    }
    for (const auto& [name, type] : fields)
        d.AddField(name, type);
    auto money = [this](const char* field) {
        const Field f = tblLine.FieldByName(QString::fromLatin1(field));
        return f.isNull() ? QVariant() : QVariant::fromValue(f.value().value<Money>());
    };
    const int current = tblLine.IsEmpty() ? 0 : tblLine.RecNo();
    tblLine.DisableControls();
    int row = 0;
    // The record count is taken before the walk so the last record can be recognised.
    const int last = tblLine.RecordCount();
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next()) {
        ++row;
        QVector<QVariant>& rec = d.AddRecord();
        const bool summary = tblLine.FieldByName(QStringLiteral("Id")).asInteger() < 0;
        // Summary lines are told apart by position: the last record is the change, and any other
        // summary is the opening. With one movement, row 1 is opening, row 2 is line and row 3 is
        // change.
        rec[0] = !summary      ? QStringLiteral("line")
                 : row == last ? QStringLiteral("change")
                               : QStringLiteral("opening");
        const Field date = tblLine.FieldByName(QStringLiteral("Date_"));
        if (!date.isNull())
            rec[1] = date.asDateTime().date();
        // Summary lines leave the source fields empty.
        if (!summary) {
            rec[2] = tblLine.FieldByName(QStringLiteral("SourceKindName")).asString();
            rec[3] = tblLine.FieldByName(QStringLiteral("SourceId")).value();
            rec[4] = tblLine.FieldByName(QStringLiteral("SourceRef")).asString();
        }
        rec[5] = tblLine.FieldByName(QStringLiteral("Description")).asString();
        // The remark is filled only for accounts whose journal shows it; elsewhere it stays empty.
        if (ShowsRemark())
            rec[6] = tblLine.FieldByName(QStringLiteral("Remark")).asString();
        rec[7] = money("Debit");
        rec[8] = money("Credit");
        rec[9] = money("Amount");
        rec[10] = money("Balance");
        if (ShowsQty()) {
            rec[11] = tblLine.FieldByName(QStringLiteral("Qty")).value();
            rec[12] = tblLine.FieldByName(QStringLiteral("QtyBal")).value();
        }
    }
    if (current > 0)
        tblLine.MoveTo(current);
    tblLine.EnableControls();
    return d;
}
