#pragma once

class TdmContext;

// Registers the business objects and lists of the general ledger by item
// name: GLAcct (accounts) and GJ (general journal).
void RegisterLedger(TdmContext& context);
