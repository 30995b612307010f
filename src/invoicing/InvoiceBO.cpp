/*
 * Implements the arithmetic of priced documents: a header with tax rate, subtotal, taxable total,
 * tax and total, and a line grid where each line's Kind decides how its amount arises. Field
 * events installed in OpenBufferTables drive everything. Choosing an item fills the line;
 * quantity, price, amount, base and taxable-flag changes recompute it. Recalc posts the current
 * line and has SumLines rewrite the line sums, serial numbers and header totals, whose changes in
 * turn fire CalcTax and CalcTotal. Feedback between handlers is held off by Loading() from
 * LoadingBracket, lineCalculating_ inside CalcLineAmount and recalcGuard_ around Recalc.
 * converting_ makes an item change set only the kind.
 */
#include "invoicing/InvoiceBO.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "util/Rounding.h"

#include <stdexcept>

namespace {
const QString kKind = QStringLiteral("Kind");
const QString kSN = QStringLiteral("SN");
const QString kItemId = QStringLiteral("ItemId");
const QString kDescription = QStringLiteral("Description");
const QString kQty = QStringLiteral("Qty");
const QString kUnitPrice = QStringLiteral("UnitPrice");
const QString kAmount = QStringLiteral("Amount");
const QString kTaxable = QStringLiteral("Taxable");
const QString kTaxableTotal = QStringLiteral("TaxableTotal");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTaxRate = QStringLiteral("TaxRate");
const QString kSubTotal = QStringLiteral("SubTotal");
const QString kTax = QStringLiteral("Tax");
const QString kTotal = QStringLiteral("Total");
const QString kCrLf = QStringLiteral("\r\n");

const QString kTooLarge = QStringLiteral("Amount is too large!");

// Runs a currency computation; a result outside the currency range is
// refused with a message instead of overflowing.
template <typename F> Money checked(F&& compute) {
    // Both std::overflow_error and std::domain_error from Money arithmetic become the same "Amount
    // is too large!" exception.
    try {
        return compute();
    } catch (const std::overflow_error&) {
        throw Exception(kTooLarge);
    } catch (const std::domain_error&) {
        throw Exception(kTooLarge);
    }
}

// Qty x UnitPrice, the price taken as a currency value, kept at 4 decimals.
Money lineProduct(const QVariant& qty, const QVariant& price) {
    // A null quantity counts as 1 and a null price as 0. For example, Qty 3 at 2.50 gives 7.50,
    // and Qty null at 9.99 gives 9.99.
    const double q = qty.isNull() ? 1.0 : qty.toDouble();
    const double p = price.isNull() ? 0.0 : price.toDouble();
    return checked([&] { return Money::fromDouble(p).times(q); });
}

const QString kItemColumns =
    QStringLiteral("Kind, Name, Description, Taxable, SalesPrice, CostPrice, Perc");

QString refusedNegative(const Field& f) {
    return f.label() + QStringLiteral(" must be greate then 0!");
}
} // namespace

// Converts a stored value to Money, turning a range failure into the same too-large exception.
Money TboInvoice::MoneyOf(const QVariant& value) {
    return checked([&] { return ::MoneyOf(value); });
}

