/*
 * Holds one GL account and keeps its IsGroup, ParentId and Kind consistent. The constructor
 * attaches field rules through a wrapper that skips them while a record loads or while quiet_ is
 * above zero, so defaults and the kind changes one rule makes do not set off the others. The rules
 * compare a stored account with its OldIsGroup, OldKind and OldParentId fields. A save moves a
 * non-zero balance when the parent changed, writes the row and rebuilds GLAcctTree. A delete is
 * refused for a built-in account, a non-zero balance or an account still named anywhere.
 */
#include "ledger/GLAcctBO.h"

#include "framework/DocumentFamily.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "ledger/BankAccount.h"
#include "ledger/GLAccountTree.h"
#include "ledger/LedgerKinds.h"
#include "util/Money.h"

namespace {

const QString kIsGroup = QStringLiteral("IsGroup");
const QString kParentId = QStringLiteral("ParentId");
const QString kKind = QStringLiteral("Kind");
const QString kPos = QStringLiteral("Pos");
const QString kBalance = QStringLiteral("Balance");

QString changeNotAllowed(const Field& f) {
    return QStringLiteral("Change of '") + f.label() + QStringLiteral("' value is not allowed!");
}

// A null value or an empty string counts as missing; 0 and "F" do not, so a false IsGroup or a
// kind of 0 passes the required test.
bool isEmptyValue(const QVariant& v) {
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

TboGLAcct::TboGLAcct()
    : TBusinessObject(QStringLiteral("TboGLAcct")) {
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 50).setRequired());
    Table.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));
    Table.AddField(FieldDef(kIsGroup, FieldType::Boolean)
                       .setRequired()
                       .setDisplayLabel(QStringLiteral("Is Group")));
    // Required except for the built-in accounts: see CheckRequiredFields.
    Table.AddField(
        FieldDef(kParentId, FieldType::Integer).setDisplayLabel(QStringLiteral("Subaccount of")));
    Table.AddField(FieldDef(kPos, FieldType::SmallInt).setDisplayLabel(QStringLiteral("Position")));
    Table.AddField(FieldDef(kKind, FieldType::SmallInt)
                       .setRequired()
                       .setDisplayLabel(QStringLiteral("Account Type")));
    Table.AddField(FieldDef(kBalance, FieldType::Currency));
    // A bank account's number at the bank and its currency, against which
    // imported statements are checked.
    Table.AddField(FieldDef(QStringLiteral("BankAcctNo"), FieldType::String, 40)
                       .setDisplayLabel(QStringLiteral("Bank Account No.")));
    Table.AddField(FieldDef(QStringLiteral("Currency"), FieldType::String, 3));
    Table.AddField(FieldDef(QStringLiteral("OldIsGroup"), FieldType::Boolean));
    Table.AddField(FieldDef(QStringLiteral("OldParentId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("OldKind"), FieldType::SmallInt));
    sql_ = TableSql::ForRecord(QStringLiteral("GLAcct"), TableSql::StoredColumns(Table));

    // The previous OnNewRecord handler is kept and runs first. The defaults below come after it,
    // and are not set while a record loads.
    auto newRecord = Table.OnNewRecord;
    Table.OnNewRecord = [this, newRecord](DataSet& t) {
        newRecord(t);
        if (Loading())
            return;
        // Raised so that the default writes do not run the field rules. It is lowered again on an
        // exception, so a failed default does not silence the rules for good.
        ++quiet_;
        try {
            t.FieldByName(kIsGroup).setValue(QStringLiteral("F"));
            t.FieldByName(kKind).setValue(GLKind::Asset);
            t.FieldByName(kBalance).setValue(QVariant::fromValue(Money()));
            t.FieldByName(kPos).setValue(1);
        } catch (...) {
            --quiet_;
            throw;
        }
        --quiet_;
    };

    OpenBuffers();

    // Builds an event handler from a member rule. Every rule below goes through it, so none runs
    // while loading or inside setQuietly.
    auto handler = [this](void (TboGLAcct::*rule)()) {
        return [this, rule](const Field&) {
            if (Loading() || quiet_ > 0)
                return;
            (this->*rule)();
        };
    };
    Table.FieldByName(kIsGroup).events().OnChange = handler(&TboGLAcct::TableIsGroupChange);
    Table.FieldByName(kIsGroup).events().OnValidate = handler(&TboGLAcct::TableIsGroupValidate);
    Table.FieldByName(kParentId).events().OnChange = handler(&TboGLAcct::TableParentIdChange);
    Table.FieldByName(kParentId).events().OnValidate = handler(&TboGLAcct::TableParentIdValidate);
    Table.FieldByName(kKind).events().OnValidate = handler(&TboGLAcct::TableKindValidate);
    // Only CurrencyCode's own checks count here; the code it returns is not used.
    Table.FieldByName(QStringLiteral("Currency")).events().OnValidate = [](const Field& f) {
        TBankAccount::CurrencyCode(f.asString());
    };
    Table.FieldByName(QStringLiteral("Currency")).events().OnChange = [](const Field& f) {
        const QString code = TBankAccount::CurrencyCode(f.asString());
        if (code != f.asString())
            f.setValue(code);
    };
}

TboGLAcct::~TboGLAcct() = default;

// ---- state ----

bool TboGLAcct::isStored() {
    // A record being inserted, or no record at all, is not stored, so the rules that guard stored
    // values let a new account choose freely.
    return Table.State() != DataSetState::Insert && !Table.IsEmpty();
}

bool TboGLAcct::isBuiltIn() {
    const Field id = Table.FieldByName(QStringLiteral("Id"));
    // Needs Id 50 or less on a stored row; a new record never counts, even with a low Id typed in.
    return isStored() && !id.isNull() && id.asInteger() <= LastBuiltInId;
}

TboGLAcct::Parent TboGLAcct::readParent(const QVariant& parentId) {
    Parent p;
    // No parent Id means no parent: found stays false and callers skip their parent checks.
    if (parentId.isNull())
        return p;
    db::Statement& q = Sql.get(QStringLiteral("select Kind, IsGroup from GLAcct where Id = :Id"));
    q.setParam(u"Id", parentId);
    q.open(dmApp->Tr());
    if (q.fetch()) {
        p.found = true;
        p.kind = q.value(0).toInt();
        p.isGroup = q.value(1).toString() == QLatin1String("T");
    }
    q.close();
    return p;
}

void TboGLAcct::setQuietly(const QString& field, const QVariant& value) {
    // Uses the same counting as the new-record defaults, so a rule can write another field without
    // that field's rules firing. Nested calls work because quiet_ is a count.
    ++quiet_;
    try {
        Table.FieldByName(field).setValue(value);
    } catch (...) {
        --quiet_;
        throw;
    }
    --quiet_;
}

// ---- field rules ----

void TboGLAcct::TableIsGroupChange() {
    // Turning an account into a group turns its kind into the matching group kind. The write is
    // quiet because TableKindValidate refuses any kind written into a new group.
    if (Table.FieldByName(kIsGroup).asString() == QLatin1String("T"))
        setQuietly(kKind, GroupKindFor(Table.FieldByName(kKind).asInteger()));
}

void TboGLAcct::TableIsGroupValidate() {
    const Field f = Table.FieldByName(kIsGroup);
    // Only a stored account is held to OldIsGroup; a new one may switch freely.
    if (isStored() && f.asString() != Table.FieldByName(QStringLiteral("OldIsGroup")).asString())
        throw Exception(changeNotAllowed(f));
}

// A posting account follows its new parent's kind when the two do not fit.
void TboGLAcct::TableParentIdChange() {
    const Parent parent = readParent(Table.FieldByName(kParentId).value());
    if (!parent.found)
        return;
    const int kind = Table.FieldByName(kKind).asInteger();
    // The write is quiet, so TableKindValidate's stored and fixed-kind checks do not run on the
    // adopted kind. A parent Id with no row leaves the kind as it is.
    if (parent.kind != kind && !IsKindCompatible(kind, parent.kind))
        setQuietly(kKind, parent.kind);
}

// A stored group or fixed-kind account cannot change its kind, so it may
// move only under a parent that suits its kind.
void TboGLAcct::TableParentIdValidate() {
    const int kind = Table.FieldByName(kKind).asInteger();
    const bool group = Table.FieldByName(kIsGroup).asString() == QLatin1String("T");
    // New accounts and ordinary posting accounts pass here; TableParentIdChange adjusts their kind
    // instead.
    if (!isStored() || (!group && !IsFixedKind(kind)))
        return;
    const Field f = Table.FieldByName(kParentId);
    // A stored account may not lose its parent. The built-in accounts, which are not required to
    // have one, have ParentId read-only.
    if (f.isNull())
        throw Exception(QStringLiteral("Parent not defined!"));
    const Parent parent = readParent(f.value());
    if (!parent.found)
        throw Exception(QStringLiteral("Parent not found!"));
    if (!IsKindCompatible(kind, parent.kind))
        throw Exception(changeNotAllowed(f));
}

void TboGLAcct::TableKindValidate() {
    const Field f = Table.FieldByName(kKind);
    const int kind = f.asInteger();
    const int oldKind = Table.FieldByName(QStringLiteral("OldKind")).asInteger();
    // A group's kind changes only through TableIsGroupChange: a new group refuses any typed kind,
    // and a stored one refuses any kind other than OldKind.
    if (Table.FieldByName(kIsGroup).asString() == QLatin1String("T") &&
        (!isStored() || kind != oldKind))
        throw Exception(QStringLiteral("Changing of type is not allowed for group account!"));
    const Parent parent = readParent(Table.FieldByName(kParentId).value());
    // Checked for every account, stored or new, whenever the parent row exists.
    if (parent.found && !IsKindCompatible(kind, parent.kind))
        throw Exception(f.label() + QStringLiteral(" incompatible with parent!"));
    // A stored account cannot move into or out of a fixed kind.
    if (isStored() && kind != oldKind && (IsFixedKind(kind) || IsFixedKind(oldKind)))
        throw Exception(changeNotAllowed(f));
}

void TboGLAcct::NotifyRefresh() {
    // Built-in accounts get IsGroup, Kind, ParentId and Pos read-only and lose the ParentId
    // requirement. Every other record gets both back, so a refresh after moving to another record
    // resets them.
    const bool builtIn = isBuiltIn();
    for (const QString& name : {kIsGroup, kKind, kParentId, kPos})
        Table.FieldByName(name).setReadOnly(builtIn);
    parentRequired_ = !builtIn;
    TBusinessObject::NotifyRefresh();
}

// As the framework's test, with ParentId required unless the account is
// built in.
void TboGLAcct::CheckRequiredFields() {
    // Does not call the base check; this loop repeats it with the ParentId addition.
    for (int i = 0; i < Table.FieldCount(); ++i) {
        const Field f = Table.FieldAt(i);
        const bool required = f.def().required || (parentRequired_ && f.name() == kParentId);
        if (required && isEmptyValue(f.value()))
            throw Exception(f.label() + QStringLiteral(" field is required!"));
    }
}

QList<int> TboGLAcct::OfferedKinds() {
    const Parent parent = readParent(Table.FieldByName(kParentId).value());
    if (!parent.found)
        return {};
    if (parent.kind == GLKind::Asset)
        return {GLKind::Asset, GLKind::CustomerControl, GLKind::ItemControl, GLKind::Bank};
    if (parent.kind == GLKind::Liability)
        return {GLKind::Liability, GLKind::VendorControl};
    return {parent.kind};
}

bool TboGLAcct::KindListEnabled() {
    // Stored accounts and groups never get the list; a new posting account gets it only while its
    // kind is one of the seven below.
    if (isStored() || Table.FieldByName(kIsGroup).asString() == QLatin1String("T"))
        return false;
    switch (Table.FieldByName(kKind).asInteger()) {
    case GLKind::Asset:
    case GLKind::Liability:
    case GLKind::CustomerControl:
    case GLKind::VendorControl:
    case GLKind::ItemControl:
    case GLKind::Bank:
    case GLKind::SpecialAsset:
        return true;
    default:
        return false;
    }
}

bool TboGLAcct::ParentOffered(int parentId, int parentKind) {
    const Field id = Table.FieldByName(QStringLiteral("Id"));
    // A new record's null Id skips this check, so only a stored account is kept off its own parent
    // list.
    if (!id.isNull() && id.asInteger() == parentId)
        return false;
    const int kind = Table.FieldByName(kKind).asInteger();
    const bool group = Table.FieldByName(kIsGroup).asString() == QLatin1String("T");
    // Only the candidate's kind is compared; parentId serves just to keep the account off its own
    // list.
    if ((isStored() && group) || IsFixedKind(kind))
        return parentKind == GroupKindFor(kind);
    return true;
}

QString TboGLAcct::KindName(int kind) {
    // The names are read again whenever the database's serial differs from the one they were read
    // under. An unknown kind gives an empty string.
    if (kindNamesFile_ != dmApp->Db().serial()) {
        kindNames_.clear();
        for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(),
                                               QStringLiteral("select Kind, Name from GLAcctKind")))
            kindNames_.insert(r.value(u"Kind").toInt(), r.value(u"Name").toString());
        kindNamesFile_ = dmApp->Db().serial();
    }
    return kindNames_.value(kind);
}

