#pragma once

#include "printing/DocumentPrintForms.h"

class TdmContext;

// The sales invoice: "SalesInv" and "SalesInvLine".
class TrptSalesInv : public TrptDocument {
public:
    TrptSalesInv();
};

// The purchase invoice: "plPurcInv" and "plPurcInvLine".
class TrptPurcInv : public TrptDocument {
public:
    TrptPurcInv();
};

// The invoices' print forms ("SalesInv", "PurcInv"), by the item name of what
// they print.
void RegisterInvoicingPrintForms(TdmContext& context);