TboInvoice::TboInvoice(const QString& className) : TCompositeBusinessObject(className) {
    DataSet& t = Table;
    t.AddField(FieldDef(kTaxId, FieldType::Integer).setDisplayLabel(QStringLiteral("Tax")));
    t.AddField(FieldDef(QStringLiteral("TaxName"), FieldType::String, 50)
                   .setLookup(kTaxId, [this](const QVariant& id) {
                       const auto item = FindItem(id);
                       return item ? QVariant(item->name) : QVariant();
                   }));
    t.AddField(FieldDef(kTaxRate, FieldType::Float).setRequired());
    t.AddField(FieldDef(kSubTotal, FieldType::Currency).setRequired());
    t.AddField(FieldDef(kTaxableTotal, FieldType::Currency).setRequired());
    t.AddField(FieldDef(kTax, FieldType::Currency));
    t.AddField(FieldDef(kTotal, FieldType::Currency));

    DataSet& l = tblLine;
    l.AddField(FieldDef(QStringLiteral("LineNo_"), FieldType::SmallInt));
    l.AddField(FieldDef(QStringLiteral("Pos"), FieldType::SmallInt));
    l.AddField(FieldDef(kKind, FieldType::SmallInt).setRequired());
    l.AddField(FieldDef(kSN, FieldType::Integer));
    l.AddField(FieldDef(kItemId, FieldType::Integer));
    l.AddField(FieldDef(QStringLiteral("ItemName"), FieldType::String, 50)
                   .setDisplayLabel(QStringLiteral("Item"))
                   .setLookup(kItemId, [this](const QVariant& id) {
                       const auto item = FindItem(id);
                       return item ? QVariant(item->name) : QVariant();
                   }));
    l.AddField(FieldDef(kDescription, FieldType::String, 80));
    l.AddField(FieldDef(kQty, FieldType::Float));
    l.AddField(
        FieldDef(kUnitPrice, FieldType::Float).setDisplayLabel(QStringLiteral("Unit Price")));
    l.AddField(FieldDef(kAmount, FieldType::Currency));
    l.AddField(FieldDef(kTaxable, FieldType::String, 1));
    l.AddField(FieldDef(kTaxableTotal, FieldType::Currency));

    // The rows typing and the save read of items, parties and terms.
    ReadOnce(QStringLiteral("ItemAcct"),
             QStringList{kItemColumns.split(QStringLiteral(", "))}
                 << QStringLiteral("IsActive") << QStringLiteral("SalesAcctId")
                 << QStringLiteral("SalesReturnAcctId") << QStringLiteral("PurcAcctId")
                 << QStringLiteral("ControlAccountId"));
    const QStringList party{QStringLiteral("Name"),     QStringLiteral("IsActive"),
                            QStringLiteral("ControlAccountId"), QStringLiteral("PrintedName"),
                            QStringLiteral("TermsId"),  QStringLiteral("TaxId"),
                            QStringLiteral("TaxAfterDisc")};
    ReadOnce(QStringLiteral("CustAcct"),
             QStringList(party) << QStringLiteral("PriceGroupId") << QStringLiteral("BillToAddress")
                                << QStringLiteral("ShipToAddress") << QStringLiteral("SalesRepId"));
    ReadOnce(QStringLiteral("VendAcct"), QStringList(party) << QStringLiteral("Address")
                                                            << QStringLiteral("TaxRegistrationNo"));
    ReadOnce(QStringLiteral("Terms"),
             {QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("DueDay"),
              QStringLiteral("DiscountDay"), QStringLiteral("DiscountPerc")});

    SetDated(true);
    Lines.NumberLines = true;
    Lines.RenumberPositions = true;
}

