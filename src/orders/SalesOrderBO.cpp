/*
 * Sets up the sales order and its save-time questions. The sales OrderSide ties it to delivery
 * orders (QtyShipped under SalesOrderId) and to sales invoices. The constructor adds deposit,
 * quotation-source and credit-check fields and a calculated Balance. Before each save
 * AskBeforeSave runs the credit check and then the stock check, skipping either once its Skip flag
 * is set. Cancel throws EAbort, so nothing is saved, while OK sets the flag; RefreshBuffers clears
 * both flags.
 */
#include "orders/SalesOrderBO.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/UserPrompt.h"

namespace {
OrderSide salesSide() {
    OrderSide s;
    s.table = QStringLiteral("SalesOrder");
    s.caption = QStringLiteral("Sales Order");
    s.partyField = QStringLiteral("CustAcctId");
    s.partyTable = QStringLiteral("CustAcct");
    s.printedName = QStringLiteral("Customer");
    s.settled = QStringLiteral("QtyShipped");
    s.settledLabel = QStringLiteral("Shipped");
    s.flag = QStringLiteral("Shipped");
    s.verb = QStringLiteral("shipped");
    s.noteTable = QStringLiteral("DeliveryOrder");
    s.noteOrderField = QStringLiteral("SalesOrderId");
    s.noteCaption = QStringLiteral("delivery order");
    s.invoiceTable = QStringLiteral("SalesInv");
    s.sourceKind = SourceKind::SalesOrder;
    return s;
}
} // namespace

