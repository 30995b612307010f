/*
 * Implements the sales and purchase invoice business objects. TboTradeInv owns a terms helper, an
 * open-item helper that tracks what payments settled, and an order-billing helper, and forwards
 * the framework's hooks to them after the item-document base has done its part. The two derived
 * classes add their own fields, describe their side through invoiceSide and invoiceOpenItem, and
 * build their ledger lines: the party's control account for the total, a sales or purchase account
 * per line, stock lines on the item's control account, and tax. The sales invoice adds a
 * credit-limit question: AskBeforeSave asks before the transaction, BuildPosting checks again
 * under the customer's lock unless approved, and Save retries once when the user accepts that
 * refusal.
 */
#include "invoicing/TradeInvBO.h"
#include "invoicing/TradeInvBOL.h"
#include "invoicing/InvoiceVoid.h"
#include "invoicing/PartyFields.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "inventory/ItemKinds.h"
#include "ledger/LedgerKinds.h"

#include <QDate>
#include <QDateTime>

namespace {
// Field names shared by both invoice kinds.
const QString kDate = QStringLiteral("Date_");
const QString kDueDate = QStringLiteral("DueDate");
const QString kTermsId = QStringLiteral("TermsId");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTax = QStringLiteral("Tax");
const QString kTotal = QStringLiteral("Total");
const QString kOldTotal = QStringLiteral("OldTotal");
const QString kDeposit = QStringLiteral("Deposit");
const QString kCogs = QStringLiteral("Cogs");
const QString kIsClosed = QStringLiteral("IsClosed");
const QString kItemId = QStringLiteral("ItemId");
const QString kKind = QStringLiteral("Kind");
const QString kQty = QStringLiteral("Qty");
const QString kAmount = QStringLiteral("Amount");
const QString kCustAcctId = QStringLiteral("CustAcctId");

} // namespace

// ---- the shared invoice ----

