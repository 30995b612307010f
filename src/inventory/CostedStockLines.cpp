#include "inventory/CostedStockLines.h"

#include "core/EndTransactionEvent.h"
#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/CompositeBusinessObject.h"
#include "inventory/ItemKinds.h"
#include "inventory/StockPosting.h"
#include "inventory/dmItemAcct.h"
#include "ledger/LedgerKinds.h"
#include "ledger/LedgerPosting.h"

namespace {

// A save writes the cost it issued or took back into each stock line and
// the header. When the save rolls back, those costs were never stored: the
// values from before the save come back, so that saving again costs the
// lines from the stock records as they are.
class TRestoreCostsEvent : public TEndTransactionEvent {
public:
    TRestoreCostsEvent(TBusinessObject& document, TLineSet& lines, QString cost)
        : document_(document), lines_(lines), cost_(std::move(cost)) {
        lines_.ForEachLine([this](DataSet& line) { old_ << line.FieldByName(cost_).value(); });
        header_ = document_.Table.FieldByName(cost_).value();
    }
    void EndTransaction(bool rolledBack) override {
        if (!rolledBack || !document_.Table.Editing())
            return;
        int i = 0;
        lines_.ForEachLine([this, &i](DataSet& line) {
            if (i >= old_.size())
                return;
            const QVariant old = old_[i++];
            Field cost = line.FieldByName(cost_);
            if (cost.isNull() == old.isNull() && (old.isNull() || MoneyOf(old) == cost.asMoney()))
                return;
            line.Edit();
            cost.setValue(old);
            line.Post();
        });
        document_.Table.FieldByName(cost_).setValueForce(header_);
    }

private:
    TBusinessObject& document_;
    TLineSet& lines_;
    QString cost_;
    QVariantList old_;
    QVariant header_;
};

} // namespace

TCostedStockLines::TCostedStockLines(TBusinessObject& document, TLineSet& lines,
                                     TStockPosting& stock, TLedgerPosting& ledger, Columns columns)
    : document_(document), lines_(lines), stock_(stock), ledger_(ledger), c_(std::move(columns)) {
    // Each item row is written once a save, its quantity with its balance.
    stock_.TakeItemBalancesFrom(ledger_);
}

bool TCostedStockLines::Costed() const {
    return document_.Table.FindField(c_.cost) && lines_.tblLine.FindField(c_.cost);
}

void TCostedStockLines::InstallLineRules() {
    if (!Costed())
        return;
    DataSet& lines = lines_.tblLine;
    for (const QString& name : {c_.item, c_.qty}) {
        auto changed = lines.FieldByName(name).events().OnChange;
        lines.FieldByName(name).events().OnChange = [this, changed](const Field& f) {
            if (changed)
                changed(f);
            if (!document_.Loading())
                lines_.tblLine.FieldByName(c_.cost).setValue(QVariant());
        };
    }
}

void TCostedStockLines::AddLineMoves(int moveKind, const std::function<bool(DataSet&)>& isStockLine,
                                     int cogsGroup, int itemGroup) {
    const bool costed = Costed();
    const bool out = moveKind == MoveKind::StockOut;
    int index = -1;
    int lineNo = 0;
    lines_.ForEachLine([&](DataSet& line) {
        ++index;
        ++lineNo;
        // A stock line without a quantity is priced as one unit, and one
        // unit is what leaves (or enters) stock for it.
        const Field q = line.FieldByName(c_.qty);
        const double qty = q.isNull() ? 1.0 : q.asFloat();
        if (!isStockLine(line) || qty == 0)
            return;
        const int itemId = line.FieldByName(c_.item).asInteger();
        std::optional<Money> cost;
        if (!costed)
            cost = line.FieldByName(c_.amount).asMoney();
        else if (const Field given = line.FieldByName(c_.cost); !given.isNull())
            cost = given.asMoney();
        stock_.AddMove(
            moveKind, itemId, qty, cost,
            [=, this](Money c) { lineMoved(index, itemId, c, out, cogsGroup, itemGroup); },
            lineNo, line.FieldByName(c_.name).asString());
    });
}