TboSalesOrder::TboSalesOrder() : TboOrderDoc(QStringLiteral("TboSalesOrder"), salesSide()) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Bill To")));
    t.AddField(FieldDef(QStringLiteral("Deposit"), FieldType::Currency));
    // The quotation it was made from.
    t.AddField(FieldDef(QStringLiteral("SourceKind"), FieldType::SmallInt).setReadOnly());
    t.AddField(FieldDef(QStringLiteral("SourceId"), FieldType::Integer).setReadOnly());
    t.AddField(FieldDef(QStringLiteral("Balance"), FieldType::Currency).setCalculated());
    t.AddField(FieldDef(QStringLiteral("OldCustAcctId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("OldTotal"), FieldType::Currency));
    DeclareStatements();
    OpenBuffers();
    // The earlier calc handler is kept and runs first, then Balance is Total less Deposit. A total
    // of 1200 with 200 deposited shows 1000.
    auto calc = Table.OnCalcFields;
    Table.OnCalcFields = [calc](DataSet& t) {
        if (calc)
            calc(t);
        t.FieldByName(QStringLiteral("Balance"))
            .setValue(MoneyValue(t.FieldByName(QStringLiteral("Total")).asMoney() -
                                 t.FieldByName(QStringLiteral("Deposit")).asMoney()));
    };
}

void TboSalesOrder::TableNewRecord(DataSet& t) {
    TboOrderDoc::TableNewRecord(t);
    LoadingBracket loading(*this);
    // A new order starts with a zero deposit, so Balance equals Total until AddDeposit raises it.
    t.FieldByName(QStringLiteral("Deposit")).setValue(MoneyValue(Money()));
}

void TboSalesOrder::AddDeposit(const QString& paymentMethod, Money amount,
                               const QString& receiptRef) {
    EnsureEditing();
    // Any line still being edited is settled before the two text lines are appended, and each is
    // posted at once.
    tblLine.CheckBrowseMode();
    for (const QString& text :
         {QStringLiteral("Paid by %1. Amount: %2").arg(paymentMethod.trimmed(), amount.format()),
          QStringLiteral("Ref: %1").arg(receiptRef.trimmed())}) {
        tblLine.Append(); // a text line
        tblLine.FieldByName(QStringLiteral("Description")).setValue(text);
        tblLine.Post();
    }
    const Field deposit = Table.FieldByName(QStringLiteral("Deposit"));
    deposit.setValue(MoneyValue(deposit.asMoney() + amount));
}

void TboSalesOrder::RefreshBuffers() {
    TboOrderDoc::RefreshBuffers();
    // The base refresh runs first, then both questions are armed again for the next save.
    SkipCreditCheck = false;
    SkipStockCheck = false;
}

// What the order adds to what the customer may owe: the whole total for a
// new order, another customer or an order that was closed, else the
// increase. A closed order asks nothing.
bool TboSalesOrder::creditExceeded(QString& figures) {
    DataSet& t = Table;
    if (t.FieldByName(QStringLiteral("IsClosed")).asString() == QLatin1String("T"))
        return false;
    Money increase = t.FieldByName(QStringLiteral("Total")).asMoney();
    // Only an edit that keeps the same customer on an order that was open counts just the
    // increase. A total of 500 on an order saved at 400 adds 100. A new order or a changed
    // customer adds the whole 500.
    if (t.State() == DataSetState::Edit &&
        t.FieldByName(QStringLiteral("CustAcctId")).value() ==
            t.FieldByName(QStringLiteral("OldCustAcctId")).value() &&
        t.FieldByName(QStringLiteral("OldIsClosed")).asString() == QLatin1String("F"))
        increase -= t.FieldByName(QStringLiteral("OldTotal")).asMoney();
    const db::Row row =
        LookupRow(QStringLiteral("CustAcct"), QStringLiteral("Balance, CreditLimit"),
                  t.FieldByName(QStringLiteral("CustAcctId")).value());
    // A customer with no row is not checked.
    if (row.isEmpty())
        return false;
    const Money balance = MoneyOf(row.value(u"Balance"));
    const Money limit = MoneyOf(row.value(u"CreditLimit"));
    // The check passes while the increase fits the room left. A limit of 1000 with a balance of
    // 700 leaves 300, so 100 passes and 500 asks.
    if (increase <= limit - balance)
        return false;
    const QString refusal = ECreditLimitExceeded(limit, balance, increase).message();
    // The figures are the refusal's text from its first line break on, reworded from invoice to
    // order, and appended to the question.
    figures = refusal.mid(refusal.indexOf(u'\n'));
    figures.replace(QStringLiteral("this invoice"), QStringLiteral("this order"));
    return true;
}

// Each open stock line against the whole quantity on hand of its item, as
// read now; lines of one item are not added up.
bool TboSalesOrder::stockShort() {
    StockShortages.clear();
    if (Table.FieldByName(QStringLiteral("IsClosed")).asString() == QLatin1String("T") ||
        !HasStockLines())
        return false;
    Lines.ForEachLine([&](DataSet& c) {
        if (!IsStockKind(c.FieldByName(QStringLiteral("Kind")).asInteger()))
            return;
        // The open quantity is what the line has yet to ship. Qty 10 with 4 shipped leaves 6,
        // which against 5 on hand is short and is listed as "<name>: 5".
        const double open = c.FieldByName(QStringLiteral("Qty")).asFloat() -
                            c.FieldByName(QStringLiteral("QtyShipped")).asFloat();
        if (open <= 0)
            return;
        const db::Row item =
            LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Name, QtyOnHand"),
                      c.FieldByName(QStringLiteral("ItemId")).value());
        // An item with no QtyOnHand value reads as 0 on hand, so any open line for it counts as
        // short.
        const double onHand = item.value(u"QtyOnHand").toDouble();
        if (onHand - open < 0)
            StockShortages << QStringLiteral("%1: %2").arg(item.value(u"Name").toString().trimmed(),
                                                           QString::number(onHand, 'g', 15));
    });
    return !StockShortages.isEmpty();
}

void TboSalesOrder::AskBeforeSave() {
    QString figures;
    // Credit is asked before stock, and cancelling either ends the save with EAbort before the
    // transaction starts.
    if (!SkipCreditCheck && creditExceeded(figures)) {
        if (userPrompt().ask(QStringLiteral("Credit limit exceeded! Proceed anyway?") + figures,
                             UserPrompt::OkCancel) != UserPrompt::Ok)
            throw EAbort();
        SkipCreditCheck = true;
    }
    if (!SkipStockCheck && stockShort()) {
        if (userPrompt().ask(QStringLiteral("Not enough item(s)! Proceed anyway?\n") +
                                 StockShortages.join(u'\n'),
                             UserPrompt::OkCancel) != UserPrompt::Ok)
            throw EAbort();
        SkipStockCheck = true;
    }
}
