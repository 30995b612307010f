#pragma once

class TdmContext;

// Registers the general journal's document family and the ledger's import
// kinds; given a context, the journal's business object and list there too.
void RegisterLedgerFamilies(TdmContext* context = nullptr);

// Registers the business objects and lists of the general ledger by item
// name: GLAcct (accounts) and GJ (general journal).
void RegisterLedger(TdmContext& context);
