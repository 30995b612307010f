#pragma once

class TdmContext;

// Registers the inventory's business objects and lists by item name.
void RegisterInventory(TdmContext& context);