void TboInvoice::OpenBufferTables() {
    TCompositeBusinessObject::OpenBufferTables();

    // The header's own new-record handler is captured. While Loading() neither it nor
    // TableNewRecord runs.
    auto headerNew = Table.OnNewRecord;
    Table.OnNewRecord = [this, headerNew](DataSet& t) {
        if (Loading())
            return;
        headerNew(t);
        TableNewRecord(t);
    };
    // taxIdChanged tests Loading() itself.
    Table.FieldByName(kTaxId).events().OnChange = [this](const Field&) { taxIdChanged(); };
    auto calcTax = [this](const Field&) {
        if (!Loading())
            CalcTax();
    };
    auto calcTotal = [this](const Field&) {
        if (!Loading())
            CalcTotal();
    };
    // A new rate or taxable total recomputes Tax, and a new Tax or SubTotal recomputes Total, so a
    // write by SumLines cascades down to Total.
    Table.FieldByName(kTaxRate).events().OnChange = calcTax;
    Table.FieldByName(kTaxableTotal).events().OnChange = calcTax;
    Table.FieldByName(kTax).events().OnChange = calcTotal;
    Table.FieldByName(kSubTotal).events().OnChange = calcTotal;
    Table.FieldByName(kTaxRate).events().OnGetText = [](const Field& f) {
        return f.isNull() ? QString() : f.asString() + QStringLiteral("%");
    };

    DataSet& l = tblLine;
    auto lineNew = l.OnNewRecord;
    // The captured line handler always runs, but the kind-8 default is set only outside loading.
    l.OnNewRecord = [this, lineNew](DataSet& line) {
        lineNew(line);
        if (!Loading())
            LineNewRecord(line);
    };
    auto lineDeleted = l.AfterDelete;
    // Deleting a line re-sums the document so the totals drop the removed amount.
    l.AfterDelete = [this, lineDeleted](DataSet& line) {
        if (lineDeleted)
            lineDeleted(line);
        if (!Loading())
            Recalc();
    };
    l.FieldByName(kItemId).events().OnChange = [this](const Field&) {
        if (Loading())
            return;
        // The Enable guard's destructor turns controls back on even when the fill throws NotFound.
        tblLine.DisableControls();
        struct Enable {
            DataSet& d;
            ~Enable() { d.EnableControls(); }
        } enable{tblLine};
        if (converting_)
            setKindFromItem();
        else
            fillLineFromItem();
    };
    // A negative quantity is refused. For kinds with a price, the product is computed only so an
    // amount out of range is refused before the quantity is accepted; the result is dropped.
    l.FieldByName(kQty).events().OnValidate = [this](const Field& f) {
        if (!f.isNull() && f.asFloat() < 0)
            throw Exception(refusedNegative(f));
        if (!Loading() && (IsPricedItemKind(tblLine.FieldByName(kKind).asInteger()) ||
                           tblLine.FieldByName(kKind).asInteger() == 7))
            lineProduct(f.value(), tblLine.FieldByName(kUnitPrice).value());
    };
    l.FieldByName(kQty).events().OnChange = [this](const Field&) { lineQtyChanged(); };
    // Only priced kinds refuse a negative price, so kind 7 and the percentage kinds 5 and 6 may
    // hold negative values.
    l.FieldByName(kUnitPrice).events().OnValidate = [this](const Field& f) {
        const int kind = tblLine.FieldByName(kKind).asInteger();
        if (IsPricedItemKind(kind) && !f.isNull() && f.asFloat() < 0)
            throw Exception(refusedNegative(f));
        if (!Loading() && (IsPricedItemKind(kind) || kind == 7))
            lineProduct(tblLine.FieldByName(kQty).value(), f.value());
    };
    l.FieldByName(kUnitPrice).events().OnChange = [this](const Field&) {
        // Nothing happens while CalcLineAmount is running or while converting, so a price written
        // inside a calculation does not start another one.
        if (!Loading() && !converting_ && !lineCalculating_)
            CalcLineAmount();
    };
    // Priced kinds and kind 7 show money to two decimals, kinds 5 and 6 a percentage, and other
    // kinds the raw value.
    l.FieldByName(kUnitPrice).events().OnGetText = [this](const Field& f) {
        const int kind = tblLine.FieldByName(kKind).asInteger();
        if (IsPricedItemKind(kind) || kind == 7)
            return f.isNull() ? QString() : MoneyOf(f.value()).toString(2);
        if (kind == 5 || kind == 6)
            return f.isNull() ? QString() : f.asString() + QStringLiteral("%");
        return f.asString();
    };
    l.FieldByName(kAmount).events().OnChange = [this](const Field&) { LineAmountChanged(); };
    l.FieldByName(kTaxableTotal).events().OnChange = [this](const Field&) {
        lineTaxableTotalChanged();
    };
    l.FieldByName(kTaxable).events().OnChange = [this](const Field&) { lineTaxableChanged(); };
    // Amount's read-only state follows the current line: it is rechecked when the kind changes and
    // when the grid moves to another line.
    l.FieldByName(kKind).events().OnChange = [this](const Field&) { UpdateAmountReadOnly(); };
    auto scrolled = l.AfterScroll;
    l.AfterScroll = [this, scrolled](DataSet& line) {
        if (scrolled)
            scrolled(line);
        UpdateAmountReadOnly();
    };
    UpdateAmountReadOnly();
}

void TboInvoice::TableNewRecord(DataSet& t) {
    // The defaults are written inside the bracket, so CalcTax and CalcTotal do not fire for each
    // zero.
    LoadingBracket loading(*this);
    t.FieldByName(kTaxRate).setValue(0.0);
    for (const QString& name : {kSubTotal, kTaxableTotal, kTax, kTotal})
        t.FieldByName(name).setValue(MoneyValue(Money()));
}

