/*
 * Business object for one ItemAcct record, with its bill-of-materials lines in Part, a stock card
 * built from its cost layers and its movement history. The constructor defines the fields, builds
 * the SQL, and hooks field events to rules. These rules do nothing while loading or while quiet_
 * is above zero, so the object can write its own fields without re-triggering them. Changing Kind
 * resets the taxable flag, the stock quantities and the accounts, then fills defaults. Posting or
 * deleting a part line recomputes an assembly's cost price. Saving writes the header and the
 * lines, and merges the layers when the item switches to average costing.
 */
#include "inventory/ItemAcctBO.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "framework/DocumentFamily.h"
#include "inventory/CostLayers.h"
#include "inventory/ItemKinds.h"
#include "ledger/BalanceChanges.h"
#include "ledger/LedgerKinds.h"
#include "util/Money.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QString kId = QStringLiteral("Id");
const QString kKind = QStringLiteral("Kind");
const QString kTaxable = QStringLiteral("Taxable");
const QString kSalesPrice = QStringLiteral("SalesPrice");
const QString kCostPrice = QStringLiteral("CostPrice");
const QString kPerc = QStringLiteral("Perc");
const QString kSalesAcctId = QStringLiteral("SalesAcctId");
const QString kSalesReturnAcctId = QStringLiteral("SalesReturnAcctId");
const QString kPurcAcctId = QStringLiteral("PurcAcctId");
const QString kQtyOnHand = QStringLiteral("QtyOnHand");
const QString kControlAccountId = QStringLiteral("ControlAccountId");
const QString kCogsAcctId = QStringLiteral("CogsAcctId");
const QString kCostMethodKind = QStringLiteral("CostMethodKind");
const QString kBalance = QStringLiteral("Balance");
const QString kMinimumQty = QStringLiteral("MinimumQty");
const QString kReorderQty = QStringLiteral("ReorderQty");
const QString kIsActive = QStringLiteral("IsActive");
const QString kCategory = QStringLiteral("Category");
const QString kSubcategory = QStringLiteral("Subcategory");
const QString kPartId = QStringLiteral("PartId");
const QString kQty = QStringLiteral("Qty");

// Null and an empty string both count as missing. A numeric 0 or a "F" flag counts as present.
bool isEmptyValue(const QVariant& v) {
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

QString changeNotAllowed(const Field& f) {
    return QStringLiteral("Change of '") + f.label() + QStringLiteral("' value is not allowed!");
}

// Drops only trailing spaces; leading spaces, tabs and newlines stay. For example "Tools  "
// becomes "Tools", and "   " becomes empty.
QString trimTrailing(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    return s;
}

// Scoped counter for quiet sections: each live Counter adds one to the referenced int and takes it
// back when destroyed, also when an exception leaves the scope. Nested quiet sections therefore
// stay quiet until the outermost one ends.
struct Counter {
    int& count;
    explicit Counter(int& c) : count(c) { ++count; }
    ~Counter() { --count; }
};

} // namespace

