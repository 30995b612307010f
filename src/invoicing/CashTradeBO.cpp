/*
 * Builds the cash sale and the cash purchase on the item document. The shared base adds the cash
 * account, payment method and shipping fields and lets paid_ install its rules and default payment
 * method. Each subclass adds its own fields, how a chosen party fills the header, its checks
 * before saving, and the ledger lines it posts. Posting starts with the base's AddCashLine for the
 * total, then the subclass adds item and tax lines. The till's AddItemLine tries up to three
 * queries to find an item and appends it as a stored line of the current or a new sale.
 */
#include "invoicing/CashTradeBO.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "inventory/ItemKinds.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

namespace {
// Field names used by the posting code and field handlers of both documents.
const QString kKind = QStringLiteral("Kind");
const QString kQty = QStringLiteral("Qty");
const QString kAmount = QStringLiteral("Amount");
const QString kItemId = QStringLiteral("ItemId");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTax = QStringLiteral("Tax");
const QString kTotal = QStringLiteral("Total");
const QString kTender = QStringLiteral("Tender");
const QString kChange = QStringLiteral("Change");
const QString kTaxableTotal = QStringLiteral("TaxableTotal");
const QString kSalesAcctId = QStringLiteral("SalesAcctId");
const QString kPurcAcctId = QStringLiteral("PurcAcctId");

// Starts from the side ForParty gives and overrides what differs between the two cash documents: a
// purchase reads CashPurc and moves stock in, a sale reads CashSales and moves stock out.
ItemDocSide cashSide(bool purchase) {
    ItemDocSide s = ItemDocSide::ForParty(purchase);
    s.table = purchase ? QStringLiteral("CashPurc") : QStringLiteral("CashSales");
    s.caption = purchase ? QStringLiteral("Cash Purchase") : QStringLiteral("Cash Sales");
    s.refLabel = purchase ? QStringLiteral("Reference") : QStringLiteral("Sales No");
    s.sourceKind = purchase ? SourceKind::CashPurchase : SourceKind::CashSales;
    s.stockMove = purchase ? MoveKind::StockIn : MoveKind::StockOut;
    return s;
}
} // namespace

// ---- what both share ----

