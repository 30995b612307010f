#pragma once

class TdmContext;

// Registers the document families of invoicing (sales and purchase
// invoices, credit and debit memos, cash receipts and disbursements) with
// its import kinds, after those of the ledger and the inventory it stands
// on; given a context, their business objects and lists there too.
void RegisterInvoicingFamilies(TdmContext* context = nullptr);

// Registers the business objects and lists of invoicing by item name:
// Terms, CustAcct, VendAcct and the documents of its families.
void RegisterInvoicing(TdmContext& context);
