/*
 * Builds the credit memo and the debit memo on TboItemDoc. Both have a sign of -1, stock moves as
 * returns, and open-item state kept by openItem_. Kind chooses the form: 0 posts the total against
 * the party's control account, and 1 (a refund) posts it through paid_ to a cash account and makes
 * the party optional. setKindRequired keeps the required fields in line with Kind when a record is
 * created, refreshed, edited or saved. Each concrete memo declares its own fields, then calls
 * DeclareStatements and then OpenBuffers. It also supplies PartyChanged, which copies the party's
 * details into the header, and AddPostingLines, which gives the memo's ledger lines.
 */
#include "invoicing/MemoBO.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "inventory/ItemKinds.h"
#include "ledger/LedgerKinds.h"

namespace {
const QString kKind = QStringLiteral("Kind");
const QString kKindName = QStringLiteral("KindName");
const QString kTotal = QStringLiteral("Total");
const QString kTax = QStringLiteral("Tax");
const QString kTaxId = QStringLiteral("TaxId");
const QString kItemId = QStringLiteral("ItemId");
const QString kAmount = QStringLiteral("Amount");
const QString kPaymentMethodId = QStringLiteral("PaymentMethodId");
const QString kPaymentRef = QStringLiteral("PaymentRef");
const QString kCogs = QStringLiteral("Cogs");

// A purchase memo is a debit memo whose stock moves are purchase returns. A sales memo is a credit
// memo whose stock moves are sales returns. Both are signed -1, so their tax records are negated.
ItemDocSide memoSide(bool purchase) {
    ItemDocSide s = ItemDocSide::ForParty(purchase);
    s.table = purchase ? QStringLiteral("DebitMemo") : QStringLiteral("CreditMemo");
    s.caption = purchase ? QStringLiteral("Debit Memo") : QStringLiteral("Credit Memo");
    s.refLabel = purchase ? QStringLiteral("Reference") : QStringLiteral("Credit No");
    s.sourceKind = purchase ? SourceKind::DebitMemo : SourceKind::CreditMemo;
    s.sign = -1;
    s.stockMove = purchase ? MoveKind::PurchaseReturn : MoveKind::SalesReturn;
    return s;
}

// The open-item side shares the memo's source kind and its -1 sign. Applied amounts are read from
// AmountApplied, and the text is the refusal shown when a memo with payment records is deleted.
TOpenItemSide memoOpenItem(bool purchase) {
    TOpenItemSide s;
    s.sourceKind = purchase ? SourceKind::DebitMemo : SourceKind::CreditMemo;
    s.purchase = purchase;
    s.sign = -1;
    s.kinds = {0, 1};
    s.openingKind = 2;
    s.appliedField = QStringLiteral("AmountApplied");
    s.deleteRefusal = purchase ? QStringLiteral("There are payament records for this debit memo, "
                                                "deletion is not allowed!")
                               : QStringLiteral("There are payament records for this credit "
                                                "memo, deletion is not allowed!");
    return s;
}

} // namespace

// ---- the shared memo ----

TboMemo::TboMemo(const QString& className, const ItemDocSide& side,
                 const TOpenItemSide& openItem, const QString& cashAcctField,
                 const QString& kindNames)
    : TboItemDoc(className, side), openItem_(*this, openItem),
      paid_(*this, posting_, cashAcctField),
      kindNames_(kindNames.split(u'|')) {
    // kindNames_ is indexed by Kind. "Credit Account|Cash Refund" maps 0 to "Credit Account" and 1
    // to "Cash Refund", and any other Kind gets an empty name from value().
    DataSet& t = Table;
    t.AddField(FieldDef(cashAcctField, FieldType::Integer));
    t.AddField(
        FieldDef(kPaymentMethodId, FieldType::Integer).setDisplayLabel(QStringLiteral("Payment Method")));
    // The payment reference holds 30 characters on the vendor side and 20 on the customer side.
    t.AddField(FieldDef(kPaymentRef, FieldType::String, side.purchase ? 30 : 20)
                   .setDisplayLabel(QStringLiteral("Payment Ref")));
    t.AddField(FieldDef(kKindName, FieldType::String, 30).setCalculated());
    // Memos take the tax on what the lines come to; the field only answers
    // the invoice window's check box, which memos hide.
    t.AddField(FieldDef(QStringLiteral("TaxAfterDisc"), FieldType::String, 1).setBufferOnly());
    t.AddField(FieldDef(QStringLiteral("OldKind"), FieldType::SmallInt));
    // Credit memos take an automatic reference. Debit memos take a typed reference, required on
    // the purchase side, that must be unique.
    SetAutoRef(!side.purchase);
    SetTypedRefUnique(side.purchase);
}

void TboMemo::DeclareStatements() {
    // Loads with the open-item condition. The update leaves out the settled columns, so a memo
    // save never writes over them.
    TboItemDoc::DeclareStatements(openItem_.LoadCondition(), openItem_.SettledColumns());
}