void TboInvoice::LineNewRecord(DataSet& line) {
    // Kind 8 is the default kind, the same one insertTextLines gives to description-only lines.
    line.FieldByName(kKind).setValue(8);
}

void TboInvoice::SetConverting(bool on) {
    converting_ = on;
    if (on)
        DisableControls();
    else
        EnableControls();
}

void TboInvoice::UpdateAmountReadOnly() {
    // Skipped during a line calculation or while the grid is closed. Amount can be typed only
    // while converting or on lines that IsTaxLineKind accepts; otherwise it is computed.
    if (lineCalculating_ || !tblLine.Active())
        return;
    const bool editable = converting_ || IsTaxLineKind(tblLine.FieldByName(kKind).asInteger());
    tblLine.FieldByName(kAmount).setReadOnly(!editable);
}

// A null Id or a missing row gives nullopt. The prices pass through MoneyOf, so an out-of-range
// stored price throws.
std::optional<InvoiceItem> TboInvoice::FindItem(const QVariant& itemId) {
    if (itemId.isNull())
        return std::nullopt;
    const db::Row row = LookupRow(QStringLiteral("ItemAcct"), kItemColumns, itemId);
    if (row.isEmpty())
        return std::nullopt;
    InvoiceItem item;
    item.kind = row.value(u"Kind").toInt();
    item.name = row.value(u"Name").toString();
    item.description = row.value(u"Description").toString();
    item.taxable = row.value(u"Taxable");
    item.salesPrice = MoneyOf(row.value(u"SalesPrice"));
    item.costPrice = MoneyOf(row.value(u"CostPrice"));
    item.perc = row.value(u"Perc").toDouble();
    return item;
}

QVariant TboInvoice::PricingCustomer() {
    // Documents without a CustAcctId field price as if there were no customer.
    const auto field = Table.FindField(QStringLiteral("CustAcctId"));
    return field ? field->value() : QVariant();
}

// The item's own price, or its customer's price group's at the quantity; the
// item and the customer come from the rows the document has read already.
Money TboInvoice::ItemPrice(const QVariant& itemId, double qty) {
    // Lookup and item problems throw before any price is returned, even when no price group would
    // be used.
    if (!dmLookup)
        throw Exception(QStringLiteral("Price lookup not available!"));
    const auto item = FindItem(itemId);
    if (!item)
        throw Exception(QStringLiteral("Item not found!"));
    const QVariant customer = PricingCustomer();
    const QVariant group =
        customer.isNull()
            ? QVariant()
            : LookupRow(QStringLiteral("CustAcct"), QStringLiteral("PriceGroupId"), customer)
                  .value(u"PriceGroupId");
    // With no customer or no price group, the item's sales price is used. A group without a price
    // for this item and quantity falls back to it through value_or.
    if (group.isNull())
        return item->salesPrice;
    return dmLookup->GroupPrice(itemId.toInt(), group, qty).value_or(item->salesPrice);
}

void TboInvoice::taxIdChanged() {
    if (Loading())
        return;
    const QVariant id = Table.FieldByName(kTaxId).value();
    // Clearing the tax sets the rate to 0. An unknown tax Id leaves the rate as it was. A changed
    // rate then fires calcTax.
    if (id.isNull()) {
        Table.FieldByName(kTaxRate).setValue(0.0);
        return;
    }
    if (const auto item = FindItem(id))
        Table.FieldByName(kTaxRate).setValue(item->perc);
}

// While converting, only the kind follows the item: a null Id gives kind 8, an unknown Id throws
// NotFound. A stock quantity is rounded as well.
void TboInvoice::setKindFromItem() {
    const QVariant id = tblLine.FieldByName(kItemId).value();
    if (id.isNull()) {
        tblLine.FieldByName(kKind).setValue(8);
        return;
    }
    const auto item = FindItem(id);
    if (!item)
        throw NotFound(QStringLiteral("ItemAcct"), id.toString(), QStringLiteral("Item not found!"));
    tblLine.FieldByName(kKind).setValue(item->kind);
    roundStockQty();
}