// ---- load, save, delete ----

void TboGLAcct::LoadRecord(int id) {
    LoadWith(Sql.get(sql_.load), id);
}

// The balance leaves the old parent chain and joins the new one; when the
// move changes the normal side, the balance changes its sign with it.
// Both chains change in the one lock order every posting uses.
void TboGLAcct::transferBalance() {
    const Field balanceField = Table.FieldByName(kBalance);
    // For example, take a balance of 100 moving from a debit kind to a credit kind: the old chain
    // gets -100, the field becomes -100, and the new chain gets -100.
    Money balance = balanceField.value().value<Money>();
    balances_.Clear();
    const Field oldParent = Table.FieldByName(QStringLiteral("OldParentId"));
    if (!oldParent.isNull())
        balances_.AddToChain(oldParent.asInteger(), -balance);
    if (IsDebitKind(Table.FieldByName(QStringLiteral("OldKind")).asInteger()) !=
        IsDebitKind(Table.FieldByName(kKind).asInteger())) {
        balance = -balance;
        balanceField.setValueForce(QVariant::fromValue(balance));
    }
    const Field newParent = Table.FieldByName(kParentId);
    if (!newParent.isNull())
        balances_.AddToChain(newParent.asInteger(), balance);
    balances_.Apply();
}

// Lookups list accounts by name, so two accounts of one name could not be
// told apart.
void TboGLAcct::refuseDuplicateName() {
    // Names are compared trimmed and case-blind on both sides, so "  cash " clashes with a stored
    // "CASH". The account's own Id is left out, so saving an unchanged account passes.
    const QString name = Table.FieldByName(QStringLiteral("Name")).asString().trimmed();
    const auto same = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select first 1 Id from GLAcct where upper(trim(Name)) = upper(:Name) "
                       "and Id <> :Id"),
        {{QStringLiteral("Name"), name},
         {QStringLiteral("Id"), Table.FieldByName(QStringLiteral("Id")).asInteger()}});
    if (!same.isEmpty())
        throw Exception(QStringLiteral("An account named \"%1\" already exists!").arg(name));
}