TboTradeInv::TboTradeInv(const QString& className, const ItemDocSide& side,
                         const TOpenItemSide& openItem)
    : TboItemDoc(className, side), terms_(*this, true), openItem_(*this, openItem),
      billing_(*this, side.purchase ? SourceKind::PurchaseOrder : SourceKind::SalesOrder) {
    // The helpers were built in the initializer list, with billing_ tied to the order kind of the
    // same side (purchase or sales order); the shipping fields below are common to both invoices.
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("ShipTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Ship To")));
    t.AddField(FieldDef(QStringLiteral("OurRef"), FieldType::String, 20));
    t.AddField(FieldDef(QStringLiteral("ShipDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("Via"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("FOB"), FieldType::String, 15));
    // Sales invoices number themselves; a purchase invoice's Ref is typed and must be unique
    // within the vendor named by RefScopeField.
    SetAutoRef(!side.purchase);
    SetTypedRefUnique(side.purchase);
}

// The open-item helper supplies the load condition and the settled columns. Both derived
// constructors call this after adding their own fields and before OpenBuffers.
void TboTradeInv::DeclareStatements() {
    TboItemDoc::DeclareStatements(openItem_.LoadCondition(), openItem_.SettledColumns());
}

// Rules go in after the base has opened its tables, terms first, then the open item.
void TboTradeInv::OpenBufferTables() {
    TboItemDoc::OpenBufferTables();
    terms_.InstallRules();
    openItem_.InstallRules();
}

void TboTradeInv::TableNewRecord(DataSet& t) {
    TboItemDoc::TableNewRecord(t);
    // The helpers write their defaults inside this bracket, which lasts for the rest of the call,
    // so they are made as part of loading the new record.
    LoadingBracket loading(*this);
    terms_.NewRecord();
    openItem_.NewRecord();
}

void TboTradeInv::RefreshBuffers() {
    TboItemDoc::RefreshBuffers();
    openItem_.Refresh();
}

void TboTradeInv::ValidateRules() {
    TboItemDoc::ValidateRules();
    openItem_.ValidateRules();
}

// The open-item helper decides whether the delete may go on; its refusal text is the side's
// deleteRefusal set in invoiceOpenItem.
void TboTradeInv::BeforeDeleteRecord() { openItem_.BeforeDelete(); }

// The base builds the ledger and stock posting; billing then adds the entries for the order the
// invoice bills.
void TboTradeInv::BuildPosting() {
    TboItemDoc::BuildPosting();
    billing_.BuildPosting();
}

void TboTradeInv::BuildDeletion() {
    TboItemDoc::BuildDeletion();
    billing_.BuildDeletion();
}

// ---- sales ----

namespace {
// Starts from the party side's defaults and sets what differs between the two invoices; a purchase
// moves stock in, a sale moves it out.
ItemDocSide invoiceSide(bool purchase) {
    ItemDocSide s = ItemDocSide::ForParty(purchase);
    s.table = purchase ? QStringLiteral("PurcInv") : QStringLiteral("SalesInv");
    s.caption = purchase ? QStringLiteral("Purchase Invoice") : QStringLiteral("Sales Invoice");
    s.refLabel = QStringLiteral("Invoice No");
    s.sourceKind = purchase ? SourceKind::PurchaseInvoice : SourceKind::SalesInvoice;
    s.stockMove = purchase ? MoveKind::StockIn : MoveKind::StockOut;
    return s;
}

// Only Kind 0 invoices are handled as such, Kind 1 being the opening-balance kind; what payments
// applied is kept in AmountPaid, the column TdmTradeInv adds to.
TOpenItemSide invoiceOpenItem(bool purchase) {
    TOpenItemSide s;
    s.sourceKind = purchase ? SourceKind::PurchaseInvoice : SourceKind::SalesInvoice;
    s.purchase = purchase;
    s.kinds = {0};
    s.openingKind = 1;
    s.appliedField = QStringLiteral("AmountPaid");
    s.deleteRefusal =
        QStringLiteral("There are payament records for this invoice, deletion is not allowed!");
    return s;
}
} // namespace

TboSalesInv::TboSalesInv() : TboTradeInv(QStringLiteral("TboSalesInv"), invoiceSide(false), invoiceOpenItem(false)) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("Attn"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer));
    // A null SalesRepId shows nothing without a query; otherwise the rep's Initial is read from
    // Employee.
    t.AddField(FieldDef(QStringLiteral("SalesRepIni"), FieldType::String, 10)
                   .setLookup(QStringLiteral("SalesRepId"), [this](const QVariant& id) -> QVariant {
                       if (id.isNull())
                           return {};
                       return LookupRow(QStringLiteral("Employee"), QStringLiteral("Initial"), id)
                           .value(u"Initial");
                   }));
    t.AddField(FieldDef(QStringLiteral("SalesRepName"), FieldType::String, 50)
                   .setLookup(QStringLiteral("SalesRepId"), [this](const QVariant& id) {
                       return NameValue(QStringLiteral("Employee"), id);
                   }));
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Bill To")));
    t.AddField(FieldDef(QStringLiteral("YourRef"), FieldType::String, 20));
    // Filled from a sales order's deposit only; the invoice never takes one
    // typed (it would show a balance that nothing posts).
    t.AddField(FieldDef(kDeposit, FieldType::Currency).setRequired().setReadOnly());
    // Required and read-only like Deposit, with a per-line Cogs column added below.
    t.AddField(FieldDef(kCogs, FieldType::Currency).setRequired().setReadOnly());
    // Filled in OnCalcFields as Total minus Deposit.
    t.AddField(FieldDef(QStringLiteral("Balance"), FieldType::Currency).setCalculated());
    // "VOID" on a voided invoice, for its print.
    t.AddField(FieldDef(QStringLiteral("VoidStamp"), FieldType::String, 10).setCalculated());
    tblLine.AddField(FieldDef(kCogs, FieldType::Currency));

    // Statements are declared only after every field exists, and buffers are opened last.
    DeclareStatements();
    OpenBuffers();
}

void TboSalesInv::OpenBufferTables() {
    TboTradeInv::OpenBufferTables();
    // Any handler already installed runs first, then the two calculated fields are set.
    auto calc = Table.OnCalcFields;
    Table.OnCalcFields = [this, calc](DataSet& t) {
        if (calc)
            calc(t);
        // With Total 500.00 and Deposit 120.00, Balance shows 380.00.
        t.FieldByName(QStringLiteral("Balance"))
            .setValue(
                MoneyValue(t.FieldByName(kTotal).asMoney() - t.FieldByName(kDeposit).asMoney()));
        // IsClosed "T" alone is not enough: a fully paid invoice is closed too (see
        // TdmTradeInv::UpdateIsClosed), so IsVoidedInvoice must also agree before "VOID" is shown.
        t.FieldByName(QStringLiteral("VoidStamp"))
            .setValue(t.FieldByName(kIsClosed).asString() == QLatin1String("T") &&
                              IsVoidedInvoice(*this)
                          ? QVariant(QStringLiteral("VOID"))
                          : QVariant());
    };
}