void TboInvoice::fillLineFromItem() {
    DataSet& l = tblLine;
    const auto item = FindItem(l.FieldByName(kItemId).value());
    if (!item)
        throw NotFound(QStringLiteral("ItemAcct"), l.FieldByName(kItemId).asString(),
                       QStringLiteral("Item not found!"));
    QStringList pieces;
    {
        // All field writes happen under one bracket so the Qty, UnitPrice and Amount handlers do
        // not fire for each write. One Recalc follows the closing of the block.
        LoadingBracket loading(*this);
        const int kind = item->kind;
        l.FieldByName(kKind).setValue(kind);
        auto clear = [&l](std::initializer_list<QString> names) {
            for (const QString& n : names)
                l.FieldByName(n).setValueForce(QVariant());
        };
        // Fields the item's kind does not use are emptied. Kind 8 keeps only its description, kind
        // 6 starts at a zero amount and base, and kinds not listed lose only TaxableTotal.
        switch (kind) {
        case 4:
            clear({kQty, kUnitPrice, kTaxable, kTaxableTotal});
            break;
        case 5:
            clear({kQty, kTaxableTotal});
            break;
        case 6:
            clear({kTaxable});
            l.FieldByName(kAmount).setValueForce(MoneyValue(Money()));
            l.FieldByName(kTaxableTotal).setValue(MoneyValue(Money()));
            break;
        case 8:
            clear({kQty, kUnitPrice, kAmount, kTaxable, kTaxableTotal});
            break;
        default:
            clear({kTaxableTotal});
        }
        roundStockQty();

        // The first line of the item's description goes on this line and the rest become text
        // lines below it. For example, "Widget\r\nBlue\r\nLarge" puts "Widget" here and "Blue" and
        // "Large" on two kind-8 lines underneath. split yields at least one piece, so takeFirst
        // has an element to take.
        pieces = item->description.split(kCrLf);
        l.FieldByName(kDescription).setValue(pieces.takeFirst());

        if (IsPricedItemKind(kind) || kind == 7) {
            if (PriceSide < SalesSide || PriceSide > PurchaseSide)
                throw Exception(QStringLiteral("Kind not supported!"));
            // An empty quantity becomes 1 before pricing, so quantity-based prices see a real
            // quantity.
            if (l.FieldByName(kQty).isNull())
                l.FieldByName(kQty).setValue(1.0);
            Money price;
            // On the purchase side the price is the cost price. A kind-7 line takes the item's
            // sales price without group pricing. Other kinds go through ItemPrice with the
            // customer's group and quantity.
            if (PriceSide == PurchaseSide)
                price = item->costPrice;
            else if (kind == 7)
                price = item->salesPrice;
            else
                price = ItemPrice(l.FieldByName(kItemId).value(), l.FieldByName(kQty).asFloat());
            l.FieldByName(kUnitPrice).setValue(price.toDouble());
            CalcLineAmount();
        } else if (kind == 5 || kind == 6) {
            l.FieldByName(kUnitPrice).setValue(item->perc);
        }
        if (HasTaxFlag(kind))
            l.FieldByName(kTaxable).setValue(item->taxable);
    }
    // Recalc posts the line. Edit reopens it so proposeTaxBase and the text insertion work on this
    // same line.
    Recalc();
    l.Edit();
    if (IsTaxLineKind(l.FieldByName(kKind).asInteger()))
        proposeTaxBase();
    if (!pieces.isEmpty())
        insertTextLines(pieces);
}

// A new tax line proposes as its base the taxable priced lines above it
// (quantity and fixed-price lines) back to the previous tax or subtotal line,
// with the percentage lines (a discount, a charge) that apply to them; the
// user may still type the base or the amount.
void TboInvoice::proposeTaxBase() {
    DataSet& l = tblLine;
    const int kindAt = l.FieldIndex(kKind);
    const int amountAt = l.FieldIndex(kAmount);
    const int taxableAt = l.FieldIndex(kTaxable);
    Money base;
    bool onPricedLine = false; // what a percentage line here applies to
    // Walks the rows above the current one. A subtotal or tax line resets the base, and a kind-5
    // line counts only after a priced line. For example, 100.00 taxable, then kind 5 at −10.00
    // taxable, then 50.00 not taxable gives a base of 90.00. A zero base writes nothing.
    for (int row = 1; row < l.RecNo(); ++row) {
        const int kind = l.ValueAt(row, kindAt).toInt();
        if (kind == 4 || IsTaxLineKind(kind)) {
            base = Money();
            onPricedLine = false;
            continue;
        }
        const bool pricedLine = IsPricedItemKind(kind) || kind == 7;
        if (!pricedLine && !(kind == 5 && onPricedLine))
            continue;
        onPricedLine = true;
        if (l.ValueAt(row, taxableAt).toString() == QLatin1String("T")) {
            const Money amount = MoneyOf(l.ValueAt(row, amountAt));
            base = checked([&] { return base + amount; });
        }
    }
    if (!base.isZero())
        l.FieldByName(kTaxableTotal).setValue(MoneyValue(base));
}