TboCashTrade::TboCashTrade(const QString& className, const ItemDocSide& side,
                           const QString& cashAcctField)
    : TboItemDoc(className, side), paid_(*this, posting_, cashAcctField) {
    DataSet& t = Table;
    // Clearing Required lets a document without a party pass the required-field check.
    t.SetRequired(side.partyField, false);
    // The field's name comes from the subclass and is the same name handed to paid_ above, so the
    // payment part and the document use one field.
    t.AddField(FieldDef(cashAcctField, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(side.purchase ? QStringLiteral("Pay From")
                                                  : QStringLiteral("Deposit To")));
    t.AddField(FieldDef(QStringLiteral("PaymentMethodId"), FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Payment Method")));
    t.AddField(FieldDef(QStringLiteral("PaymentRef"), FieldType::String, 20)
                   .setDisplayLabel(QStringLiteral("Payment Ref")));
    t.AddField(FieldDef(QStringLiteral("ShipTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Ship To")));
    t.AddField(FieldDef(QStringLiteral("ShipDate"), FieldType::DateTime)
                   .setDisplayLabel(QStringLiteral("Ship Date")));
    t.AddField(FieldDef(QStringLiteral("Via"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("FOB"), FieldType::String, 15));
}

void TboCashTrade::OpenBufferTables() {
    TboItemDoc::OpenBufferTables();
    paid_.InstallRules();
}

void TboCashTrade::TableNewRecord(DataSet& t) {
    TboItemDoc::TableNewRecord(t);
    // The default method is written inside the bracket, so handlers that test Loading() do not
    // treat it as a user edit.
    LoadingBracket loading(*this);
    paid_.TakeDefaultMethod();
}

// A negative total throws before anything is posted. A zero total returns with no cash line at
// all.
void TboCashTrade::AddCashLine(bool debit) {
    const Money total = Table.FieldByName(kTotal).asMoney();
    if (total < Money())
        throw Exception(QStringLiteral("Total is negative!"));
    if (total.isZero())
        return;
    // Group 1 with debit and credit columns: a sale of 120.00 gives (1, 120.00, 0), a purchase of
    // 120.00 gives (1, 0, 120.00).
    paid_.AddCashLine(1, debit ? total : Money(), debit ? Money() : total);
}

// ---- cash sales ----

TboCashSales::TboCashSales()
    : TboCashTrade(QStringLiteral("TboCashSales"), cashSide(false),
                   QStringLiteral("ReceiptAcctId")) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Bill To")));
    t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer)
                   .setDisplayLabel(QStringLiteral("Sales Rep")));
    t.AddField(FieldDef(QStringLiteral("SalesRepName"), FieldType::String, 50)
                   .setLookup(QStringLiteral("SalesRepId"), [this](const QVariant& id) {
                       return NameValue(QStringLiteral("Employee"), id);
                   }));
    // Cogs is declared both on the header and on each line. The header value is required but
    // cannot be typed.
    t.AddField(FieldDef(QStringLiteral("Cogs"), FieldType::Currency).setRequired().setReadOnly());
    t.AddField(FieldDef(kTender, FieldType::Currency));
    // Read-only, so the only writes are calcChange's setValueForce.
    t.AddField(FieldDef(kChange, FieldType::Currency).setReadOnly());
    tblLine.AddField(FieldDef(QStringLiteral("Cogs"), FieldType::Currency));
    // Sales numbers are assigned automatically, while the purchase below has its Ref typed and
    // checked for uniqueness.
    SetAutoRef(true);
    DeclareStatements();
    OpenBuffers();
}

void TboCashSales::OpenBufferTables() {
    TboCashTrade::OpenBufferTables();
    // Tender is money typed: kept to cents.
    Table.FieldByName(kTender).events().OnChange = [this](const Field& f) {
        if (Loading())
            return;
        if (!f.isNull() && RoundMoney(f.asMoney()) != f.asMoney()) {
            LoadingBracket loading(*this);
            f.setValue(MoneyValue(RoundMoney(f.asMoney())));
        }
        calcChange();
    };
    Field total = Table.FieldByName(kTotal);
    // The handler already on Total is captured as changed and runs first, so the base's reaction
    // to a new total is kept. Change follows the total only once a tender has been entered.
    total.events().OnChange = [this, changed = total.events().OnChange](const Field& f) {
        if (changed)
            changed(f);
        if (!Loading() && !Table.FieldByName(kTender).isNull())
            calcChange();
    };
}

// A null tender clears Change. Otherwise Change is Tender minus Total, for example 50.00 − 42.35 =
// 7.65. It may go negative here; ValidateRules refuses that on save.
void TboCashSales::calcChange() {
    const Field tender = Table.FieldByName(kTender);
    const Field change = Table.FieldByName(kChange);
    if (tender.isNull()) {
        change.setValueForce(QVariant());
        return;
    }
    change.setValueForce(MoneyValue(tender.asMoney() - Table.FieldByName(kTotal).asMoney()));
}

void TboCashSales::TableNewRecord(DataSet& t) {
    TboCashTrade::TableNewRecord(t);
    LoadingBracket loading(*this);
    // TaxRate is copied from the item here because the bracket makes taxIdChanged return before it
    // would do so itself.
    const QVariant tax = dmApp->Preference().value(u"CustTaxItemId");
    if (!tax.isNull()) {
        t.FieldByName(kTaxId).setValue(tax);
        if (const auto item = FindItem(tax))
            t.FieldByName(QStringLiteral("TaxRate")).setValue(item->perc);
    }
}

// A customer chosen fills what the sale prints from its record; chosen or
// cleared, the lines take that customer's prices (or the list prices).
void TboCashSales::PartyChanged() {
    // A null customer, or one whose row is missing, leaves the header fields as they are. The
    // lines are repriced in every case.
    const QVariant customer = Table.FieldByName(QStringLiteral("CustAcctId")).value();
    const db::Row row =
        customer.isNull()
            ? db::Row()
            : LookupRow(
                  QStringLiteral("CustAcct"),
                  QStringLiteral("PrintedName, BillToAddress, ShipToAddress, TaxId, SalesRepId"),
                  customer);
    if (!row.isEmpty()) {
        DataSet& t = Table;
        t.FieldByName(QStringLiteral("Customer")).setValue(row.value(u"PrintedName"));
        t.FieldByName(QStringLiteral("BillTo")).setValue(row.value(u"BillToAddress"));
        t.FieldByName(QStringLiteral("ShipTo")).setValue(row.value(u"ShipToAddress"));
        t.FieldByName(kTaxId).setValue(row.value(u"TaxId"));
        t.FieldByName(QStringLiteral("SalesRepId")).setValue(row.value(u"SalesRepId"));
    }
    // Once the customer is cleared, PricingCustomer gives null and the lines go back to the items'
    // own sales prices.
    RepriceLines();
}

void TboCashSales::ValidateRules() {
    TboCashTrade::ValidateRules();
    // Money handed over that does not cover the sale is a typing slip: the
    // till would show a negative change.
    const Field tender = Table.FieldByName(kTender);
    if (!tender.isNull() && tender.asMoney() < Table.FieldByName(kTotal).asMoney())
        throw Exception(QStringLiteral("Tender is less than the total!"));
}

void TboCashSales::AddPostingLines() {
    AddCashLine(true);
    ForEachNamedLine([this](DataSet& line) {
        if (IsPostedLineKind(line.FieldByName(kKind).asInteger()))
            AddAmount(2, AcctKind::GeneralLedger,
                      ItemAccount(line.FieldByName(kItemId).value(), kSalesAcctId),
                      line.FieldByName(kAmount).asMoney(), false);
    });
    const Money tax = Table.FieldByName(kTax).asMoney();
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), kSalesAcctId), tax, false);
    // Groups 4 and 5, the cost of the goods, come from the stock moves.
}

