/*
 * Maintains customer and vendor accounts through one business object set up by a PartyKind. The
 * PartyKind supplies the table, noun, foreign-key field, preference prefix, ledger kinds and any
 * extra tables that name the party. The constructor declares the common and side-specific fields,
 * builds the record statements with an update that never writes Balance, chains the new-record
 * defaults and then installs the field rules. Saving forces a new record's balance to zero, and
 * deleting is refused while the balance is not zero or while any ledger line, document or extra
 * use names the party. Static helpers check a looked-up party and read its contact, and a layout
 * upgrade adds Email to data files that lack it.
 */
#include "invoicing/PartyAcctBO.h"

#include "framework/DocumentFamily.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "ledger/BalanceChanges.h"
#include "ledger/LedgerKinds.h"
#include "util/MailAddress.h"
#include "util/Money.h"

namespace {

const QString kId = QStringLiteral("Id");
const QString kName = QStringLiteral("Name");
const QString kPrintedName = QStringLiteral("PrintedName");
const QString kControlAccountId = QStringLiteral("ControlAccountId");
const QString kBalance = QStringLiteral("Balance");
const QString kCreditLimit = QStringLiteral("CreditLimit");
const QString kTermsId = QStringLiteral("TermsId");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTaxAfterDisc = QStringLiteral("TaxAfterDisc");
const QString kIsActive = QStringLiteral("IsActive");
const QString kEmail = QStringLiteral("Email");

// Runs on every opening of a data file, before anything reads it.
const bool registered = [] {
    TdmApp::AddLayoutUpgrade(&TboPartyAcct::UpgradeDataFile);
    return true;
}();

} // namespace

// The customer side has no extra uses; what names a customer comes from the document families
// alone.
const PartyKind& PartyKind::Customer() {
    static const PartyKind kind{
        QStringLiteral("CustAcct"),
        QStringLiteral("Customer"),
        QStringLiteral("CustAcctId"),
        QStringLiteral("Cust"),
        GLKind::CustomerControl,
        AcctKind::Customer,
        {},
    };
    return kind;
}

const PartyKind& PartyKind::Vendor() {
    // The vendor side also counts items that name it as preferred vendor, so a vendor chosen on an
    // item is not deleted.
    static const PartyKind kind{
        QStringLiteral("VendAcct"),
        QStringLiteral("Vendor"),
        QStringLiteral("VendAcctId"),
        QStringLiteral("Vend"),
        GLKind::VendorControl,
        AcctKind::Vendor,
        {{QStringLiteral("ItemAcct"), QStringLiteral("PreferredVendAcctId"),
          QStringLiteral("items")}},
    };
    return kind;
}

