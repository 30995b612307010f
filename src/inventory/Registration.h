#pragma once

class TdmContext;

// Registers the inventory's document families (inventory adjustments,
// builds) and import kinds, after the ledger's families they stand on; given
// a context, the families' business objects and lists are registered there.
void RegisterInventoryFamilies(TdmContext* context = nullptr);

// Registers the inventory's business objects and lists by item name.
void RegisterInventory(TdmContext& context);