void TboGLAcct::ValidateRules() {
    // The framework's rules run first, so their errors come before the name check.
    TBusinessObject::ValidateRules();
    refuseDuplicateName();
}

namespace {

// Everything but documents that names a GL account (the document families
// declare their own). An account still named anywhere cannot go: its lines,
// documents and settings would point at nothing.
struct AccountUse {
    const char* table;
    const char* column;
    const char* what;
};
// Each row is probed on its own, so a table listed with several columns is probed once per column.
// The GLAcct row refuses a group that still has sub-accounts.
constexpr AccountUse kAccountUses[] = {
    {"TransLine", "AccountId", "ledger lines"},
    {"TransLineHist", "AccountId", "ledger history"},
    {"TransLineSum", "AccountId", "monthly ledger summaries"},
    {"GLAcct", "ParentId", "sub-accounts"},
    {"CustAcct", "ControlAccountId", "customers"},
    {"VendAcct", "ControlAccountId", "vendors"},
    {"ItemAcct", "ControlAccountId", "items"},
    {"ItemAcct", "SalesAcctId", "items"},
    {"ItemAcct", "SalesReturnAcctId", "items"},
    {"ItemAcct", "PurcAcctId", "items"},
    {"ItemAcct", "CogsAcctId", "items"},
    {"PaymentMethod", "AcctId", "payment methods"},
    {"Preference", "CustControlAcctId", "the preferences"},
    {"Preference", "VendControlAcctId", "the preferences"},
    {"Preference", "ItemControlAcctId", "the preferences"},
    {"Preference", "ItemSalesAcctId", "the preferences"},
    {"Preference", "ItemSalesReturnAcctId", "the preferences"},
    {"Preference", "ItemPurcAcctId", "the preferences"},
    {"Preference", "ItemCogsAcctId", "the preferences"},
    {"Preference", "SalesDiscountAcctId", "the preferences"},
    {"Preference", "PurcDiscountAcctId", "the preferences"},
    {"Preference", "RetainedEarningsAcctId", "the preferences"},
};

} // namespace