TboPartyAcct::TboPartyAcct(const PartyKind& kind)
    : TBusinessObject(QStringLiteral("Tbo") + kind.table), kind_(kind) {
    DataSet& t = Table;
    t.AddField(FieldDef(kName, FieldType::String, 50).setRequired());
    t.AddField(FieldDef(kPrintedName, FieldType::String, 50).setDisplayLabel("Printed Name"));
    t.AddField(FieldDef(kControlAccountId, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel("Control Account"));
    t.AddField(FieldDef(kBalance, FieldType::Currency).setRequired().setReadOnly());
    t.AddField(
        FieldDef(kCreditLimit, FieldType::Currency).setRequired().setDisplayLabel("Credit Limit"));
    t.AddField(FieldDef(kTermsId, FieldType::Integer).setRequired().setDisplayLabel("Terms"));
    t.AddField(FieldDef(kTaxId, FieldType::Integer).setDisplayLabel("Tax"));
    t.AddField(FieldDef(kTaxAfterDisc, FieldType::Boolean)
                   .setRequired()
                   .setDisplayLabel("Calc. Tax After Discount"));
    t.AddField(FieldDef(QStringLiteral("Contact"), FieldType::String, 30));
    t.AddField(FieldDef(QStringLiteral("Phone"), FieldType::String, 30));
    t.AddField(FieldDef(QStringLiteral("Fax"), FieldType::String, 30));
    t.AddField(FieldDef(kEmail, FieldType::String, 100).setDisplayLabel("E-mail"));
    // Customers carry a price group, billing and shipping addresses and a sales rep; vendors carry
    // a single address and a tax registration number.
    if (kind.table == QLatin1String("CustAcct")) {
        t.AddField(FieldDef(QStringLiteral("PriceGroupId"), FieldType::Integer)
                       .setDisplayLabel("Price Group"));
        t.AddField(FieldDef(QStringLiteral("BillToAddress"), FieldType::String, 150)
                       .setDisplayLabel("Bill To Address"));
        t.AddField(FieldDef(QStringLiteral("ShipToAddress"), FieldType::String, 150)
                       .setDisplayLabel("Ship To Address"));
        t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer)
                       .setDisplayLabel("Sales Rep"));
    } else {
        t.AddField(FieldDef(QStringLiteral("Address"), FieldType::String, 150));
        t.AddField(FieldDef(QStringLiteral("TaxRegistrationNo"), FieldType::String, 30)
                       .setDisplayLabel("Tax Registration No"));
    }
    t.AddField(FieldDef(kIsActive, FieldType::Boolean).setRequired().setDisplayLabel("Active"));
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30)
                       .setDisplayLabel(QStringLiteral("Field %1").arg(i)));
    for (int i = 1; i <= 3; ++i)
        t.AddField(FieldDef(QStringLiteral("Memo%1").arg(i), FieldType::Memo)
                       .setDisplayLabel(QStringLiteral("Memo %1").arg(i)));
    // Insert, load and remove cover every stored column; only the update statement is rebuilt from
    // the list without Balance.
    QStringList columns = TableSql::StoredColumns(t);
    sql_ = TableSql::ForRecord(kind.table, columns);
    // The ledger alone changes the balance of a stored record.
    columns.removeAll(kBalance);
    sql_.update = TableSql::ForRecord(kind.table, columns).update;

    auto newRecord = t.OnNewRecord;
    t.OnNewRecord = [this, newRecord](DataSet& r) {
        // The earlier handler runs first; while loading, no defaults are set, so stored values
        // stay as read.
        newRecord(r);
        if (Loading())
            return;
        r.FieldByName(kBalance).setValueForce(QVariant::fromValue(Money()));
        r.FieldByName(kIsActive).setValue(QStringLiteral("T"));
        // Each default comes from the preferences under the side's prefix; for example, "Cust"
        // gives CustControlAcctId, CustTermsId, CustCreditLimit, CustTaxItemId and
        // CustTaxAfterDisc. A null TaxAfterDisc preference becomes "F".
        const db::Row& pref = dmApp->Preference();
        const QString p = kind_.preferencePrefix;
        r.FieldByName(kControlAccountId)
            .setValueForce(pref.value(p + QLatin1String("ControlAcctId")));
        r.FieldByName(kTermsId).setValue(pref.value(p + QLatin1String("TermsId")));
        r.FieldByName(kCreditLimit).setValue(pref.value(p + QLatin1String("CreditLimit")));
        r.FieldByName(kTaxId).setValue(pref.value(p + QLatin1String("TaxItemId")));
        const QVariant after = pref.value(p + QLatin1String("TaxAfterDisc"));
        r.FieldByName(kTaxAfterDisc)
            .setValue(after.isNull() ? QVariant(QStringLiteral("F")) : after);
    };
    OpenBuffers();

    // Every change of Name outside loading overwrites PrintedName, so a different printed name has
    // to be typed after the name.
    t.FieldByName(kName).events().OnChange = [this](const Field& f) {
        if (!Loading())
            Table.FieldByName(kPrintedName).setValue(f.value());
    };
    // Once the party is stored its control account cannot change; a new party must pick a posting
    // account of the side's control kind.
    t.FieldByName(kControlAccountId).events().OnValidate = [this](const Field& f) {
        if (Loading())
            return;
        if (isStored())
            throw Exception(
                QStringLiteral("Changing of control account is not allowed during update!"));
        validateControlAccount(f);
    };
    t.FieldByName(kEmail).events().OnValidate = [this](const Field& f) {
        // An empty address passes; any other is checked after trimming.
        const QString address = f.asString().trimmed();
        if (!Loading() && !address.isEmpty() && !IsMailAddress(address))
            throw Exception(QStringLiteral("'%1' is not an e-mail address!").arg(address));
    };
    t.FieldByName(kIsActive).events().OnValidate = [this](const Field& f) {
        // Only setting the flag to "F" is checked: a party with any balance cannot be made
        // inactive.
        if (Loading() || f.asString() != QLatin1String("F"))
            return;
        if (!MoneyOf(Table.FieldByName(kBalance).value()).isZero())
            throw Exception(kind_.noun +
                            QStringLiteral("'s balance is not zero!  Cannot set to inactive!"));
    };
}

bool TboPartyAcct::isStored() {
    // Stored means the table holds a record that is not being inserted.
    return Table.State() != DataSetState::Insert && !Table.IsEmpty();
}

void TboPartyAcct::validateControlAccount(const Field& f) {
    // A null account passes here and is left to the field's required rule.
    if (!f.isNull())
        CheckPostingAccount(f.asInteger(),
                            [kind = kind_.controlKind](int k) { return k == kind; });
}

