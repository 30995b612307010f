#pragma once

// The kinds of the inventory, each defined once.
//
// Item kinds (ItemAcct.Kind):
//   0 service and 1 non-inventory item (priced, not stocked), 2 inventory
//   product, 3 assembly, 4 subtotal line, 5 percentage line, 6 tax item,
//   7 fixed-price item, 8 text line.
namespace ItemKind {
enum : int {
    Service = 0,
    NonInventory = 1,
    InventoryProduct = 2,
    Assembly = 3,
    Subtotal = 4,
    Percentage = 5,
    Tax = 6,
    FixedPrice = 7,
    Text = 8,
};
} // namespace ItemKind

// 2 and 3: they have a quantity on hand, cost layers and a control account.
bool IsStockedKind(int kind);
// 0 to 3: document lines give them a quantity and a looked-up price.
bool IsQuantityKind(int kind);
// 0 to 3 and 5 to 7: they carry sales and purchase accounts and are taxable
// by default.
bool IsPostingKind(int kind);
// 5 and 6 show a percentage instead of a sales price.
bool IsPercentageKind(int kind);
// 4 and 8 have neither price nor taxable flag.
bool HasPrice(int kind);

// Cost methods (ItemAcct.CostMethodKind).
namespace CostMethod {
enum : int { Average = 0, Fifo = 1, Lifo = 2 };
} // namespace CostMethod

// Stock movement kinds (ItemTransLine.Kind). Qty and Cog of a movement line
// carry its sign: positive into stock, negative out of it.
namespace MoveKind {
enum : int {
    StockIn = 0,        // receipt at a known cost (purchases, positive adjustments, builds)
    StockOut = 1,       // issue at the cost method's cost, or at a cost the document gives
    PurchaseReturn = 2, // a receipt taken back at its cost
    SalesReturn = 3,    // issued goods coming back
    UnbuildOut = 4,     // an assembly taken apart, at the cost of its components
};
} // namespace MoveKind
