#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/Settlement.h"
#include "orders/LineNumbers.h"

#include <vector>

// What tells a delivery order from a goods received note where both do the
// same.
struct NoteSide {
    QString table;        // DeliveryOrder, GRN
    QString caption;      // "Delivery Order"
    QString refLabel;     // "DO No", "GRN No"
    QString partyField;   // CustAcctId, VendAcctId
    QString partyLabel;   // "Customer", "Vendor"
    QString printedName;  // Customer, Vendor
    QString orderField;   // SalesOrderId, PurcOrderId
    QString orderLabel;   // "Sales Order", "Purc Order"
    QString orderTable;   // SalesOrder, PurcOrder
    QString orderCaption; // "sales order", "purchase order"
    QString verb;         // "shipped", "received"
    QStringList copied;   // header fields taken from the order
    QString invoiceTable; // SalesInv, PurcInv
    int sourceKind = 0;
    bool purchase = false;
};

// An order line a note may take: a quantity line, or a text line of an
// item; `settled` is what the notes shipped or received of it so far.
struct TOrderLineOffer {
    int lineNo = 0;
    int kind = 0;
    QVariant itemId;
    QString itemName;
    QString description;
    double qty = 0;
    double settled = 0;
};

// A note of goods that left or arrived against one order: each line names
// the order line it settles (OrderLineNo_, at most once) and its quantity.
// Saves, edits and deletes keep the order lines' settled quantities and the
// order's flag in step through the settlement of the order lines, in the
// note's own transaction, so two notes of the last units of a line never
// settle more than the order allows. It moves no stock and posts nothing.
// Once converted into an invoice it is closed and cannot be deleted.
class TboOrderNote : public TCompositeBusinessObject {
public:
    const NoteSide& Side() const { return side_; }
    QString Caption() const override { return side_.caption; }

    // Starts a new note of everything still open on the order: its party
    // and addresses, and one line per open quantity line. Returns the
    // number of lines (0: nothing left open).
    int NewFromOrder(int orderId);
    // The quantity of the line that settles order line orderLineNo; false
    // when no line names it.
    bool SetQty(int orderLineNo, double qty);

    // Adds a line for order line orderLineNo of the note's order, with the
    // quantity for a quantity line (a window passes 0). Refused: an order
    // line the note has already ("Order line already exists!") and one the
    // order lacks ("Line not found in sales order").
    void AddOrderLine(int orderLineNo, int kind, double qty, const QString& description,
                      const QVariant& itemId);
    // Every quantity line takes what is left of its order line (Remaining).
    void FillAll();
    // The order lines not on the note yet that it may take, in order.
    std::vector<TOrderLineOffer> OfferedLines();

    // True for a line kind that carries a quantity (0 to 3).
    static bool IsQtyKind(int kind);

protected:
    TboOrderNote(const QString& className, const NoteSide& side);
    // Declares the statements over the declared fields; the concrete class
    // calls it after declaring its own, then OpenBuffers().
    void DeclareStatements();

    void OpenBufferTables() override;
    void RefreshBuffers() override;
    void StampForSave() override;
    void ValidateRules() override;
    void BuildPosting() override;
    void BuildDeletion() override;
    void BeforeDeleteRecord() override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    void tableNewRecord(DataSet& table);
    // A new note's order chosen (or cleared): its fields and party come
    // from the order and the lines of the previous choice go.
    void orderChanged();
    // The order's lines by LineNo_ (Qty, Kind, ItemId, Description and the
    // settled quantity as stored).
    std::vector<TOrderLineOffer> orderLines();
    // Ordered and Remaining of every quantity line, from the order as
    // stored: what is left of the order line, with this line's own stored
    // quantity given back.
    void updateRemaining();
    void renumberSerials();
    TSettlement::TakeOf take();
    // The refusal of deleting a converted note, or empty.
    QString convertedInto();

    NoteSide side_;
    TSettlement settlement_;
    TLineNumberMark lineNumbers_;
    TableSql header_, lines_;
};