// Checks a party row read elsewhere: no row raises ERecordNotFound, and any IsActive value but "T"
// counts as inactive.
void TboPartyAcct::CheckUsable(const PartyKind& kind, const db::Row& row) {
    if (row.isEmpty())
        throw ERecordNotFound(kind.noun + QStringLiteral(" not found!"));
    if (row.value(u"IsActive").toString() != QLatin1String("T"))
        throw Exception(QStringLiteral("%1 '%2' is inactive!")
                            .arg(kind.noun, row.value(u"Name").toString().trimmed()));
}

TboPartyAcct::Contact TboPartyAcct::ContactOf(const PartyKind& kind, int id) {
    const auto rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select Name, Email from %1 where Id = :Id").arg(kind.table), {{kId, id}});
    // An unknown Id gives an empty Contact instead of an error.
    if (rows.isEmpty())
        return {};
    return {rows.first().value(kName).toString().trimmed(),
            rows.first().value(kEmail).toString().trimmed()};
}

void TboPartyAcct::UpgradeDataFile(db::Database& db) {
    // The names are upper case because the Firebird system table rdb$relation_fields stores
    // unquoted identifiers that way.
    for (const char* table : {"CUSTACCT", "VENDACCT"}) {
        bool have = true;
        // The column check runs in its own transaction, and the alter runs in a second one only
        // when the column is absent, so a data file that already has Email is not altered.
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            have = !db::selectRows(db, tr,
                                   QStringLiteral("select 1 from rdb$relation_fields where "
                                                  "rdb$relation_name = '%1' and "
                                                  "rdb$field_name = 'EMAIL'")
                                       .arg(QLatin1String(table)))
                        .isEmpty();
        });
        if (!have)
            db::RunInTransaction(db, [&](db::Transaction& tr) {
                db::exec(db, tr,
                         QStringLiteral("alter table %1 add Email varchar(100)")
                             .arg(QLatin1String(table)));
            });
    }
}

void TboPartyAcct::LoadRecord(int id) {
    LoadWith(Sql.get(sql_.load), id);
}

void TboPartyAcct::DoPost() {
    // A new record starts at zero whatever the buffer says.
    if (Table.State() == DataSetState::Insert)
        Table.FieldByName(kBalance).setValueForce(QVariant::fromValue(Money()));
    // The update statement leaves Balance out, so an edited record cannot overwrite the balance
    // the ledger keeps.
    PostWith(Sql.get(sql_.insert), Sql.get(sql_.update));
}

void TboPartyAcct::BeforeDeleteRecord() {
    if (!MoneyOf(Table.FieldByName(kBalance).value()).isZero())
        throw Exception(QStringLiteral("Cannot delete record because balance is not zero!"));
    refuseWhileNamed();
}

// A party whose ledger lines net to zero still has its history: it is kept
// while any ledger line or document names it.
void TboPartyAcct::refuseWhileNamed() {
    // Each probe is cached by its text and only tells whether any row exists.
    const int id = Table.FieldByName(kId).asInteger();
    const auto named = [&](const QString& sql) {
        db::Statement& probe = Sql.get(sql);
        probe.setParam(u"Id", id);
        probe.open(dmApp->Tr());
        const bool used = probe.fetch();
        probe.close();
        return used;
    };
    // Current and historical ledger lines name the party by the side's account kind, with the
    // party's Id as sub-account.
    for (const char* ledger : {"TransLine", "TransLineHist"})
        if (named(QStringLiteral("select first 1 1 from %1 where AccountKind = %2 and "
                                 "SubAccountId = :Id")
                      .arg(QLatin1String(ledger))
                      .arg(kind_.accountKind)))
            throw Exception(QStringLiteral("Cannot delete record: the %1 is used by ledger lines!")
                                .arg(kind_.noun.toLower()));
    // The document families' references to the party table come first, then the side's extra uses;
    // the first one that still names the party stops the delete with its description.
    QList<DocumentFamilies::TUse> uses = DocumentFamilies::ReferencesTo(kind_.table);
    for (const PartyKind::Use& use : kind_.uses)
        uses.append({use.table, use.column, use.what});
    for (const DocumentFamilies::TUse& use : uses)
        if (named(QStringLiteral("select first 1 1 from %1 where %2 = :Id")
                      .arg(use.table, use.column)))
            throw Exception(QStringLiteral("Cannot delete record: the %1 is used by %2!")
                                .arg(kind_.noun.toLower(), use.what));
}

void TboPartyAcct::DeleteRecord() {
    DeleteWith(Sql.get(sql_.remove));
}
