#pragma once

class TdmContext;

// Registers the business objects and lists of invoicing by item name: Terms.
void RegisterInvoicing(TdmContext& context);
