#pragma once

class TdmContext;

// Registers the inventory's import kinds (items), after the ledger's
// families it stands on.
void RegisterInventoryFamilies();

// Registers the inventory's business objects and lists by item name.
void RegisterInventory(TdmContext& context);