TboItemAcct::TboItemAcct()
    : TCompositeBusinessObject(QStringLiteral("TboItemAcct")) {
    DataSet& t = Table;
    t.AddField(FieldDef(kKind, FieldType::SmallInt).setRequired().setDisplayLabel("Type"));
    t.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 50).setRequired());
    t.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 255));
    t.AddField(FieldDef(kTaxable, FieldType::Boolean));
    t.AddField(FieldDef(kSalesPrice, FieldType::Currency).setDisplayLabel("Sales Price"));
    t.AddField(FieldDef(kCostPrice, FieldType::Currency).setDisplayLabel("Cost Price"));
    t.AddField(FieldDef(kPerc, FieldType::Float).setDisplayLabel("Percentage"));
    t.AddField(
        FieldDef(kSalesAcctId, FieldType::Integer).setDisplayLabel("Posting Account (Sales)"));
    t.AddField(FieldDef(kSalesReturnAcctId, FieldType::Integer)
                   .setDisplayLabel("Posting Account (Sales Return)"));
    t.AddField(
        FieldDef(kPurcAcctId, FieldType::Integer).setDisplayLabel("Posting Account (Purchase)"));
    t.AddField(FieldDef(kQtyOnHand, FieldType::Float).setDisplayLabel("Qty On Hand").setReadOnly());
    t.AddField(FieldDef(kControlAccountId, FieldType::Integer).setDisplayLabel("Control Account"));
    t.AddField(FieldDef(kCogsAcctId, FieldType::Integer).setDisplayLabel("COGS Account"));
    t.AddField(FieldDef(kCostMethodKind, FieldType::SmallInt).setDisplayLabel("Cost Method"));
    t.AddField(FieldDef(QStringLiteral("PreferredVendAcctId"), FieldType::Integer)
                   .setDisplayLabel("Preferred Vendor"));
    t.AddField(FieldDef(kBalance, FieldType::Currency).setReadOnly());
    t.AddField(FieldDef(kMinimumQty, FieldType::Float).setDisplayLabel("Minimum Qty"));
    t.AddField(FieldDef(kReorderQty, FieldType::Float).setDisplayLabel("Reorder Qty"));
    t.AddField(FieldDef(kIsActive, FieldType::Boolean).setRequired().setDisplayLabel("Active"));
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30)
                       .setDisplayLabel(QStringLiteral("Field %1").arg(i)));
    t.AddField(FieldDef(kCategory, FieldType::String, 100));
    t.AddField(FieldDef(kSubcategory, FieldType::String, 100));
    // DoPost compares the cost method against this field to tell when the item switches to average
    // costing.
    t.AddField(FieldDef(QStringLiteral("OldCostMethodKind"), FieldType::SmallInt));

    DataSet& l = tblLine;
    l.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    l.AddField(FieldDef(kPartId, FieldType::Integer).setRequired().setDisplayLabel("Part Name"));
    l.AddField(FieldDef(kQty, FieldType::Float).setRequired());
    l.AddField(FieldDef(QStringLiteral("OldPartId"), FieldType::Integer));
    // PartName and PartDescription are lookups keyed on PartId, resolved through lookupName and
    // its cache.
    l.AddField(FieldDef(QStringLiteral("PartName"), FieldType::String, 50)
                   .setDisplayLabel("Part Name")
                   .setLookup(kPartId, [this](const QVariant& id) {
                       return QVariant(lookupName(QStringLiteral("Name"), id));
                   }));
    l.AddField(FieldDef(QStringLiteral("PartDescription"), FieldType::String, 255)
                   .setDisplayLabel("Part Description")
                   .setLookup(kPartId, [this](const QVariant& id) {
                       return QVariant(lookupName(QStringLiteral("Description"), id));
                   }));
    Lines.KeyFieldNames = {kPartId};
    // The load, insert and delete statements cover every stored column. Only the update statement
    // is rebuilt without the two columns below.
    QStringList columns = TableSql::StoredColumns(t);
    header_ = TableSql::ForRecord(QStringLiteral("ItemAcct"), columns);
    // The stock and the ledger alone change QtyOnHand and Balance.
    columns.removeAll(kQtyOnHand);
    columns.removeAll(kBalance);
    header_.update = TableSql::ForRecord(QStringLiteral("ItemAcct"), columns).update;
    parts_ = TableSql::ForLines(QStringLiteral("Part"), TableSql::StoredColumns(l), kPartId,
                                {kPartId});

    // StockCard and Movements are display-only sets filled on load; DoPost never writes them.
    StockCard.AddField(FieldDef(kQty, FieldType::Float).setDisplayLabel("Qty"));
    StockCard.AddField(FieldDef(QStringLiteral("COG"), FieldType::Currency));
    StockCard.AddField(
        FieldDef(QStringLiteral("UnitPrice"), FieldType::Currency).setDisplayLabel("COG/Qty"));
    StockCard.Open();
    Movements.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime)
                           .setDisplayLabel(QStringLiteral("Date")));
    Movements.AddField(FieldDef(QStringLiteral("Source"), FieldType::String, 3));
    Movements.AddField(FieldDef(QStringLiteral("SourceRef"), FieldType::String, 20)
                           .setDisplayLabel(QStringLiteral("Ref")));
    Movements.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));
    Movements.AddField(FieldDef(kQty, FieldType::Float));
    Movements.AddField(FieldDef(QStringLiteral("Cog"), FieldType::Currency)
                           .setDisplayLabel(QStringLiteral("Value")));
    Movements.AddField(FieldDef(QStringLiteral("RunningQty"), FieldType::Float)
                           .setDisplayLabel(QStringLiteral("Qty on Hand")));
    Movements.AddField(FieldDef(QStringLiteral("RunningValue"), FieldType::Currency)
                           .setDisplayLabel(QStringLiteral("Value on Hand")));
    Movements.Open();

    // Keeps the earlier OnNewRecord handler and runs it first, then adds this object's defaults.
    auto newHeader = t.OnNewRecord;
    t.OnNewRecord = [this, newHeader](DataSet& h) {
        newHeader(h);
        // While loading, the record is filled from the database, so no defaults are set.
        if (Loading())
            return;
        {
            // The defaults are written quietly so that validation rules, such as the IsActive
            // check, do not run on them.
            Counter quiet(quiet_);
            h.FieldByName(kTaxable).setValue(QStringLiteral("T"));
            for (const QString& f : {kSalesPrice, kCostPrice, kBalance})
                h.FieldByName(f).setValueForce(QVariant::fromValue(Money()));
            h.FieldByName(kPerc).setValue(0.0);
            h.FieldByName(kIsActive).setValue(QStringLiteral("T"));
        }
        // Through the kind rule, so a new item starts with its defaults.
        h.FieldByName(kKind).setValue(ItemKind::Service);
    };

    OpenBuffers();

    // Wraps each handler so it returns at once while loading or while quiet_ is above zero. As a
    // result, writes made inside a Counter never trip the user-facing rules.
    const auto rule = [this](auto fn) {
        return [this, fn](const Field& f) {
            if (Loading() || quiet_ > 0)
                return;
            fn(f);
        };
    };
    t.FieldByName(kKind).events().OnChange = rule([this](const Field&) { kindChanged(); });
    // Kind can change only while inserting or while the table is empty. Once a record is stored,
    // its Kind is fixed.
    t.FieldByName(kKind).events().OnValidate = rule([this](const Field& f) {
        if (isStored())
            throw Exception(changeNotAllowed(f));
    });
    // Only ComputeAssemblyCost writes an assembly's cost, and it writes quietly, so it passes this
    // check.
    t.FieldByName(kCostPrice).events().OnValidate = rule([this](const Field&) {
        if (kind() == ItemKind::Assembly)
            throw Exception(QStringLiteral("Changing of Cost Price is not allowed because it is "
                                           "computed automatically by the system for Assembly!"));
    });
    // The update check comes first. A new record must then use an account of the item-control
    // kind.
    t.FieldByName(kControlAccountId).events().OnValidate = rule([this](const Field& f) {
        if (isStored())
            throw Exception(
                QStringLiteral("Changing of control account is not allowed during update!"));
        validateAccount(f, [](int k) { return k == GLKind::ItemControl; });
    });
    // Only deactivation is checked; any value other than "F" returns at once. The balance must be
    // zero for every kind, the quantity only for stocked kinds.
    t.FieldByName(kIsActive).events().OnValidate = rule([this](const Field& f) {
        if (f.asString() != QLatin1String("F"))
            return;
        if (!MoneyOf(Table.FieldByName(kBalance).value()).isZero())
            throw Exception(QStringLiteral("Item's balance is not zero!  Cannot set to inactive!"));
        if (IsStockedKind(kind()) && Table.FieldByName(kQtyOnHand).asFloat() != 0)
            throw Exception(
                QStringLiteral("Item's quantity is not zero!  Cannot set to inactive!"));
    });

    // The window's account lists offer only these accounts.
    const auto account = [this, rule](bool (*fits)(int kind)) {
        // fits is a plain function pointer, so the lambdas passed to account must not capture
        // anything.
        return rule([this, fits](const Field& f) { validateAccount(f, fits); });
    };
    t.FieldByName(kCogsAcctId).events().OnValidate =
        account([](int k) { return k == GLKind::CostOfGoodsSold; });
    // The three posting accounts accept any account except customer, vendor and item control
    // accounts.
    for (const QString& name : {kSalesAcctId, kSalesReturnAcctId, kPurcAcctId})
        t.FieldByName(name).events().OnValidate = account([](int k) {
            return k != GLKind::CustomerControl && k != GLKind::VendorControl &&
                   k != GLKind::ItemControl;
        });

    l.FieldByName(kPartId).events().OnValidate = rule([this](const Field& f) { validatePart(f); });
    // Null and zero pass; only a negative quantity is refused.
    l.FieldByName(kQty).events().OnValidate = rule([](const Field& f) {
        if (!f.isNull() && f.asFloat() < 0)
            throw Exception(f.label() + QStringLiteral(" must be greate then 0!"));
    });
    auto newLine = l.OnNewRecord;
    // A new line starts with Qty 1, except while loading.
    l.OnNewRecord = [this, newLine](DataSet& line) {
        newLine(line);
        if (!Loading())
            line.FieldByName(kQty).setValueForce(1.0);
    };
    // Runs any existing AfterPost or AfterDelete handler first, then recomputes the assembly cost.
    // This way each posted or deleted part line refreshes CostPrice, except while loading or
    // quiet.
    const auto linesChanged = [this](DataSet::Event chained) {
        return [this, chained](DataSet& line) {
            if (chained)
                chained(line);
            if (!Loading() && quiet_ == 0)
                ComputeAssemblyCost();
        };
    };
    l.AfterPost = linesChanged(l.AfterPost);
    l.AfterDelete = linesChanged(l.AfterDelete);
}