void TboGLAcct::refuseWhileReferenced() {
    QList<DocumentFamilies::TUse> uses;
    for (const AccountUse& use : kAccountUses)
        uses.append({QLatin1String(use.table), QLatin1String(use.column),
                     QLatin1String(use.what)});
    uses += DocumentFamilies::ReferencesTo(QStringLiteral("GLAcct"));
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    // The first use found stops the delete and names what uses the account; the remaining uses are
    // not probed.
    for (const DocumentFamilies::TUse& use : uses) {
        db::Statement& probe = Sql.get(
            QStringLiteral("select first 1 1 from %1 where %2 = :Id").arg(use.table, use.column));
        probe.setParam(u"Id", id);
        probe.open(dmApp->Tr());
        const bool used = probe.fetch();
        probe.close();
        if (used)
            throw Exception(
                QStringLiteral("Cannot delete record: the account is used by %1!").arg(use.what));
    }
}

void TboGLAcct::DoPost() {
    // A failed save leaves the buffer as the user left it, so that trying
    // again transfers the stored balance once more.
    const Field balance = Table.FieldByName(kBalance);
    // The only write transferBalance makes to the record is the balance sign, and this value
    // undoes it.
    const QVariant balanceAsLoaded = balance.value();
    try {
        // Only an edited account can have moved; inserts skip the transfer.
        if (Table.State() == DataSetState::Edit) {
            const QVariant parent = Table.FieldByName(kParentId).value();
            const QVariant oldParent = Table.FieldByName(QStringLiteral("OldParentId")).value();
            // A move covers null to an Id, an Id to null, and one Id to another; 12 to 12 is not a
            // move.
            const bool moved = parent.isNull() != oldParent.isNull() ||
                               (!parent.isNull() && parent.toInt() != oldParent.toInt());
            if (moved && !balance.value().value<Money>().isZero())
                transferBalance();
        }
        PostWith(Sql.get(sql_.insert), Sql.get(sql_.update));
        // Rebuilt inside the save's transaction, so a parent loop caught by WalkTree fails the
        // save and restores the balance.
        RebuildAccountTree(false);
    } catch (...) {
        balance.setValueForce(balanceAsLoaded);
        throw;
    }
}

