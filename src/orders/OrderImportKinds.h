#pragma once

// Registers the import kinds of orders: quotations, sales and purchase
// orders, delivery orders and goods received notes.
void RegisterOrderImportKinds();
