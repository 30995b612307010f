/*
 * Implements the inventory adjustment document: a header table and a line table whose field rules
 * keep typed quantities and costs rounded, check that each item is stocked, and turn a counted
 * quantity into a move. On save, ValidateRules checks the adjustment account and every line.
 * BuildPosting then hands each line to the stock posting as a move, and the cost that move settles
 * on comes back through a callback that adds a matching pair of ledger lines.
 * SetOpeningBalanceMode switches both posting parts to record only and lets lines keep negative or
 * unrounded values. The quiet_ counter, raised through Counter, stops the change handlers from
 * reacting to values the code writes itself.
 */
#include "inventory/InvAdjBO.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "inventory/CostLayers.h"
#include "inventory/ItemKinds.h"
#include "inventory/dmItemAcct.h"
#include "ledger/BalanceChanges.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

#include <QDateTime>

namespace {

// Field names shared by the table definitions and the handlers below, so both refer to the same
// column.
const QString kDate = QStringLiteral("Date_");
const QString kDescription = QStringLiteral("Description");
const QString kAdjustAcctId = QStringLiteral("AdjustAcctId");
const QString kItemId = QStringLiteral("ItemId");
const QString kQty = QStringLiteral("Qty");
const QString kCog = QStringLiteral("Cog");
const QString kCounted = QStringLiteral("Counted");
const QString kItemName = QStringLiteral("ItemName");

// Ledger groups: the items, then the adjustment account.
constexpr int kItemGroup = 1;
constexpr int kAdjustGroup = 2;

// Raises the referenced counter for its own lifetime and lowers it again in the destructor, also
// when an exception leaves the scope. While any Counter on quiet_ is alive, the OnChange handlers
// return at once, so values written from inside a handler do not set off another handler.
struct Counter {
    int& count;
    explicit Counter(int& c) : count(c) { ++count; }
    ~Counter() { --count; }
};

} // namespace

TboInvAdj::TboInvAdj()
    : TCompositeBusinessObject(QStringLiteral("TboInvAdj")), stock_(*this), posting_(*this) {
    // Each item row is written once a save, its quantity with its balance.
    stock_.TakeItemBalancesFrom(posting_);
    // The items' rows as typing and the save check them.
    ReadOnce(QStringLiteral("ItemAcct"), {QStringLiteral("Kind"), QStringLiteral("Name")});
    Table.AddField(
        FieldDef(QStringLiteral("Ref"), FieldType::String, 20).setDisplayLabel("Adjustment No"));
    Table.AddField(FieldDef(QStringLiteral("CreationDate"), FieldType::DateTime));
    Table.AddField(FieldDef(QStringLiteral("LastModifiedDate"), FieldType::DateTime));
    Table.AddField(FieldDef(kDate, FieldType::DateTime).setRequired().setDisplayLabel("Date"));
    Table.AddField(FieldDef(kDescription, FieldType::String, 100));
    Table.AddField(FieldDef(kAdjustAcctId, FieldType::Integer)
                       .setRequired()
                       .setDisplayLabel("Adjustment Account"));
    Table.AddField(FieldDef(QStringLiteral("TransId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("ItemTransId"), FieldType::Integer));
    // Read by OnHandAsOf to leave this adjustment's own stored movements out of the on-hand
    // figure.
    Table.AddField(FieldDef(QStringLiteral("OldItemTransId"), FieldType::Integer));

    DataSet& t = tblLine;
    t.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("LineNo_"), FieldType::SmallInt));
    t.AddField(FieldDef(QStringLiteral("Pos"), FieldType::SmallInt));
    t.AddField(FieldDef(kItemId, FieldType::Integer).setRequired().setDisplayLabel("Item"));
    t.AddField(FieldDef(kQty, FieldType::Float));
    t.AddField(FieldDef(kCog, FieldType::Currency).setRequired().setDisplayLabel("Cost Of Goods"));
    // Buffer only.
    t.AddField(FieldDef(kItemName, FieldType::String, 50)
                   .setDisplayLabel("Item")
                   .setLookup(kItemId, [this](const QVariant& id) {
                       // The item's name is filled from ItemAcct by the line's ItemId; it is
                       // buffer only and is also passed to the line context and stock moves for
                       // messages.
                       return NameValue(QStringLiteral("ItemAcct"), id);
                   }));
    t.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 255)
                   .setLookup(kItemId, [this](const QVariant& id) {
                       return itemColumn(id, "Description");
                   }));
    t.AddField(FieldDef(QStringLiteral("QtyOnHand"), FieldType::Float)
                   .setDisplayLabel("On Hand")
                   .setLookup(kItemId,
                              [this](const QVariant& id) { return itemColumn(id, "QtyOnHand"); }));
    // Never stored: setting it only drives countEntered, which writes Qty and Cog.
    t.AddField(FieldDef(kCounted, FieldType::Float).setBufferOnly().setDisplayLabel("Counted"));

    SetDated(true);
    SetAutoRef(true);
    Lines.NumberLines = true;
    Lines.RenumberPositions = true;

    // The existing handler is kept and called first, so the framework's defaults are applied
    // before the date is set to today at midnight; records being loaded keep their stored date.
    auto newHeader = Table.OnNewRecord;
    Table.OnNewRecord = [this, newHeader](DataSet& h) {
        newHeader(h);
        if (!Loading())
            h.FieldByName(kDate).setValueForce(QDateTime(QDate::currentDate(), QTime(0, 0)));
    };
    // The column lists are read from the tables here, so both statements must be built after every
    // field above has been added.
    header_ = TableSql::ForRecord(QStringLiteral("InvAdj"), TableSql::StoredColumns(Table));
    lines_ = TableSql::ForLines(QStringLiteral("InvAdjLine"), TableSql::StoredColumns(tblLine));
    OpenBuffers();
    wireLineRules();
}

