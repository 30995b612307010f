#pragma once

struct TWindowContext;

// Registers the invoicing windows by item name: the "Terms" record and list
// windows.
void RegisterInvoicingWindows(TWindowContext& windows);
