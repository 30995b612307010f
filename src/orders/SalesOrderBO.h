#pragma once

#include "framework/SourceLink.h"
#include "orders/OrderDocBO.h"

// What a customer ordered. Delivery orders ship its lines and invoices bill
// them (TboOrderDoc). Its save asks, before the transaction, when the order
// takes the customer over the credit limit or orders stock lines beyond
// what is on hand; each question, once answered OK, is not asked again in
// that save.
class TboSalesOrder : public TboOrderDoc {
public:
    TboSalesOrder();

    // The order lines as the deliveries settle them: QtyShipped against Qty.
    static const TSettledRows& ShippedLines() { return NoteRows(false); }

    // Set by a caller that has its answer already; cleared whenever the
    // object is refreshed.
    bool SkipCreditCheck = false;
    bool SkipStockCheck = false;
    // "<item name>: <quantity on hand>" for each line the last check found
    // short.
    QStringList StockShortages;

    // A deposit received (a cash receipt of the customer, saved): two text
    // lines say how it was paid ("Paid by <method>. Amount: <amount>") and
    // the receipt's number ("Ref: <number>"), and Deposit grows by the
    // amount. The order is the caller's to save.
    void AddDeposit(const QString& paymentMethod, Money amount, const QString& receiptRef);

    // The list's save: the questions are part of every save.
    void SaveWithChecks() { Save(true); }

protected:
    void TableNewRecord(DataSet& table) override;
    void RefreshBuffers() override;
    void AskBeforeSave() override;

private:
    bool creditExceeded(QString& figures);
    bool stockShort();

    TSourceLink quotation_{*this}; // the quotation it was made from
};