TboInvAdj::~TboInvAdj() = default;

// The three settings change together: the flag drives validation, rounding and BuildPosting, while
// the two parts stop updating balances and stock. It has to be set before lines are checked or
// saved to take effect on them.
void TboInvAdj::SetOpeningBalanceMode(bool on) {
    openingBalance_ = on;
    posting_.SetSkipBalanceUpdate(on);
    stock_.SetRecordOnly(on);
}

// Returns a null value both for a null id and for an item that is not found, so lookup fields stay
// empty instead of failing.
QVariant TboInvAdj::itemColumn(const QVariant& id, const char* column) {
    if (id.isNull())
        return {};
    const db::Row item = LookupRow(QStringLiteral("ItemAcct"), QString::fromLatin1(column), id);
    return item.isEmpty() ? QVariant() : item.value(QString::fromLatin1(column));
}

// ---- line rules ----

void TboInvAdj::wireLineRules() {
    DataSet& t = tblLine;
    auto newLine = t.OnNewRecord;
    // Runs after the framework's own defaults. The quiet guard keeps the rounding handlers from
    // firing on these zero defaults.
    t.OnNewRecord = [this, newLine](DataSet& line) {
        newLine(line);
        if (Loading())
            return;
        Counter quiet(quiet_);
        line.FieldByName(kQty).setValue(0.0);
        line.FieldByName(kCog).setValue(QVariant::fromValue(Money()));
    };
    t.FieldByName(kItemId).events().OnValidate = [this](const Field& f) { validateItem(f); };
    // An opening line carries the value as summed, negative or not.
    t.FieldByName(kCog).events().OnValidate = [this](const Field& f) {
        // Outside opening mode a negative cost is refused as soon as it is typed; a null cost
        // passes here and is caught by the required check on save.
        if (!openingBalance_ && !f.isNull() && f.asMoney() < Money())
            throw Exception(f.label() + QStringLiteral(" must be positive!"));
    };
    // Typed quantities and money are kept as they are stored: quantities to
    // two decimals, money to cents.
    t.FieldByName(kCog).events().OnChange = [this](const Field& f) {
        // In opening mode the cost is kept as summed, unrounded. Otherwise a typed 10.567 is
        // written back at two decimals, and the guarded second write does not come back into this
        // handler.
        if (Loading() || quiet_ > 0 || f.isNull() || openingBalance_)
            return;
        const Money rounded = RoundMoney(f.asMoney());
        if (rounded != f.asMoney()) {
            Counter quiet(quiet_);
            f.dataSet().FieldByName(kCog).setValue(QVariant::fromValue(rounded));
        }
    };
    t.FieldByName(kQty).events().OnChange = [this](const Field& f) {
        if (Loading() || quiet_ > 0 || f.isNull())
            return;
        // Unlike Cog, quantities are rounded in opening mode too.
        const double rounded = RoundFloat2(f.asFloat());
        if (rounded != f.asFloat()) {
            Counter quiet(quiet_);
            f.dataSet().FieldByName(kQty).setValue(rounded);
        }
    };
    t.FieldByName(kCounted).events().OnChange = [this](const Field& f) { countEntered(f); };
}