void TboMemo::OpenBufferTables() {
    TboItemDoc::OpenBufferTables();
    openItem_.InstallRules();
    DataSet& t = Table;
    // Any validator already installed runs first, and this check is added to it. OnCalcFields
    // below is chained the same way.
    auto kindValidate = t.FieldByName(kKind).events().OnValidate;
    t.FieldByName(kKind).events().OnValidate = [this, kindValidate](const Field& f) {
        if (kindValidate)
            kindValidate(f);
        // Only an existing memo being edited is checked. New records and loading pass freely.
        if (Loading() || Table.State() != DataSetState::Edit)
            return;
        // A memo with any amount applied keeps its Kind. Changing it would move an applied credit
        // between the party and a cash refund.
        if (f.asInteger() != Table.FieldByName(QStringLiteral("OldKind")).asInteger() &&
            openItem_.AmountApplied() > Money())
            throw Exception(QStringLiteral(
                "Changing of type is not allowed because credit has been applied!"));
    };
    t.FieldByName(kKind).events().OnChange = [this](const Field& f) {
        if (Loading())
            return;
        setKindRequired();
        // Switching to an open credit clears the payment fields. Switching to a refund fills in
        // the default payment method only when none is set.
        if (f.asInteger() == 0)
            paid_.Clear();
        else if (Table.FieldByName(kPaymentMethodId).isNull())
            paid_.TakeDefaultMethod();
    };
    paid_.InstallRules();
    auto calc = t.OnCalcFields;
    t.OnCalcFields = [this, calc](DataSet& d) {
        if (calc)
            calc(d);
        d.FieldByName(kKindName).setValue(kindNames_.value(d.FieldByName(kKind).asInteger()));
    };
}

// The new-record defaults are set inside the loading bracket. setKindRequired runs afterwards,
// once Kind has its default.
void TboMemo::TableNewRecord(DataSet& t) {
    TboItemDoc::TableNewRecord(t);
    {
        LoadingBracket loading(*this);
        openItem_.NewRecord();
        t.FieldByName(QStringLiteral("TaxAfterDisc")).setValue(QStringLiteral("F"));
    }
    setKindRequired();
}

void TboMemo::RefreshBuffers() {
    TboItemDoc::RefreshBuffers();
    openItem_.Refresh();
    // An empty buffer has no Kind to read.
    if (!IsEmpty())
        setKindRequired();
}

// The party for an open credit, the cash account and its method for a refund.
void TboMemo::setKindRequired() {
    // Any Kind other than 1 is treated as an open credit, and the party becomes required.
    const bool refund = Table.FieldByName(kKind).asInteger() == 1;
    Table.SetRequired(Side().partyField, !refund);
    paid_.SetRequired(refund);
}

void TboMemo::ValidateForSave() {
    // The required flags are brought up to date with the Kind being saved before the base class
    // validates.
    setKindRequired();
    TboItemDoc::ValidateForSave();
}

void TboMemo::ValidateRules() {
    TboItemDoc::ValidateRules();
    openItem_.ValidateRules();
}

void TboMemo::BeforeDeleteRecord() { openItem_.BeforeDelete(); }

// A negative total is refused and a zero total posts nothing. For a credit memo of 100 with Kind
// 0, this credits 100 to the customer's control account in group 1, with the customer id as the
// sub-account.
void TboMemo::AddPartyLine(bool debit) {
    const Money total = Table.FieldByName(kTotal).asMoney();
    if (total < Money())
        throw Exception(QStringLiteral("Total is negative!"));
    if (total.isZero())
        return;
    const Money dr = debit ? total : Money();
    const Money cr = debit ? Money() : total;
    if (Table.FieldByName(kKind).asInteger() == 0) {
        posting_.Lines.AddLine(Side().purchase ? AcctKind::Vendor : AcctKind::Customer,
                               PartyControlAccount(), 1, {}, 0, dr, cr,
                               Table.FieldByName(Side().partyField).asInteger());
        return;
    }
    // A refund puts the same amount in group 1 on the cash side through paid_.
    paid_.AddCashLine(1, dr, cr);
}

// ---- credit memo ----

TboCreditMemo::TboCreditMemo()
    : TboMemo(QStringLiteral("TboCreditMemo"), memoSide(false), memoOpenItem(false),
              QStringLiteral("DisburseAcctId"),
              QStringLiteral("Credit Account|Cash Refund")) {
    // Lines are priced on the sales-return side, and PartyChanged reprices them whenever the
    // customer changes.
    PriceSide = SalesReturnSide;
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("AdjustInventory"), FieldType::String, 1)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Adjust Inventory")));
    t.AddField(FieldDef(QStringLiteral("Attn"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Bill To")));
    t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer));
    // The header Cogs is required and read-only. TableNewRecord forces it to zero, and the stock
    // save fills it.
    t.AddField(FieldDef(kCogs, FieldType::Currency).setRequired().setReadOnly());
    // Declaring Cogs on the lines makes DeclareStatements store it with them. It must come before
    // that call.
    tblLine.AddField(FieldDef(kCogs, FieldType::Currency));
    DeclareStatements();
    OpenBuffers();
}