void TboInvoice::insertTextLines(const QStringList& pieces) {
    DataSet& l = tblLine;
    // The item line is posted and its position kept, so the cursor can return to it after the
    // insertions.
    l.Post();
    const int itemRec = l.RecNo();
    for (const QString& piece : pieces) {
        // Each piece goes directly below the one before it: Next then Insert, or Append at the end
        // of the grid.
        l.Next();
        if (l.Eof())
            l.Append();
        else
            l.Insert();
        l.FieldByName(kKind).setValue(8);
        l.FieldByName(kDescription).setValue(piece);
        l.Post();
    }
    l.MoveTo(itemRec);
    l.Edit();
}

void TboInvoice::CalcLineAmount() {
    DataSet& l = tblLine;
    const int kind = l.FieldByName(kKind).asInteger();
    // The previous flag value is restored by the Reset destructor, so a nested call does not clear
    // the flag while the outer call is still running, and a throw does not leave it set.
    const bool wasCalculating = lineCalculating_;
    lineCalculating_ = true;
    struct Reset {
        bool& flag;
        bool value;
        ~Reset() { flag = value; }
    } reset{lineCalculating_, wasCalculating};
    if (IsPricedItemKind(kind) || kind == 7) {
        const Money amount =
            lineProduct(l.FieldByName(kQty).value(), l.FieldByName(kUnitPrice).value());
        // Writing Amount fires LineAmountChanged, which rounds it and re-sums the document unless
        // loading or converting.
        l.FieldByName(kAmount).setValueForce(MoneyValue(amount));
    } else if (kind == 5) {
        // A kind-5 amount comes from SumLines, as a percentage of the previous line's amount, so
        // the whole document is recalculated.
        Recalc();
        l.Edit();
    } else if (kind == 6) {
        LineAmountChanged();
    }
}

// Stock keeps quantities to two decimals. A stock line's quantity is rounded
// to them as it is entered, so that the quantity billed is the one that
// leaves stock and the one the stock check sees.
void TboInvoice::roundStockQty() {
    DataSet& l = tblLine;
    const Field qty = l.FieldByName(kQty);
    if (qty.isNull() || !IsStockKind(l.FieldByName(kKind).asInteger()))
        return;
    const double rounded = RoundFloat2(qty.asFloat());
    if (rounded == qty.asFloat())
        return;
    // The rounded value is written inside the bracket so lineQtyChanged does not run again for it.
    // A quantity already at two decimals returns before any write.
    LoadingBracket loading(*this);
    qty.setValue(rounded);
}

void TboInvoice::lineQtyChanged() {
    if (Loading())
        return;
    roundStockQty();
    // While converting, the amount is recomputed from the existing price, without repricing.
    if (converting_) {
        CalcLineAmount();
        return;
    }
    if (lineCalculating_)
        return;
    DataSet& l = tblLine;
    // On the sales side, a priced line with an item is repriced for the new quantity. The price is
    // written inside the bracket so its handler does not compute the amount; CalcLineAmount then
    // does that once.
    if (PriceSide < PurchaseSide && IsPricedItemKind(l.FieldByName(kKind).asInteger()) &&
        !l.FieldByName(kItemId).isNull()) {
        const Money price =
            ItemPrice(l.FieldByName(kItemId).value(), l.FieldByName(kQty).asFloat());
        LoadingBracket loading(*this);
        l.FieldByName(kUnitPrice).setValue(price.toDouble());
    }
    CalcLineAmount();
}

