#pragma once

// Registers the import kinds of invoicing: customers, vendors, the four
// priced documents, receipts and disbursements.
void RegisterInvoicingImportKinds();