TboItemAcct::~TboItemAcct() = default;

// ---- state ----

bool TboItemAcct::isStored() {
    // Insert state, or an empty table, means the record has not been stored yet.
    return Table.State() != DataSetState::Insert && !Table.IsEmpty();
}

int TboItemAcct::kind() {
    return Table.FieldByName(kKind).asInteger();
}

void TboItemAcct::setQuietly(DataSet& t, const QString& field, const QVariant& value) {
    Counter quiet(quiet_);
    t.FieldByName(field).setValue(value);
}

// Results are cached per column and id, under a key such as "Name:12". The cache is cleared on
// each load and in EmptyBuffers. An id with no matching row caches an empty string, and a
// Description keeps only its first line.
QString TboItemAcct::lookupName(const QString& column, const QVariant& id) {
    if (id.isNull())
        return {};
    const QString key = column + u':' + id.toString();
    const auto cached = names_.constFind(key);
    if (cached != names_.constEnd())
        return *cached;
    db::Statement& q =
        Sql.get(QStringLiteral("select %1 from ItemAcct where Id = :Id").arg(column));
    q.setParam(u"Id", id);
    q.open(dmApp->Tr());
    QString text = q.fetch() ? q.value(0).toString() : QString();
    q.close();
    if (column == QLatin1String("Description"))
        text = text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    names_.insert(key, text);
    return text;
}