void TboSalesInv::TableNewRecord(DataSet& t) {
    TboTradeInv::TableNewRecord(t);
    LoadingBracket loading(*this);
    // Deposit is read-only, so the zero is written with setValueForce.
    t.FieldByName(kDeposit).setValueForce(MoneyValue(Money()));
}

void TboSalesInv::PartyChanged() { CopyCustomerFields(*this); }

// A negative total is refused; a zero total writes no party line. The total goes in the first
// amount column on the customer's account, where the purchase invoice uses the second.
void TboSalesInv::AddPostingLines() {
    const Money total = Table.FieldByName(kTotal).asMoney();
    const int control = PartyControlAccount();
    if (total < Money())
        throw Exception(QStringLiteral("Total is negative!"));
    if (total > Money())
        posting_.Lines.AddLine(AcctKind::Customer, control, 1, {}, 0, total, Money(),
                               Table.FieldByName("CustAcctId").asInteger());
    // Lines of a kind that does not post, or with a zero amount, are skipped; the rest go in group
    // 2 to the SalesAcctId of the line's item.
    ForEachNamedLine([this](DataSet& line) {
        const Money amount = line.FieldByName(kAmount).asMoney();
        if (!IsPostedLineKind(line.FieldByName(kKind).asInteger()) || amount.isZero())
            return;
        AddAmount(2, AcctKind::GeneralLedger,
                  ItemAccount(line.FieldByName(kItemId).value(), QStringLiteral("SalesAcctId")),
                  amount, false);
    });
    // The tax is posted only when nonzero, to the SalesAcctId found through the same ItemAccount
    // lookup, keyed by TaxId.
    const Money tax = Table.FieldByName(kTax).asMoney();
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), QStringLiteral("SalesAcctId")),
                  tax, false);
}

namespace {
// What this save adds to what the customer owes: the whole total for a new
// invoice or another customer, the increase for the same customer.
Money creditIncrease(DataSet& t) {
    // Editing for the same customer counts only the rise: 800.00 raised to 1000.00 gives 200.00. A
    // new invoice or a changed customer counts all 1000.00, and a lowered total gives a negative
    // value.
    Money increase = t.FieldByName(kTotal).asMoney();
    if (t.State() == DataSetState::Edit &&
        t.FieldByName(kCustAcctId).value() == t.FieldByName(QStringLiteral("OldCustAcctId")).value())
        increase -= t.FieldByName(kOldTotal).asMoney();
    return increase;
}

// The question, with the refusal's figures on its second line.
QString creditQuestion(const QString& refusal) {
    // Everything from the first line break on is kept: a refusal "…\nLimit …" yields the question
    // followed by "\nLimit …". Without a break only the question is returned.
    const qsizetype figures = refusal.indexOf(u'\n');
    return QStringLiteral("Credit limit exceeded! Proceed anyway?") +
           (figures < 0 ? QString() : refusal.mid(figures));
}
} // namespace

// Asked after the invoice's own checks, from the customer's figures as they
// are read now; the save checks them again under the customer's lock
// (BuildPosting).
void TboSalesInv::AskBeforeSave() {
    // Set when the user already accepted during this save, through Save's retry.
    if (creditApproved_)
        return;
    const Money increase = creditIncrease(Table);
    // Saves that do not raise what the customer owes are not asked about.
    if (increase <= Money())
        return;
    const db::Row row = LookupRow(QStringLiteral("CustAcct"),
                                  QStringLiteral("Balance, CreditLimit"),
                                  Table.FieldByName(kCustAcctId).value());
    // Without a customer row there is no question; the check in BuildPosting has the final word.
    if (row.isEmpty())
        return;
    const Money balance = MoneyOf(row.value(u"Balance"));
    const Money limit = MoneyOf(row.value(u"CreditLimit"));
    // A save the stock will refuse anyway is not worth the question; were
    // the stock there after all, the save's own check under the customer's
    // lock asks it.
    if (balance + increase <= limit || StockLooksShort())
        return;
    // The exception is built only to borrow its message and is not thrown.
    const ECreditLimitExceeded over(limit, balance, increase);
    // Cancel aborts the save; OK marks it approved, so BuildPosting skips CheckCreditOf.
    if (userPrompt().ask(creditQuestion(over.message()), UserPrompt::OkCancel) != UserPrompt::Ok)
        throw EAbort();
    creditApproved_ = true;
}

void TboSalesInv::BuildPosting() {
    TboTradeInv::BuildPosting();
    // Under the customer's lock this may raise ECreditLimitExceeded, which Save catches.
    if (!creditApproved_)
        posting_.CheckCreditOf(Table.FieldByName(kCustAcctId).asInteger());
}