// A null item is left to the required-field check; an id with no ItemAcct row raises NotFound, and
// one whose kind is not stocked is refused by name.
void TboInvAdj::validateItem(const Field& f) {
    if (Loading() || f.isNull())
        return;
    const db::Row item =
        LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Kind, Name"), f.value());
    if (item.isEmpty())
        throw NotFound(QStringLiteral("ItemAcct"), f.value().toString());
    if (!IsStockedKind(item.value(u"Kind").toInt()))
        throw Exception(QStringLiteral("Item %1 is not a stocked item!")
                            .arg(item.value(u"Name").toString().trimmed()));
}

// Takes the item's current QtyOnHand, subtracts the quantities of other transactions dated after
// the given day, and subtracts this adjustment's own stored lines. For example, 50 on hand, 8
// added later and -3 stored by this adjustment give 50 - 8 - (-3) = 45. A sum with no rows reads
// as 0, and an item that is not found yields 0.
double TboInvAdj::OnHandAsOf(int itemId, const QDate& date) {
    db::Statement& q = Sql.get(QStringLiteral(
        "select i.QtyOnHand, (select sum(l.Qty) from ItemTransLine l join ItemTrans t on "
        "t.Id = l.MasterId where l.ItemId = i.Id and t.Date_ >= :After and t.Id <> :Own), "
        "(select sum(l.Qty) from ItemTransLine l where l.ItemId = i.Id and l.MasterId = :Own) "
        "from ItemAcct i where i.Id = :Id"));
    // A record being inserted has no stored movements, so nothing is excluded as its own.
    const QVariant own = Table.State() == DataSetState::Insert
                             ? QVariant()
                             : Table.FieldByName(QStringLiteral("OldItemTransId")).value();
    // The bound is midnight of the following day, so movements dated on the adjustment's day count
    // as already on hand.
    q.setParam(u"After", QDateTime(date.addDays(1), QTime(0, 0)));
    q.setParam(u"Own", own.isNull() ? 0 : own.toInt());
    q.setParam(u"Id", itemId);
    q.open(dmApp->Tr());
    double onHand = 0;
    if (q.fetch())
        onHand = q.value(0).toDouble() - q.value(1).toDouble() - q.value(2).toDouble();
    q.close();
    return RoundFloat2(onHand);
}

