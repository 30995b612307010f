#pragma once

class TboInvoice;

// What a priced document takes from its party when the party is chosen.

// A customer: the printed name, bill-to and ship-to addresses, terms, tax
// item, tax after discount and sales representative; then the lines are
// re-priced for that customer. Nothing when the customer is not found.
void CopyCustomerFields(TboInvoice& document);
// A vendor: the printed name, the address to remit to, terms, tax item, tax
// after discount and tax registration number. Lines keep their prices.
void CopyVendorFields(TboInvoice& document);