void TboCreditMemo::PartyChanged() {
    const db::Row row =
        LookupRow(QStringLiteral("CustAcct"),
                  QStringLiteral("PrintedName, BillToAddress, TaxId, SalesRepId"),
                  Table.FieldByName(QStringLiteral("CustAcctId")).value());
    // An unknown customer leaves the header and the prices as they are.
    if (row.isEmpty())
        return;
    DataSet& t = Table;
    t.FieldByName(QStringLiteral("Customer")).setValue(row.value(u"PrintedName"));
    t.FieldByName(QStringLiteral("BillTo")).setValue(row.value(u"BillToAddress"));
    t.FieldByName(kTaxId).setValue(row.value(u"TaxId"));
    t.FieldByName(QStringLiteral("SalesRepId")).setValue(row.value(u"SalesRepId"));
    RepriceLines();
}

// The customer (or the refund account) is credited; the lines and the tax
// go to the items' sales-return accounts; the returned goods' cost moves
// from cost of goods back to the items (TboItemDoc).
void TboCreditMemo::AddPostingLines() {
    // Line amounts are debited in group 2 with normalDebit true. A line of 40 debits 40 to the
    // item's sales-return account, and -40 credits it.
    AddPartyLine(false);
    ForEachNamedLine([this](DataSet& line) {
        const Money amount = line.FieldByName(kAmount).asMoney();
        if (!IsPostedLineKind(line.FieldByName(kKind).asInteger()) || amount.isZero())
            return;
        AddAmount(2, AcctKind::GeneralLedger,
                  ItemAccount(line.FieldByName(kItemId).value(), QStringLiteral("SalesReturnAcctId")),
                  amount, true);
    });
    const Money tax = Table.FieldByName(kTax).asMoney();
    // The tax is debited in group 3 to the SalesReturnAcctId read for TaxId. BuildPosting includes
    // TaxId among the ids whose accounts it reads.
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), QStringLiteral("SalesReturnAcctId")),
                  tax, true);
}

// ---- debit memo ----

TboDebitMemo::TboDebitMemo()
    : TboMemo(QStringLiteral("TboDebitMemo"), memoSide(true), memoOpenItem(true),
              QStringLiteral("ReceiptAcctId"),
              QStringLiteral("Debit Account|Cash Refund")) {
    // Debit memos have no AdjustInventory field, so any stock line moves stock. They are priced on
    // the purchase side.
    PriceSide = PurchaseSide;
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("RemitTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Remit To")));
    t.AddField(FieldDef(QStringLiteral("TaxRegistrationNo"), FieldType::String, 30)
                   .setDisplayLabel(QStringLiteral("Tax Reg. No")));
    t.AddField(FieldDef(QStringLiteral("OurRef"), FieldType::String, 20)
                   .setDisplayLabel(QStringLiteral("Our Ref")));
    DeclareStatements();
    OpenBuffers();
}

void TboDebitMemo::PartyChanged() {
    const db::Row row =
        LookupRow(QStringLiteral("VendAcct"), QStringLiteral("PrintedName, Address, TaxId, TaxRegistrationNo"),
                  Table.FieldByName(QStringLiteral("VendAcctId")).value());
    // PartyChanged copies the vendor's details only. Unlike the credit memo, it does not reprice
    // the lines.
    if (row.isEmpty())
        return;
    DataSet& t = Table;
    t.FieldByName(QStringLiteral("Vendor")).setValue(row.value(u"PrintedName"));
    t.FieldByName(QStringLiteral("RemitTo")).setValue(row.value(u"Address"));
    t.FieldByName(kTaxId).setValue(row.value(u"TaxId"));
    t.FieldByName(QStringLiteral("TaxRegistrationNo")).setValue(row.value(u"TaxRegistrationNo"));
}

// The vendor (or the refund account) is debited; the lines go back out of
// the purchase accounts, stock lines out of the items at their amounts.
void TboDebitMemo::AddPostingLines() {
    // Debits the total to the vendor's control account, or to the cash side for a refund.
    AddPartyLine(true);
    ForEachNamedLine([this](DataSet& line) {
        const Money amount = line.FieldByName(kAmount).asMoney();
        const int kind = line.FieldByName(kKind).asInteger();
        if (!IsPostedLineKind(kind) || amount.isZero())
            return;
        const QVariant item = line.FieldByName(kItemId).value();
        // Lines that are not stock are credited in group 2 to the item's purchase account. A
        // negative amount reverses this to a debit.
        if (!IsStockKind(kind)) {
            AddAmount(2, AcctKind::GeneralLedger, ItemAccount(item, QStringLiteral("PurcAcctId")),
                      amount, false);
            return;
        }
        // A stock line is credited to the item's control account with the item id as the
        // sub-account. A negative amount is refused because it would put stock back in.
        if (amount < Money())
            throw Exception(QStringLiteral("Amount is negative!"));
        posting_.Lines.AddLine(AcctKind::Item, ItemAccount(item, QStringLiteral("ControlAccountId")),
                               2, {}, 0, Money(), amount, item.toInt());
    });
    const Money tax = Table.FieldByName(kTax).asMoney();
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), QStringLiteral("PurcAcctId")), tax,
                  false);
}