// A counted quantity: the line moves the difference from what was on hand
// as of the adjustment's date. Stock found is proposed at the value on hand
// per unit (the cost price when there is none); stock missing leaves at the
// item's cost method.
void TboInvAdj::countEntered(const Field& counted) {
    if (Loading() || quiet_ > 0 || counted.isNull())
        return;
    DataSet& line = counted.dataSet();
    if (line.FieldByName(kItemId).isNull())
        throw Exception(QStringLiteral("Item is required!"));
    const int itemId = line.FieldByName(kItemId).asInteger();
    // With no date typed, the count is taken as of today.
    const QDate date = Table.FieldByName(kDate).isNull()
                           ? QDate::currentDate()
                           : Table.FieldByName(kDate).value().toDateTime().date();
    // The move is the counted quantity less what was on hand. Counted 12 against 15 on hand gives
    // -3 with cost 0, so the stock part prices the removal by the item's cost method. Counted 20
    // against 15 gives 5, and with 10 on hand valued at 125.00 the unit is 12.50 and the proposed
    // cost 62.50.
    const double qty = RoundFloat2(RoundFloat2(counted.asFloat()) - OnHandAsOf(itemId, date));
    Money cost;
    if (qty > 0) {
        const db::Row item = LookupRow(QStringLiteral("ItemAcct"),
                                       QStringLiteral("QtyOnHand, Balance, CostPrice"), itemId);
        const double onHand = RoundFloat2(item.value(u"QtyOnHand").toDouble());
        const Money value = MoneyOf(item.value(u"Balance"));
        // The per-unit value comes from the item's current quantity and balance, not from the
        // as-of-date figure. With no quantity or no positive value, the cost price is used
        // instead.
        const Money unit = onHand > 0 && value > Money() ? RoundMoney(value.dividedBy(onHand))
                                                         : MoneyOf(item.value(u"CostPrice"));
        cost = RoundMoney(unit.times(qty));
    }
    Counter quiet(quiet_);
    line.FieldByName(kQty).setValue(qty);
    line.FieldByName(kCog).setValue(QVariant::fromValue(cost));
}

// ---- load, save, delete ----

void TboInvAdj::LoadRecord(int id) {
    LoadWithLines(header_, lines_, id);
}

void TboInvAdj::ValidateRules() {
    // The adjustment account must be a postable account that is not a customer, vendor or item
    // control account.
    CheckPostingAccount(Table.FieldByName(kAdjustAcctId).asInteger(), [](int kind) {
        return kind != GLKind::CustomerControl && kind != GLKind::VendorControl &&
               kind != GLKind::ItemControl;
    });
    int lineNo = 0;
    Lines.ForEachLine([&](DataSet& line) {
        // Lines are numbered from 1 in the order ForEachLine visits them, matching the lineNo that
        // BuildPosting passes on.
        TLineContext context(*this, ++lineNo, line, kItemName);
        CheckRequiredFieldsOf(line);
        validateItem(line.FieldByName(kItemId));
        // This repeats the Cog rule for lines that bypassed typing, but only for lines that add
        // stock; a removal with a negative cost is not refused here.
        if (!openingBalance_ && line.FieldByName(kQty).asFloat() > 0 &&
            line.FieldByName(kCog).asMoney() < Money())
            throw Exception(
                QStringLiteral("COG must have a positive value, when adding items to inventory"));
    });
}

// Each line moves its item; its cost goes between the item and the
// adjustment account: stock in debits the item, stock out credits it.
void TboInvAdj::BuildPosting() {
    const QVariant date = Table.FieldByName(kDate).value();
    const QString text = Table.FieldByName(kDescription).asString();
    const int adjustAcct = Table.FieldByName(kAdjustAcctId).asInteger();
    posting_.BeginSave(date, text, SourceKind::InventoryAdjustment, 0, 2);
    stock_.BeginSave(date, text, SourceKind::InventoryAdjustment);
    int lineNo = 0;
    Lines.ForEachLine([&](DataSet& line) {
        ++lineNo;
        const int item = line.FieldByName(kItemId).asInteger();
        const double qty = RoundFloat2(line.FieldByName(kQty).asFloat());
        const Money cog = line.FieldByName(kCog).asMoney();
        const QString name = line.FieldByName(kItemName).asString();
        // Opening lines skip the sign-based split below and go in as signed StockIn moves.
        if (openingBalance_) {
            addOpeningMove(item, qty, cog, adjustAcct, lineNo, name);
            return;
        }
        const bool in = qty > 0;
        std::optional<Money> given;
        // Stock in always carries the typed cost. Stock out carries it only when it is non-zero;
        // otherwise no cost is given and the stock part prices the removal itself.
        if (in || !cog.isZero() || openingBalance_)
            given = cog;
        const bool typedRemoval = !in && !cog.isZero() && !openingBalance_;
        // The move kind follows the sign and the quantity is passed unsigned; a zero quantity
        // becomes a StockOut of 0.
        stock_.AddMove(
            in ? MoveKind::StockIn : MoveKind::StockOut, item, std::abs(qty), given,
            [this, item, in, adjustAcct, typedRemoval](Money cost) {
                // Runs once the stock part has settled the cost, so the item's layers already show
                // the removal when they are checked.
                if (typedRemoval)
                    checkRemovalCost(cost);
                if (cost.isZero())
                    return;
                const int control = openingBalance_
                                        ? LookupInt(QStringLiteral("ItemAcct"),
                                                    QStringLiteral("ControlAccountId"), item)
                                        : stock_.Stock().GetControlAccountId();
                // The two lines always carry the same amount on opposite sides: stock in at 62.50
                // debits the item's control account 62.50 and credits the adjustment account
                // 62.50, and stock out reverses the sides.
                posting_.Lines.AddLine(AcctKind::Item, control, kItemGroup, {}, 0,
                                       in ? cost : Money(), in ? Money() : cost, item);
                posting_.Lines.AddLine(AcctKind::GeneralLedger, adjustAcct, kAdjustGroup, {}, 0,
                                       in ? Money() : cost, in ? cost : Money());
            },
            lineNo, name);
    });
}