void TboInvoice::LineAmountChanged() {
    if (Loading())
        return;
    DataSet& l = tblLine;
    {
        LoadingBracket loading(*this);
        const Field amount = l.FieldByName(kAmount);
        // Amount is rounded to cents. On a kind-6 line with a nonzero rate, the base is worked
        // back from it: 15.00 at 7.5 gives 15.00 × 100 / 7.5 = 200.00. A zero rate leaves the base
        // alone.
        if (!amount.isNull())
            amount.setValueForce(MoneyValue(RoundMoney(MoneyOf(amount.value()))));
        const double rate = l.FieldByName(kUnitPrice).asFloat();
        if (l.FieldByName(kKind).asInteger() == 6 && rate != 0) {
            const Money a = MoneyOf(amount.value());
            l.FieldByName(kTaxableTotal).setValue(MoneyValue(RoundMoney(checked([&] {
                return a.times(100).dividedBy(rate);
            }))));
        }
    }
    // While converting, amounts are set without re-summing.
    if (!converting_) {
        Recalc();
        l.Edit();
    }
}

void TboInvoice::lineTaxableTotalChanged() {
    if (Loading())
        return;
    DataSet& l = tblLine;
    {
        LoadingBracket loading(*this);
        // The kind-6 amount is base × rate / 100, so 200.00 at 7.5 gives 15.00. The bracket keeps
        // the Amount handler from working the base back again.
        if (l.FieldByName(kKind).asInteger() == 6) {
            const Money base = MoneyOf(l.FieldByName(kTaxableTotal).value());
            const double rate = l.FieldByName(kUnitPrice).asFloat();
            l.FieldByName(kAmount).setValueForce(
                MoneyValue(RoundMoney(checked([&] { return base.times(rate).dividedBy(100); }))));
        }
    }
    if (!converting_) {
        Recalc();
        l.Edit();
    }
}

void TboInvoice::lineTaxableChanged() {
    if (Loading() || converting_)
        return;
    DataSet& l = tblLine;
    // Kinds without a tax flag cannot keep Taxable set, so any value typed there is cleared before
    // the re-sum.
    if (!HasTaxFlag(l.FieldByName(kKind).asInteger()) && !l.FieldByName(kTaxable).isNull()) {
        LoadingBracket loading(*this);
        l.FieldByName(kTaxable).clear();
    }
    Recalc();
    l.Edit();
}

void TboInvoice::CalcTax() {
    const Money taxable = MoneyOf(Table.FieldByName(kTaxableTotal).value());
    const double rate = Table.FieldByName(kTaxRate).asFloat();
    EnsureEditing();
    // The header is put into editing first. Taxable 80.00 at 12.5 gives a tax of 10.00, rounded to
    // cents.
    Table.FieldByName(kTax).setValue(
        MoneyValue(RoundMoney(checked([&] { return taxable.times(rate).dividedBy(100); }))));
}

void TboInvoice::CalcTotal() {
    const Money sub = MoneyOf(Table.FieldByName(kSubTotal).value());
    const Money tax = MoneyOf(Table.FieldByName(kTax).value());
    EnsureEditing();
    // No rounding is needed because both parts are already in cents, but the sum still goes
    // through the range check.
    Table.FieldByName(kTotal).setValue(MoneyValue(checked([&] { return sub + tax; })));
}