// A customer's figures that changed between the question and the save ask
// once more.
void TboSalesInv::Save(bool inTransaction) {
    // Outside a transaction the base save runs alone, without the retry below.
    if (!inTransaction) {
        TboTradeInv::Save(false);
        return;
    }
    // Cleared first so an earlier answer does not carry into this save.
    creditApproved_ = false;
    try {
        TboTradeInv::Save(true);
    } catch (const ECreditLimitExceeded& e) {
        if (userPrompt().ask(creditQuestion(e.message()), UserPrompt::OkCancel) !=
            UserPrompt::Ok)
            throw EAbort();
        creditApproved_ = true;
        TboTradeInv::Save(true);
    }
    // Cleared again after a successful save so the next save asks afresh.
    creditApproved_ = false;
}

void TbolSalesInv::SaveCurrent() {
    // Assumes the list's BusinessObject is a TboSalesInv; every list save then goes through the
    // credit handling in Save.
    static_cast<TboSalesInv*>(BusinessObject)->SaveWithCreditCheck(true);
}

void TboSalesInv::VoidInvoice() {
    // With no record there is nothing to void; otherwise quantities go to zero first, then the
    // invoice is closed, and the caller saves.
    if (IsEmpty())
        return;
    ZeroQuantities();
    Table.FieldByName(kIsClosed).setValue(QStringLiteral("T"));
}

// ---- purchase ----

TboPurcInv::TboPurcInv() : TboTradeInv(QStringLiteral("TboPurcInv"), invoiceSide(true), invoiceOpenItem(true)) {
    // Prices are taken from the purchase side.
    PriceSide = PurchaseSide;
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("TaxRegistrationNo"), FieldType::String, 30)
                   .setDisplayLabel(QStringLiteral("Tax Reg. No")));
    t.AddField(FieldDef(QStringLiteral("RemitTo"), FieldType::String, 150));
    DeclareStatements();
    OpenBuffers();
}

void TboPurcInv::TableNewRecord(DataSet& t) {
    TboTradeInv::TableNewRecord(t);
    LoadingBracket loading(*this);
    // The new bill's ShipTo comes from the ShipToAddress of the Company row with Id 1.
    t.FieldByName(QStringLiteral("ShipTo"))
        .setValue(LookupRow(QStringLiteral("Company"), QStringLiteral("ShipToAddress"), 1)
                      .value(u"ShipToAddress"));
}

void TboPurcInv::PartyChanged() { CopyVendorFields(*this); }

// The total goes in the second amount column on the vendor's account; a negative total is refused
// and a zero one writes no party line.
void TboPurcInv::AddPostingLines() {
    const Money total = Table.FieldByName(kTotal).asMoney();
    const int control = PartyControlAccount();
    if (total < Money())
        throw Exception(QStringLiteral("Total is negative!"));
    if (total > Money())
        posting_.Lines.AddLine(AcctKind::Vendor, control, 1, {}, 0, Money(), total,
                               Table.FieldByName("VendAcctId").asInteger());
    // Stock lines are left out here and posted by the next loop, so each line posts once; the rest
    // go to the item's PurcAcctId in group 2.
    ForEachNamedLine([this](DataSet& line) {
        const Money amount = line.FieldByName(kAmount).asMoney();
        const int kind = line.FieldByName(kKind).asInteger();
        if (IsStockKind(kind) || !IsPostedLineKind(kind) || amount.isZero())
            return;
        AddAmount(2, AcctKind::GeneralLedger,
                  ItemAccount(line.FieldByName(kItemId).value(), QStringLiteral("PurcAcctId")),
                  amount, true);
    });
    // Stock lines post their amount in the first column on the item's ControlAccountId; zero
    // amounts are skipped and a negative amount stops the posting.
    ForEachNamedLine([this](DataSet& line) {
        const Money amount = line.FieldByName(kAmount).asMoney();
        if (!IsStockKind(line.FieldByName(kKind).asInteger()) || amount.isZero())
            return;
        if (amount < Money())
            throw Exception(QStringLiteral("Amount is negative!"));
        const QVariant item = line.FieldByName(kItemId).value();
        posting_.Lines.AddLine(AcctKind::Item,
                               ItemAccount(item, QStringLiteral("ControlAccountId")), 2, {}, 0,
                               amount, Money(), item.toInt());
    });
    // Nonzero tax goes to the PurcAcctId found through ItemAccount keyed by TaxId.
    const Money tax = Table.FieldByName(kTax).asMoney();
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), QStringLiteral("PurcAcctId")), tax,
                  true);
}