// An opening line stands for the movements it replaces: its quantity and
// value are recorded exactly as summed, either of them negative or zero (an
// item oversold, or one left with value but no quantity), and the value goes
// between the item and the adjustment account on whichever side its sign
// puts it.
void TboInvAdj::addOpeningMove(int item, double qty, Money cog, int adjustAcct, int lineNo,
                               const QString& name) {
    // The quantity keeps its sign and the cost is always given as summed; the stock part is in
    // record-only mode, so no layer or quantity changes.
    stock_.AddMove(
        MoveKind::StockIn, item, qty, cog,
        [this, item, adjustAcct](Money cost) {
            if (cost.isZero())
                return;
            // The sign of the cost picks the side: a cost of -40 credits the item 40 and debits
            // the adjustment account 40.
            const bool debit = cost > Money();
            const Money amount = debit ? cost : Money() - cost;
            const int control =
                LookupInt(QStringLiteral("ItemAcct"), QStringLiteral("ControlAccountId"), item);
            posting_.Lines.AddLine(AcctKind::Item, control, kItemGroup, {}, 0,
                                   debit ? amount : Money(), debit ? Money() : amount, item);
            posting_.Lines.AddLine(AcctKind::GeneralLedger, adjustAcct, kAdjustGroup, {}, 0,
                                   debit ? Money() : amount, debit ? amount : Money());
        },
        lineNo, name);
}

// A removal at a typed cost takes that cost off the layers it consumes; a
// cost above what they hold would leave stock valued below zero. Checked
// with the item still open, after the move (the save rolls back on refusal).
void TboInvAdj::checkRemovalCost(Money cost) {
    // Sums the cost of every remaining layer and looks for a layer with a non-negative quantity
    // but a negative value. The message adds the typed cost back to report the value held before
    // the removal: a typed 50 that leaves layers summing to -20 reports 30.
    TdmItemAcct& stock = stock_.Stock();
    Money left;
    bool negativeValue = false;
    for (const TLayer& layer : stock.Layers().All()) {
        left += layer.Cog;
        if (RoundFloat2(layer.Qty) >= 0 && layer.Cog < Money())
            negativeValue = true;
    }
    if (!negativeValue)
        return;
    throw Exception(QStringLiteral("The cost %1 typed for %2 is more than its value on hand, %3!")
                        .arg(cost.format(2), stock.GetName().trimmed(), (left + cost).format(2)));
}

void TboInvAdj::DoPost() {
    const DataSetState state = Table.State();
    // Only a new or edited record can be posted; in any other state the save is refused before
    // anything is written.
    if (state != DataSetState::Insert && state != DataSetState::Edit)
        throw Exception(QStringLiteral("Error in DoPost!"));
    PostWithLines(header_, lines_);
}

void TboInvAdj::DeleteRecord() {
    DeleteWithLines(header_, lines_);
}