void TboCashSales::VoidSale() { ZeroQuantities(); }

namespace {
// The Id of the one row the statement finds for the code, 0 for none or
// more than one.
int onlyItem(db::Statement& q, const QString& code) {
    // The loop stops at the second row, where ++found reaches 2. So one match returns its Id,
    // while none or several return 0. The queries ask for at most two rows, enough to tell one
    // from many.
    q.setParam(u"Code", code);
    q.open(dmApp->Tr());
    int id = 0;
    int found = 0;
    while (q.fetch() && ++found < 2)
        id = q.value(0).toInt();
    q.close();
    return found == 1 ? id : 0;
}
} // namespace

// A scanner's code is found through the index on Name; what a cashier
// types, in another case or as a description, by a scan of the items.
void TboCashSales::AddItemLine(const QString& code, double qty) {
    // An empty key skips all three searches and reaches the not-found exception, before any record
    // is opened.
    const QString key = code.trimmed();
    int id = 0;
    const char* const searches[] = {
        "select first 2 Id from ItemAcct where Name = :Code and IsActive = 'T'",
        "select first 2 Id from ItemAcct where upper(Name) = :Code and IsActive = 'T'",
        "select first 2 Id from ItemAcct where upper(Description) starting with :Code and "
        "IsActive = 'T'"};
    // Searches run in order until one finds exactly one active item: Name with the key as typed,
    // upper(Name) against the uppercased key, then upper(Description) starting with the uppercased
    // key. A Name shared by two active items therefore falls through to the next search.
    for (int i = 0; i < 3 && id == 0 && !key.isEmpty(); ++i)
        id = onlyItem(Sql.get(QString::fromLatin1(searches[i])), i == 0 ? key : key.toUpper());
    if (id == 0)
        throw Exception(QStringLiteral("Item %1 not found!").arg(key));
    // The exception above leaves the document untouched. From here on, either a new sale is
    // started or the current document is put into editing.
    if (IsEmpty() && Table.State() != DataSetState::Insert)
        StartAppend();
    else
        EnsureEditing();
    // Any pending line edit is finished before the new line is appended.
    tblLine.CheckBrowseMode();
    tblLine.Append();
    try {
        // Setting ItemId fires its OnChange handler, which fills kind, description and price from
        // the item, so the kind read next is the item's own.
        tblLine.FieldByName(kItemId).setValue(id);
        // Subtotal, percentage, tax and text lines take no quantity.
        const int kind = tblLine.FieldByName(kKind).asInteger();
        // Setting Qty runs lineQtyChanged, which on the sales side reprices at that quantity and
        // recomputes the amount.
        if (IsPricedItemKind(kind) || kind == 7)
            tblLine.FieldByName(kQty).setValue(qty);
        tblLine.Post();
    } catch (...) {
        if (tblLine.Editing())
            tblLine.Cancel();
        throw;
    }
}

// ---- cash purchases ----