// QVector::value(0) yields a default Row when the query finds no matching kind.
QString TboItemAcct::KindName(int kind) {
    return db::selectRows(dmApp->Db(), dmApp->Tr(),
                          QStringLiteral("select Name from ItemKind where Kind = :Kind"),
                          {{QStringLiteral("Kind"), kind}})
        .value(0)
        .value(u"Name")
        .toString();
}

QString TboItemAcct::CostMethodName(int method) {
    return db::selectRows(dmApp->Db(), dmApp->Tr(),
                          QStringLiteral("select Name from CostMethodKind where Kind = :Kind"),
                          {{QStringLiteral("Kind"), method}})
        .value(0)
        .value(u"Name")
        .toString();
}

// ---- kind rules ----

void TboItemAcct::kindChanged() {
    // Every write below runs inside one quiet section, so setting Taxable or clearing accounts
    // does not re-trigger the kind or account rules. Stocked kinds get 0 in the three quantity
    // fields; other kinds get null.
    const int k = kind();
    Counter quiet(quiet_);
    Table.FieldByName(kTaxable).setValue(IsPostingKind(k) ? QStringLiteral("T")
                                                          : QStringLiteral("F"));
    for (const QString& f : {kQtyOnHand, kMinimumQty, kReorderQty})
        Table.FieldByName(f).setValueForce(IsStockedKind(k) ? QVariant(0.0) : QVariant());
    // Must run before clearNotRequired and defaultsFromPreferences, since both read
    // requiredByKind_.
    setRequiredByKind();
    clearNotRequired();
    defaultsFromPreferences();
}

