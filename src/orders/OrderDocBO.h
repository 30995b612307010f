#pragma once

#include "framework/TableSql.h"
#include "invoicing/CreditInvBO.h"
#include "orders/LineNumbers.h"

struct TSettledRows;

// What tells a sales order from a purchase order where both do the same.
struct OrderSide {
    QString table;        // SalesOrder, PurcOrder
    QString caption;      // "Sales Order"
    QString partyField;   // CustAcctId, VendAcctId
    QString partyTable;   // CustAcct, VendAcct
    QString printedName;  // Customer, Vendor
    QString settled;      // the notes' column on the lines: QtyShipped, QtyReceived
    QString settledLabel; // "Shipped", "Received"
    QString flag;         // Shipped, Received: "T" when every quantity line is settled
    QString verb;         // "shipped", "received"
    QString noteTable;    // DeliveryOrder, GRN
    QString noteOrderField; // SalesOrderId, PurcOrderId
    QString noteCaption;  // "delivery order", "goods received note"
    QString invoiceTable; // SalesInv, PurcInv
    int sourceKind = 0;
    bool purchase = false;
};

// The header fields every priced document before the invoice shares
// (quotations and orders): its number, stamps, party, addressee, shipping
// texts, closed flag and custom fields.
void AddTradeHeaderFields(TboInvoice& document, const QString& refLabel, const QString& partyField,
                          const QString& partyTable, const QString& printedName,
                          bool partyRequired);

// An order: a priced document with terms that posts nothing. Its notes
// (delivery orders, goods received notes) settle its lines' quantities
// (QtyShipped, QtyReceived) and its flag (Shipped, Received); the invoices
// made from it settle QtyInvoiced and close it when nothing is left to bill.
// Both are written by the other documents' saves, never by the order's own.
// A line that anything settled or names cannot be deleted, nor given
// another item, nor ordered below what was shipped or billed of it; neither
// can the order.
class TboOrderDoc : public TboCreditInv {
public:
    const OrderSide& Side() const { return side_; }
    QString Caption() const override { return side_.caption; }

    // The order lines as the notes settle them, and as invoices bill them.
    static const TSettledRows& NoteRows(bool purchase);
    static const TSettledRows& InvoicedRows(bool purchase);

protected:
    TboOrderDoc(const QString& className, const OrderSide& side);

    // Declares the statements over the declared fields; the concrete class
    // calls it after declaring its own, then OpenBuffers().
    void DeclareStatements();

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void LineNewRecord(DataSet& line) override;
    void RefreshBuffers() override;
    void StampForSave() override;
    void BuildPosting() override;
    void BeforeDeleteRecord() override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    // The refusal of deleting order line lineNo (0: the order), or empty.
    QString lineInUse(int lineNo, const DataSet* line);
    void checkSettledLines(int id);

    OrderSide side_;
    TLineNumberMark lineNumbers_;
    TableSql header_, lines_;
    QString closedUpdate_;
};
