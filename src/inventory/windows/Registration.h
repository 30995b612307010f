#pragma once

struct TWindowContext;

// The windows of the inventory: the item and the item list.
void RegisterInventoryWindows(TWindowContext& windows);