void TboItemAcct::setRequiredByKind() {
    // Only stocked kinds add required fields: the sales and sales-return accounts, the cost
    // method, and the control and COGS accounts.
    requiredByKind_.clear();
    if (IsStockedKind(kind()))
        requiredByKind_ = {kSalesAcctId, kSalesReturnAcctId, kCostMethodKind, kControlAccountId,
                           kCogsAcctId};
}

void TboItemAcct::clearNotRequired() {
    // PurcAcctId is never in requiredByKind_, so it is always cleared here.
    // defaultsFromPreferences or defaultsForTax may then refill it.
    for (const QString& f :
         {kSalesAcctId, kSalesReturnAcctId, kControlAccountId, kCogsAcctId, kPurcAcctId})
        if (!requiredByKind_.contains(f))
            Table.FieldByName(f).setValueForce(QVariant());
}

void TboItemAcct::defaultsFromPreferences() {
    const db::Row& pref = dmApp->Preference();
    const int k = kind();
    // fill writes only a null field, so a value that survived clearNotRequired is kept and only
    // cleared fields get the preference.
    const auto fill = [&](const QString& field, const char* preference) {
        const Field f = Table.FieldByName(field);
        if (f.isNull())
            f.setValueForce(pref.value(QString::fromLatin1(preference)));
    };
    if (requiredByKind_.contains(kCostMethodKind))
        fill(kCostMethodKind, "ItemCostMethodKind");
    // This runs before the preference fills, so the preferences supply only the accounts it leaves
    // null.
    if (k == ItemKind::Tax)
        defaultsForTax();
    if (IsPostingKind(k)) {
        fill(kSalesAcctId, "ItemSalesAcctId");
        fill(kSalesReturnAcctId, "ItemSalesReturnAcctId");
        if (!IsStockedKind(k))
            fill(kPurcAcctId, "ItemPurcAcctId");
    }
    if (requiredByKind_.contains(kControlAccountId))
        fill(kControlAccountId, "ItemControlAcctId");
    if (requiredByKind_.contains(kCogsAcctId))
        fill(kCogsAcctId, "ItemCogsAcctId");
}

// Tax is owed, not earned: a new tax item posts where the other tax items
// post (the newest of them), else to the chart's tax account, the template's
// "Sales Tax Payable". The preferences' item accounts are only the last resort.
void TboItemAcct::defaultsForTax() {
    // Skips this item's own Id and takes the tax item with the highest Id that has a sales
    // account.
    const auto newest = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select first 1 SalesAcctId, SalesReturnAcctId, PurcAcctId from ItemAcct "
                       "where Kind = :Kind and Id <> :Id and SalesAcctId is not null "
                       "order by Id desc"),
        {{QStringLiteral("Kind"), int(ItemKind::Tax)},
         {QStringLiteral("Id"), Table.FieldByName(kId).asInteger()}});
    // Matches the chart account by name, ignoring case and surrounding spaces, among non-group
    // accounts only, taking the lowest Id first.
    const auto chart = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select first 1 Id from GLAcct where upper(trim(Name)) = upper(:Name) "
                       "and IsGroup = 'F' order by Id"),
        {{QStringLiteral("Name"), QStringLiteral("Sales Tax Payable")}});
    for (const QString& field : {kSalesAcctId, kSalesReturnAcctId, kPurcAcctId}) {
        const Field f = Table.FieldByName(field);
        if (!f.isNull())
            continue;
        // Each field takes the same column from the newest tax item, then the chart account. If
        // neither exists, the field is set to null.
        QVariant account = newest.isEmpty() ? QVariant() : newest.first().value(field);
        if (account.isNull() && !chart.isEmpty())
            account = chart.first().value(u"Id");
        f.setValueForce(account);
    }
}

// A loaded record never passes through kindChanged, because the rules are off while loading.
// requiredByKind_ is therefore rebuilt from the current Kind before the base refresh.
void TboItemAcct::NotifyRefresh() {
    setRequiredByKind();
    TCompositeBusinessObject::NotifyRefresh();
}