// A costed line posts its cost between the cost-of-goods account and the
// item, and keeps it.
void TCostedStockLines::lineMoved(int lineIndex, int itemId, Money cost, bool out, int cogsGroup,
                                  int itemGroup) {
    if (!Costed())
        return;
    if (cost < Money())
        throw Exception(QStringLiteral("Cost of goods is negative!"));
    if (cost > Money()) {
        // The item's row, read under its lock by the move, names its accounts.
        const TdmItemAcct& item = stock_.Stock();
        ledger_.Lines.AddLine(AcctKind::GeneralLedger, item.GetCogsAcctId(), cogsGroup, {}, 0,
                              out ? cost : Money(), out ? Money() : cost);
        ledger_.Lines.AddLine(AcctKind::Item, item.GetControlAccountId(), itemGroup, {}, 0,
                              out ? Money() : cost, out ? cost : Money(), itemId);
    }
    cost_ += cost;
    lineCosts_.insert(lineIndex, cost);
}

void TCostedStockLines::BeginSave() {
    cost_ = Money();
    lineCosts_.clear();
    if (Costed())
        dmApp->AddEndTransactionEvent(
            std::make_unique<TRestoreCostsEvent>(document_, lines_, c_.cost));
}

// In one pass, before the rows are written.
void TCostedStockLines::WriteBackCosts() {
    if (!Costed())
        return;
    int index = -1;
    lines_.ForEachLine([&](DataSet& line) {
        const auto cost = lineCosts_.constFind(++index);
        const Field given = line.FieldByName(c_.cost);
        if (cost == lineCosts_.constEnd() || (!given.isNull() && given.asMoney() == *cost))
            return;
        line.Edit();
        given.setValue(QVariant::fromValue(*cost));
        line.Post();
    });
    document_.Table.FieldByName(c_.cost).setValueForce(QVariant::fromValue(cost_));
}

int TCostedStockLines::ItemAccount(const QVariant& itemId, const QString& column) {
    int account = 0;
    if (const auto known = itemAccounts_.constFind(itemId.toInt());
        !itemId.isNull() && known != itemAccounts_.constEnd())
        account = known->value(column).toInt();
    else
        account = document_.LookupInt(QStringLiteral("ItemAcct"), column, itemId);
    if (account != 0)
        return account;
    // An item without the account its line posts to: say which one.
    static const QHash<QString, QString> kWhat{
        {QStringLiteral("SalesAcctId"), QStringLiteral("sales")},
        {QStringLiteral("SalesReturnAcctId"), QStringLiteral("sales return")},
        {QStringLiteral("PurcAcctId"), QStringLiteral("purchase")},
        {QStringLiteral("ControlAccountId"), QStringLiteral("inventory control")}};
    const QString name = document_.LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Name"), itemId)
                             .value(u"Name")
                             .toString();
    throw Exception(QStringLiteral("Item %1 has no %2 account!")
                        .arg(name.trimmed(), kWhat.value(column, column)));
}

// In groups of a few sizes, so that few statements are prepared.
void TCostedStockLines::ReadItemAccounts(const QList<int>& extraIds) {
    itemAccounts_.clear();
    QList<int> ids;
    lines_.ForEachLine([&](DataSet& line) {
        const Field f = line.FieldByName(c_.item);
        if (!f.isNull() && !ids.contains(f.asInteger()))
            ids << f.asInteger();
    });
    for (int id : extraIds)
        if (!ids.contains(id))
            ids << id;
    // Items the document read already as it was typed are not read again.
    ids.removeIf([&](int id) {
        const db::Row* kept = document_.KeptRow(QStringLiteral("ItemAcct"), id);
        if (!kept)
            return false;
        for (const char16_t* column :
             {u"SalesAcctId", u"SalesReturnAcctId", u"PurcAcctId", u"ControlAccountId"})
            if (!kept->contains(column))
                return false;
        itemAccounts_.insert(id, *kept);
        return true;
    });
    constexpr int kMost = 16;
    for (qsizetype from = 0; from < ids.size(); from += kMost) {
        const QList<int> part = ids.mid(from, kMost);
        int size = 1;
        while (size < part.size())
            size *= 2;
        QStringList markers;
        for (int i = 0; i < size; ++i)
            markers << QStringLiteral(":I%1").arg(i);
        db::Statement& q = sql_.get(
            QStringLiteral("select Id, SalesAcctId, SalesReturnAcctId, PurcAcctId, "
                           "ControlAccountId from ItemAcct where Id in (%1)")
                .arg(markers.join(QStringLiteral(", "))));
        for (int i = 0; i < size; ++i)
            q.setParam(QStringLiteral("I%1").arg(i), part.value(i, part.first()));
        q.open(dmApp->Tr());
        while (q.fetch()) {
            const db::Row row(q);
            itemAccounts_.insert(row.value(u"Id").toInt(), row);
        }
        q.close();
    }
}
