/*
 * Implements the build business object, which records building a quantity of an assembly from its
 * parts, or taking it apart when the quantity is negative. The constructor declares the record's
 * fields with lookups of the item's name and description, fills the date of new records, checks
 * that the chosen item is an assembly, and rounds the quantity to two places. On save BuildPosting
 * reads the bill of materials, scales it by the quantity and adds stock moves to stock_, whose
 * cost callbacks add item lines to posting_. A build gives the assembly the summed cost of its
 * parts; an unbuild spreads the assembly's cost over the parts.
 */
#include "inventory/BuildBO.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "inventory/ItemKinds.h"
#include "inventory/dmItemAcct.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

#include <QDateTime>

namespace {

const QString kDate = QStringLiteral("Date_");
const QString kDescription = QStringLiteral("Description");
const QString kItemId = QStringLiteral("ItemId");
const QString kQty = QStringLiteral("Qty");

} // namespace

TboBuild::TboBuild()
    : TBusinessObject(QStringLiteral("TboBuild")), stock_(*this), posting_(*this) {
    // Each item row is written once a save, its quantity with its balance.
    stock_.TakeItemBalancesFrom(posting_);
    // The items' rows as typing and the save check them.
    ReadOnce(QStringLiteral("ItemAcct"), {QStringLiteral("Kind"), QStringLiteral("Name")});
    Table.AddField(
        FieldDef(QStringLiteral("Ref"), FieldType::String, 20).setDisplayLabel("Build No"));
    Table.AddField(FieldDef(QStringLiteral("CreationDate"), FieldType::DateTime));
    Table.AddField(FieldDef(QStringLiteral("LastModifiedDate"), FieldType::DateTime));
    Table.AddField(FieldDef(kDate, FieldType::DateTime).setRequired().setDisplayLabel("Date"));
    Table.AddField(FieldDef(kDescription, FieldType::String, 100));
    Table.AddField(FieldDef(kItemId, FieldType::Integer).setRequired().setDisplayLabel("Item"));
    Table.AddField(FieldDef(kQty, FieldType::Float).setRequired());
    Table.AddField(FieldDef(QStringLiteral("TransId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("ItemTransId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("OldItemTransId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("ItemName"), FieldType::String, 50)
                       .setDisplayLabel("Item")
                       .setLookup(kItemId, [this](const QVariant& id) {
                           return NameValue(QStringLiteral("ItemAcct"), id);
                       }));
    Table.AddField(FieldDef(QStringLiteral("ItemDescription"), FieldType::String, 255)
                       .setDisplayLabel("Description")
                       .setLookup(kItemId, [this](const QVariant& id) {
                           const db::Row item = id.isNull()
                                                    ? db::Row()
                                                    : LookupRow(QStringLiteral("ItemAcct"),
                                                                QStringLiteral("Description"), id);
                           return item.isEmpty() ? QVariant() : item.value(u"Description");
                       }));
    SetDated(true);
    SetAutoRef(true);

    // The inherited handler runs first. Today's date at midnight is filled in only for records
    // made while not loading, not for records being read.
    auto newRecord = Table.OnNewRecord;
    Table.OnNewRecord = [this, newRecord](DataSet& h) {
        newRecord(h);
        if (!Loading())
            h.FieldByName(kDate).setValueForce(QDateTime(QDate::currentDate(), QTime(0, 0)));
    };
    // The check throws for an unknown item or one that is not an assembly, which refuses the typed
    // value.
    Table.FieldByName(kItemId).events().OnValidate = [this](const Field& f) {
        validateAssembly(f);
    };
    Table.FieldByName(kQty).events().OnChange = [this](const Field& f) {
        // Only a quantity that RoundFloat2 changes is rewritten, such as 1.234 to 1.23. The write
        // is made inside a LoadingBracket, the same Loading() state this handler returns on at its
        // start.
        if (Loading() || f.isNull() || RoundFloat2(f.asFloat()) == f.asFloat())
            return;
        LoadingBracket quiet(*this);
        f.dataSet().FieldByName(kQty).setValue(RoundFloat2(f.asFloat()));
    };
    // The Build table's statements are made from the fields that are stored.
    sql_ = TableSql::ForRecord(QStringLiteral("Build"), TableSql::StoredColumns(Table));
    OpenBuffers();
}

TboBuild::~TboBuild() = default;

void TboBuild::validateAssembly(const Field& f) {
    // Nothing is checked while loading or for an empty item; ValidateRules runs the same check
    // again on save.
    if (Loading() || f.isNull())
        return;
    const db::Row item =
        LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Kind, Name"), f.value());
    if (item.isEmpty())
        throw NotFound(QStringLiteral("ItemAcct"), f.value().toString());
    if (item.value(u"Kind").toInt() != ItemKind::Assembly)
        throw Exception(QStringLiteral("Item %1 is not an assembly!")
                            .arg(item.value(u"Name").toString().trimmed()));
}

void TboBuild::LoadRecord(int id) {
    LoadWith(Sql.get(sql_.load), id);
}

void TboBuild::ValidateRules() {
    validateAssembly(Table.FieldByName(kItemId));
}

void TboBuild::DoPost() {
    const DataSetState state = Table.State();
    // Only an inserted or edited record can be posted; any other state is an error.
    if (state != DataSetState::Insert && state != DataSetState::Edit)
        throw Exception(QStringLiteral("Error in DoPost!"));
    PostWith(Sql.get(sql_.insert), Sql.get(sql_.update));
}

void TboBuild::DeleteRecord() {
    DeleteWith(Sql.get(sql_.remove));
}

// The bill of materials as it stands in this transaction, per unit of the
// assembly; components with no quantity are left out.
std::vector<TboBuild::Component> TboBuild::readComponents(int assembly,
                                                          const QString& assemblyName) {
    // Components are read in the current transaction, ordered by part Id, together with the names
    // and cost prices the moves and the cost split need.
    db::Statement& q =
        Sql.get(QStringLiteral("select p.PartId, p.Qty, i.Name, i.CostPrice from Part p "
                               "join ItemAcct i on i.Id = p.PartId where p.MasterId = :Id "
                               "order by p.PartId"));
    q.setParam(u"Id", assembly);
    q.open(dmApp->Tr());
    std::vector<Component> parts;
    while (q.fetch()) {
        const db::Row row(q);
        Component c;
        c.itemId = row.value(u"PartId").toInt();
        c.qty = row.value(u"Qty").toDouble();
        c.name = row.value(u"Name").toString().trimmed();
        c.costPrice = MoneyOf(row.value(u"CostPrice"));
        // A part row with quantity 0 is dropped before the checks below, so a list of only zero
        // quantities counts as having no components.
        if (c.qty != 0)
            parts.push_back(c);
    }
    q.close();
    // An assembly listed as its own part would take in its own cost, so it is refused.
    for (const Component& c : parts)
        if (c.itemId == assembly)
            throw Exception(QStringLiteral("Item %1 is a component of itself!").arg(assemblyName));
    if (parts.empty())
        throw Exception(
            QStringLiteral("Item %1 has no components to build from!").arg(assemblyName));
    return parts;
}

void TboBuild::BuildPosting() {
    const QVariant date = Table.FieldByName(kDate).value();
    const QString text = Table.FieldByName(kDescription).asString();
    const int assembly = Table.FieldByName(kItemId).asInteger();
    // The quantity is rounded again here, so the moves use exactly the two-decimal value.
    const double qty = RoundFloat2(Table.FieldByName(kQty).asFloat());
    posting_.BeginSave(date, text, SourceKind::BuildAssembly, 0, 1);
    stock_.BeginSave(date, text, SourceKind::BuildAssembly);
    const db::Row item =
        LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Kind, Name"), assembly);
    if (item.isEmpty())
        throw NotFound(QStringLiteral("ItemAcct"), QString::number(assembly));
    const QString name = item.value(u"Name").toString().trimmed();
    std::vector<Component> parts = readComponents(assembly, name);
    // Per-unit part quantities become totals for the whole build, always positive: 3 units of an
    // assembly that needs 0.5 of a part give 1.5, whether 3 are built or taken apart.
    for (Component& c : parts)
        c.qty = RoundFloat2(c.qty * std::abs(qty));
    // A positive quantity builds; a negative one takes apart the same number of units.
    if (qty > 0)
        build(assembly, qty, parts);
    else if (qty < 0)
        unbuild(assembly, -qty, parts);
    else // nothing moves; the assembly is locked all the same
        stock_.AddMove(MoveKind::StockIn, assembly, 0, std::optional<Money>(Money()));
}

void TboBuild::postItem(int itemId, Money debit, Money credit) {
    // Each item line goes to the stock's control account with the item's Id: a debit for what
    // comes in, a credit for what goes out.
    posting_.Lines.AddLine(AcctKind::Item, stock_.Stock().GetControlAccountId(), 1, {}, 0, debit,
                           credit, itemId);
}

void TboBuild::build(int assembly, double qty, const std::vector<Component>& parts) {
    // issued_ starts at zero, since the same object builds the posting of each save.
    issued_ = Money();
    int lineNo = 0;
    for (const Component& c : parts) {
        const int item = c.itemId;
        stock_.AddMove(
            MoveKind::StockOut, item, c.qty, std::optional<Money>(),
            [this, item](Money cost) {
                issued_ += cost;
                postItem(item, Money(), cost);
            },
            ++lineNo, c.name);
    }
    // The assembly's move is added after every part's, and its cost is read from issued_, the sum
    // that the parts' callbacks have collected.
    stock_.AddMove(
        MoveKind::StockIn, assembly, qty, [this] { return issued_; },
        [this, assembly](Money cost) { postItem(assembly, cost, Money()); });
}

void TboBuild::unbuild(int assembly, double qty, const std::vector<Component>& parts) {
    // shares_ gets one zero per part. The assembly's out-move callback fills it, and each part's
    // in-move reads its share through a cost function.
    shares_.assign(parts.size(), Money());
    stock_.AddMove(MoveKind::UnbuildOut, assembly, qty, std::optional<Money>(),
                   [this, assembly, parts](Money cost) {
                       postItem(assembly, Money(), cost);
                       // Weights: cost price times quantity, or the quantity.
                       std::vector<double> weights;
                       double total = 0;
                       for (const Component& c : parts) {
                           // When the weights sum to zero or less, for example when no part has a
                           // cost price, the quantities themselves become the weights.
                           weights.push_back(c.costPrice.toDouble() * c.qty);
                           total += weights.back();
                       }
                       if (total <= 0) {
                           total = 0;
                           for (std::size_t i = 0; i < parts.size(); ++i)
                               total += weights[i] = parts[i].qty;
                       }
                       // Each share is the rounded running total less the one
                       // before it: none below zero, and together the cost.
                       double before = 0;
                       Money given;
                       for (std::size_t i = 0; i < parts.size(); ++i) {
                           before += weights[i];
                           // The last part always takes the whole cost, so the shares add up to it
                           // exactly. Cost 10.00 over weights 1, 1, 1 gives running totals 3.33,
                           // 6.67 and 10.00, so the shares are 3.33, 3.34 and 3.33. With a total
                           // of zero or less, each running total is the whole cost, so the first
                           // part takes all of it.
                           const Money upTo = i + 1 == parts.size() || total <= 0
                                                  ? cost
                                                  : RoundMoney(cost.times(before / total));
                           shares_[i] = upTo - given;
                           given = upTo;
                       }
                   });
    int lineNo = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int item = parts[i].itemId;
        // The parts come back in the order they were read, numbered from 1, each at its own share.
        stock_.AddMove(
            MoveKind::StockIn, item, parts[i].qty, [this, i] { return shares_[i]; },
            [this, item](Money cost) { postItem(item, cost, Money()); }, ++lineNo, parts[i].name);
    }
}
