#pragma once

struct TWindowContext;

// The windows of orders: quotations, sales and purchase orders, delivery
// orders and goods received notes, with their lists.
void RegisterOrderWindows(TWindowContext& windows);
