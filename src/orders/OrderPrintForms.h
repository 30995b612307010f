#pragma once

#include "printing/DocumentPrintForms.h"

class TdmContext;

// The quotation: "Quote" and "QuoteLine".
class TrptQuote : public TrptDocument {
public:
    TrptQuote();
};

// The sales order: "SalesOrder" and "SalesOrderLIne" (the pipeline names
// stored templates know, spelling included).
class TrptSalesOrder : public TrptDocument {
public:
    TrptSalesOrder();
};

// The purchase order: "PurcOrder" and "PurcOrderLIne".
class TrptPurcOrder : public TrptDocument {
public:
    TrptPurcOrder();
};

// A delivery order or goods received note: its header with the number of
// the order it settles (OrderRef), and its lines with each item's name
// (ItemName), which the note's own buffers do not carry.
class TrptOrderNote : public TrptDocument {
public:
    void BindSource() override;

protected:
    TrptOrderNote(int kind, QString headerPipeline, QString linePipeline, QString orderTable,
                  QString orderField);

private:
    QString header_, lines_, orderTable_, orderField_;
};

// The delivery order: "DeliveryOrder" and "DeliveryOrderLine".
class TrptDeliveryOrder : public TrptOrderNote {
public:
    TrptDeliveryOrder();
};

// The goods received note: "plGRN" and "plGRNLine".
class TrptGRN : public TrptOrderNote {
public:
    TrptGRN();
};

// The print forms of the order documents, by the item name of what they
// print: "Quote", "SalesOrder", "DeliveryOrder", "PurcOrder", "GRN".
void RegisterOrderPrintForms(TdmContext& context);