void TboInvoice::SumLines() {
    DataSet& c = *Lines.ctblLine;
    // The stored lines are re-read and walked in order. s is the running subtotal, t the taxable
    // part, and last the amount of the previous line that counts.
    c.Refresh();
    Money s, t, last;
    int n = 0;
    // write edits a stored line only when the value really differs, so an unchanged document is
    // not modified by a re-sum.
    auto write = [&c](const QString& name, const QVariant& value) {
        const Field f = c.FieldByName(name);
        if (f.value() == value && f.isNull() == value.isNull())
            return;
        c.Edit();
        f.setValueForce(value);
        c.Post();
    };
    for (c.First(); !c.Eof(); c.Next()) {
        const int kind = c.FieldByName(kKind).asInteger();
        const bool taxable = c.FieldByName(kTaxable).asString() == QLatin1String("T");
        // A kind-4 line shows the running sum without adding to it, and becomes last, so a kind-5
        // line after it takes its percentage of the whole subtotal.
        if (kind == 4) {
            write(kAmount, MoneyValue(s));
            last = s;
        } else if (kind == 5) {
            // For example, last 100.00 and −10 gives −10.00, added to s and, when taxable, to t.
            // Kinds 8 and above add nothing.
            const double perc = c.FieldByName(kUnitPrice).asFloat();
            const Money amount =
                RoundMoney(checked([&] { return last.times(perc).dividedBy(100); }));
            write(kAmount, MoneyValue(amount));
            last = amount;
            s = checked([&] { return s + amount; });
            if (taxable)
                t = checked([&] { return t + amount; });
        } else if (kind < 8) {
            const Money amount = MoneyOf(c.FieldByName(kAmount).value());
            last = amount;
            s = checked([&] { return s + amount; });
            if (taxable)
                t = checked([&] { return t + amount; });
        }
        // Priced lines are numbered 1, 2, 3 in grid order, and any other line loses a stale
        // number.
        if (IsPricedItemKind(kind))
            write(kSN, ++n);
        else if (!c.FieldByName(kSN).isNull())
            write(kSN, QVariant());
    }
    EnsureEditing();
    Table.FieldByName(kSubTotal).setValue(MoneyValue(s));
    Table.FieldByName(kTaxableTotal).setValue(MoneyValue(t));
    // Tax after the early-payment discount (a document with terms): the
    // taxable total is what the discount leaves of it.
    if (const auto afterDisc = Table.FindField(QStringLiteral("TaxAfterDisc"));
        afterDisc && afterDisc->asString() == QLatin1String("T")) {
        // For example, DiscountPerc 2 and a taxable total of 500.00 give 500.00 × 0.98 = 490.00.
        const double kept = 1 - Table.FieldByName(QStringLiteral("DiscountPerc")).asFloat() / 100;
        Table.FieldByName(kTaxableTotal).setValue(MoneyValue(RoundMoney(t.times(kept))));
    }
}

void TboInvoice::Recalc() {
    // Calls made by handlers that SumLines' writes fire return at once. The Release destructor
    // re-enables controls and lowers the counter even on an exception.
    if (recalcGuard_ > 0)
        return;
    ++recalcGuard_;
    struct Release {
        TboInvoice& bo;
        ~Release() {
            bo.tblLine.EnableControls();
            --bo.recalcGuard_;
        }
    } release{*this};
    tblLine.DisableControls();
    // The current line is posted first so SumLines reads its latest values from the stored lines.
    if (tblLine.Editing())
        tblLine.Post();
    SumLines();
    tblLine.Refresh();
}

bool TboInvoice::HasStockLines() {
    bool found = false;
    // True when at least one line is of a stock kind, whatever its quantity or amount.
    Lines.ForEachLine([&found](DataSet& c) {
        if (IsStockKind(c.FieldByName(kKind).asInteger()))
            found = true;
    });
    return found;
}

void TboInvoice::RepriceLines() {
    DataSet& l = tblLine;
    if (l.Editing())
        l.Post();
    // Only on the sales side: each priced line with an item gets ItemPrice at its own quantity.
    // Purchase documents only re-sum.
    if (PriceSide < PurchaseSide) {
        l.DisableControls();
        struct Enable {
            DataSet& d;
            ~Enable() { d.EnableControls(); }
        } enable{l};
        const int at = l.RecNo();
        for (l.First(); !l.Eof(); l.Next()) {
            if (!IsPricedItemKind(l.FieldByName(kKind).asInteger()) ||
                l.FieldByName(kItemId).isNull())
                continue;
            const Money price =
                ItemPrice(l.FieldByName(kItemId).value(), l.FieldByName(kQty).asFloat());
            l.Edit();
            {
                // Inside the bracket, CalcLineAmount's Amount write does not re-sum for each line;
                // the single Recalc below does that.
                LoadingBracket loading(*this);
                l.FieldByName(kUnitPrice).setValue(price.toDouble());
                CalcLineAmount();
            }
            // Posted outside the bracket so that a stored line counts as changed.
            l.Post();
        }
        // The cursor goes back to the line it was on before repricing.
        if (at > 0)
            l.MoveTo(at);
    }
    Recalc();
}