void TboGLAcct::BeforeDeleteRecord() {
    // The checks run in this order: built-in, balance, then every place the account is named.
    if (Table.FieldByName(QStringLiteral("Id")).asInteger() <= LastBuiltInId)
        throw Exception(QStringLiteral("Cannot delete record because this is a root account"));
    if (!Table.FieldByName(kBalance).value().value<Money>().isZero())
        throw Exception(QStringLiteral("Cannot delete record because balance is not zero!"));
    refuseWhileReferenced();
}

void TboGLAcct::DeleteRecord() {
    DeleteWith(Sql.get(sql_.remove));
    RebuildAccountTree(false);
}

void TboGLAcct::RebuildAccountTree(bool ownTransaction) {
    if (ownTransaction)
        dmApp->StartTrans();
    try {
        db::Database& db = dmApp->Db();
        db::Transaction& tr = dmApp->Tr();
        // Everything is rewritten. With ownTransaction false, the caller's transaction holds the
        // delete and the inserts until that transaction commits or rolls back.
        db::exec(db, tr, QStringLiteral("delete from GLAcctTree"));
        const auto accounts =
            db::selectRows(db, tr, QStringLiteral("select Id, ParentId, IsGroup, Pos from GLAcct"));
        TGLAccountTree tree(int(accounts.size()));
        // A null ParentId reads as 0, which puts the account under the top.
        for (const db::Row& a : accounts)
            tree.AddAccount(a.value(u"Id").toInt(), a.value(u"ParentId").toInt(),
                            a.value(u"IsGroup").toString() == QLatin1String("T"),
                            a.value(u"Pos").toInt());
        db::Statement insert(
            db,
            QStringLiteral("insert into GLAcctTree (Id, Seq, Level_) values (:Id, :Seq, :Level_)"));
        // Each account is inserted as the walk reaches it, so a walk error leaves the rows written
        // so far in the transaction.
        tree.WalkTree([&](int id, int seq, int level) {
            insert.setParam(u"Id", id);
            insert.setParam(u"Seq", seq);
            insert.setParam(u"Level_", level);
            insert.execute(tr);
        });
        if (ownTransaction)
            dmApp->CommitTrans();
    } catch (...) {
        if (ownTransaction) {
            // A failure of the rollback is swallowed, so the exception that caused the rollback is
            // the one rethrown.
            try {
                dmApp->RollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}