TboCashPurc::TboCashPurc()
    : TboCashTrade(QStringLiteral("TboCashPurc"), cashSide(true),
                   QStringLiteral("DisburseAcctId")) {
    // With the purchase side, new lines take the item's cost price, and quantity or party changes
    // no longer reprice lines.
    PriceSide = PurchaseSide;
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("RemitTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Remit To")));
    t.AddField(FieldDef(QStringLiteral("TaxRegistrationNo"), FieldType::String, 30)
                   .setDisplayLabel(QStringLiteral("Tax Reg. No")));
    // The supplier's number is typed by the user rather than generated, and a repeated Ref is
    // checked for uniqueness.
    SetAutoRef(false);
    SetTypedRefUnique(true);
    DeclareStatements();
    OpenBuffers();
}

void TboCashPurc::TableNewRecord(DataSet& t) {
    TboCashTrade::TableNewRecord(t);
    LoadingBracket loading(*this);
    // The default ship-to address is the ShipToAddress of the Company row whose key is 1.
    t.FieldByName(QStringLiteral("ShipTo"))
        .setValue(LookupRow(QStringLiteral("Company"), QStringLiteral("ShipToAddress"), 1)
                      .value(u"ShipToAddress"));
    // As in the sale, TaxRate is set directly because the bracket stops taxIdChanged.
    const QVariant tax = dmApp->Preference().value(u"VendTaxItemId");
    if (!tax.isNull()) {
        t.FieldByName(kTaxId).setValue(tax);
        if (const auto item = FindItem(tax))
            t.FieldByName(QStringLiteral("TaxRate")).setValue(item->perc);
    }
}

// Prices stay: they are what the supplier charged.
void TboCashPurc::PartyChanged() {
    // A null vendor, or one with no row, returns before any field is written. No repricing happens
    // in either case.
    const QVariant vendor = Table.FieldByName(QStringLiteral("VendAcctId")).value();
    if (vendor.isNull())
        return;
    const db::Row row =
        LookupRow(QStringLiteral("VendAcct"),
                  QStringLiteral("PrintedName, Address, TaxId, TaxRegistrationNo"), vendor);
    if (row.isEmpty())
        return;
    DataSet& t = Table;
    t.FieldByName(QStringLiteral("Vendor")).setValue(row.value(u"PrintedName"));
    t.FieldByName(QStringLiteral("RemitTo")).setValue(row.value(u"Address"));
    t.FieldByName(kTaxId).setValue(row.value(u"TaxId"));
    t.FieldByName(QStringLiteral("TaxRegistrationNo")).setValue(row.value(u"TaxRegistrationNo"));
}

// No "No item line!": a purchase without lines may be kept. A stocked line
// with an amount but no quantity would debit the item's account and move no
// stock, parting the item's ledger balance from its cost layers: refused.
void TboCashPurc::ValidateRules() {
    // Only a quantity that is set and equal to zero is refused. For example, a stock line with Qty
    // 0 and Amount 50.00 throws, while the same line with Qty null passes.
    ForEachNamedLine([](DataSet& line) {
        const Field qty = line.FieldByName(kQty);
        if (IsStockKind(line.FieldByName(kKind).asInteger()) && !qty.isNull() &&
            qty.asFloat() == 0 && !line.FieldByName(kAmount).asMoney().isZero())
            throw Exception(QStringLiteral("a stocked item's line needs a quantity"));
    });
}

// Lines that are not posted kinds, and lines with a zero amount, are skipped. Non-stock lines
// debit their item's PurcAcctId, and stock lines debit the item's ControlAccountId through an item
// ledger line. A negative stock amount throws. For example, Total 230.00 credits cash 230.00, a
// stock line of 200.00 debits the control account, and tax of 30.00 debits the tax item's
// PurcAcctId.
void TboCashPurc::AddPostingLines() {
    AddCashLine(false);
    ForEachNamedLine([this](DataSet& line) {
        const Money amount = line.FieldByName(kAmount).asMoney();
        const int kind = line.FieldByName(kKind).asInteger();
        if (!IsPostedLineKind(kind) || amount.isZero())
            return;
        const QVariant item = line.FieldByName(kItemId).value();
        if (!IsStockKind(kind)) {
            AddAmount(2, AcctKind::GeneralLedger, ItemAccount(item, kPurcAcctId), amount, true);
            return;
        }
        if (amount < Money())
            throw Exception(QStringLiteral("Amount is negative!"));
        // The amount goes in the debit column with a zero credit. The item's Id travels with the
        // line.
        posting_.Lines.AddLine(AcctKind::Item,
                               ItemAccount(item, QStringLiteral("ControlAccountId")), 2, {}, 0,
                               amount, Money(), item.toInt());
    });
    const Money tax = Table.FieldByName(kTax).asMoney();
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), kPurcAcctId), tax, true);
}