// Walks the fields in table order and throws on the first empty one that is required by its
// definition or by its kind.
void TboItemAcct::CheckRequiredFields() {
    for (int i = 0; i < Table.FieldCount(); ++i) {
        const Field f = Table.FieldAt(i);
        if ((f.def().required || requiredByKind_.contains(f.name())) && isEmptyValue(f.value()))
            throw Exception(f.label() + QStringLiteral(" field is required!"));
    }
}

// A null account passes. A set account goes to CheckPostingAccount together with the kind test.
void TboItemAcct::validateAccount(const Field& f, bool (*fits)(int kind)) {
    if (!f.isNull())
        CheckPostingAccount(f.asInteger(), fits);
}

// ---- bill of materials ----

void TboItemAcct::validatePart(const Field& f) {
    if (f.isNull())
        return;
    db::Statement& q = Sql.get(QStringLiteral("select Kind from ItemAcct where Id = :Id"));
    q.setParam(u"Id", f.value());
    q.open(dmApp->Tr());
    const bool found = q.fetch();
    const int partKind = found ? q.value(0).toInt() : -1;
    q.close();
    if (!found)
        throw NotFound(QStringLiteral("ItemAcct"), f.value().toString(),
                       QStringLiteral("Item not found!"));
    if (partKind != ItemKind::InventoryProduct)
        throw Exception(QStringLiteral("Part is not an inventory product!"));
}

// Sums, over all lines, each part's CostPrice read from the database times the line's Qty. For
// example, parts at 2.50 x 4 and 1.25 x 2 give 12.50. A missing part throws before the header is
// touched, and nothing happens for other kinds or an empty table.
void TboItemAcct::ComputeAssemblyCost() {
    if (Table.IsEmpty() || kind() != ItemKind::Assembly)
        return;
    db::Statement& q = Sql.get(QStringLiteral("select CostPrice from ItemAcct where Id = :Id"));
    Money total;
    Lines.ForEachLine([&](DataSet& line) {
        q.setParam(u"Id", line.FieldByName(kPartId).value());
        q.open(dmApp->Tr());
        const bool found = q.fetch();
        const Money price = found ? MoneyOf(q.value(0)) : Money();
        q.close();
        if (!found)
            throw Exception(QStringLiteral("Part not found!"));
        total += price.times(line.FieldByName(kQty).asFloat());
    });
    // The header is put into edit mode, then written quietly so the CostPrice rule for assemblies
    // does not refuse it.
    EnsureEditing();
    setQuietly(Table, kCostPrice, QVariant::fromValue(total));
}

// ---- load, save, delete ----

void TboItemAcct::LoadRecord(int id) {
    // The name cache is cleared first, so part names are read afresh for each record.
    names_.clear();
    LoadWith(Sql.get(header_.load), id);
    Lines.LoadFrom(Sql.get(parts_.load), id);
    loadStockCard(id);
    loadMovements(id);
}

// Running totals build up in date, transaction and line order. The quantity sum is rounded to four
// decimals at each step, so 0.1 + 0.2 gives 0.3, not 0.30000000000000004. The value is summed as
// Money without rounding.
void TboItemAcct::loadMovements(int itemId) {
    EmptyDataSet(Movements);
    const QVector<db::Row> rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select t.Date_, t.SourceKind, t.SourceRef, "
                       "coalesce(l.Description, t.Description) as Description, l.Qty, l.Cog "
                       "from ItemTransLine l join ItemTrans t on t.Id = l.MasterId "
                       "where l.ItemId = :ItemId order by t.Date_, t.Id, l.LineNo_"),
        {{QStringLiteral("ItemId"), itemId}});
    double qty = 0;
    Money value;
    for (const db::Row& r : rows) {
        const double moved = r.value(u"Qty").toDouble();
        const Money cog = r.value(u"Cog").value<Money>();
        // Quantities are kept to four decimals: the sum is too.
        qty = std::round((qty + moved) * 1e4) / 1e4;
        value += cog;
        Movements.Append();
        Movements.FieldByName(QStringLiteral("Date_")).setValue(r.value(u"Date_"));
        // A null SourceKind leaves Source empty instead of calling SourceKind::Code.
        const QVariant kind = r.value(u"SourceKind");
        Movements.FieldByName(QStringLiteral("Source"))
            .setValue(kind.isNull() ? QString() : SourceKind::Code(kind.toInt()));
        Movements.FieldByName(QStringLiteral("SourceRef")).setValue(r.value(u"SourceRef"));
        // Cut to 100 characters, the size of the Description field.
        Movements.FieldByName(QStringLiteral("Description"))
            .setValue(r.value(u"Description").toString().left(100));
        Movements.FieldByName(kQty).setValue(moved);
        Movements.FieldByName(QStringLiteral("Cog")).setValue(QVariant::fromValue(cog));
        Movements.FieldByName(QStringLiteral("RunningQty")).setValue(qty);
        Movements.FieldByName(QStringLiteral("RunningValue")).setValue(QVariant::fromValue(value));
        Movements.Post();
    }
    Movements.First();
}

