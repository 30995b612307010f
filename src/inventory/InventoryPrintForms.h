#pragma once

#include "printing/DocumentPrintForms.h"

class TdmContext;

// The inventory adjustment: "plInvAdj" and its lines "plInvAdjLine".
class TrptInvAdj : public TrptDocument {
public:
    TrptInvAdj();
};

// The build: one record, "plBuild", which is its header and its only line.
// The source is the TboBuild (as a TBusinessObject*).
class TrptBuild : public TrptDM {
public:
    TrptBuild();
    void BindSource() override;
};

// A price table as loaded (in display order): "plSalesPrice" and its rows
// "plSalesPriceLine".
class TrptSalesPrice : public TrptDocument {
public:
    TrptSalesPrice();
};

// Registers the print forms of adjustments, builds and price tables by item
// name.
void RegisterInventoryPrintForms(TdmContext& context);