// Adds one StockCard row per layer, in the order TCostLayers::All returns them, with UnitCost as
// the price per unit.
void TboItemAcct::loadStockCard(int itemId) {
    EmptyDataSet(StockCard);
    TCostLayers layers;
    layers.Open(itemId);
    for (const TLayer& l : layers.All()) {
        StockCard.Append();
        StockCard.FieldByName(kQty).setValue(l.Qty);
        StockCard.FieldByName(QStringLiteral("COG")).setValue(QVariant::fromValue(l.Cog));
        StockCard.FieldByName(QStringLiteral("UnitPrice"))
            .setValue(QVariant::fromValue(l.UnitCost()));
        StockCard.Post();
    }
    StockCard.First();
}

void TboItemAcct::EmptyBuffers() {
    TCompositeBusinessObject::EmptyBuffers();
    EmptyDataSet(StockCard);
    EmptyDataSet(Movements);
    names_.clear();
}

// Category and Subcategory are saved without trailing spaces, and as null when nothing remains;
// for example "  " is saved as null.
void TboItemAcct::StampForSave() {
    TCompositeBusinessObject::StampForSave();
    for (const QString& name : {kCategory, kSubcategory}) {
        const Field f = Table.FieldByName(name);
        const QString text = trimTrailing(f.asString());
        f.setValueForce(text.isEmpty() ? QVariant() : QVariant(text));
    }
}

void TboItemAcct::DoPost() {
    // The state is taken before the header is written, so Lines.Write still learns whether the
    // record was new.
    const DataSetState state = Table.State();
    const bool isNew = state == DataSetState::Insert;
    PostWith(Sql.get(header_.insert), Sql.get(header_.update));
    // The Id is read after the header is written and used as the master id of the lines.
    const int id = Table.FieldByName(kId).asInteger();
    Lines.Write(isNew, id, Sql.get(parts_.insert), Sql.get(parts_.update), Sql.get(parts_.remove));
    const Field method = Table.FieldByName(kCostMethodKind);
    const Field oldMethod = Table.FieldByName(QStringLiteral("OldCostMethodKind"));
    // Merging runs only when the method becomes average, meaning it is average now and was null or
    // another method before.
    if (!method.isNull() && method.asInteger() == CostMethod::Average &&
        (oldMethod.isNull() || oldMethod.asInteger() != CostMethod::Average)) {
        // The row written above holds the item's lock for the layers. A new
        // average item starts with its one (empty) layer.
        TCostLayers layers;
        layers.Open(id);
        layers.MergeAll();
    }
}

// Deletion is refused while the ledger balance is not zero; the quantity is not checked here.
void TboItemAcct::BeforeDeleteRecord() {
    if (!MoneyOf(Table.FieldByName(kBalance).value()).isZero())
        throw Exception(QStringLiteral("Cannot delete record because balance is not zero!"));
}

// Deletes the header, then the part lines, then all of the item's layers in Bucket, through the
// application's transaction.
void TboItemAcct::DeleteRecord() {
    DeleteWith(Sql.get(header_.remove));
    const int id = Table.FieldByName(kId).asInteger();
    Lines.DeleteAll(id, Sql.get(parts_.remove));
    // The layers belong to the item alone.
    db::exec(dmApp->Db(), dmApp->Tr(), QStringLiteral("delete from Bucket where ItemId = :Id"),
             {{QStringLiteral("Id"), id}});
}
