#pragma once

// Source kinds: the kind of document that owns a ledger transaction (and,
// with the same numbers, a stock movement, a tax record, a settlement line,
// the stored print templates of the document). The numbers are stored in
// data files and never change; the names of a kind come from its document
// family (framework/DocumentFamily.h).
namespace SourceKind {
enum : int {
    GeneralJournal = 0,
    SalesInvoice = 1,
    PurchaseInvoice = 2,
    CashReceipt = 3,
    CashDisbursement = 4,
    CashSales = 5,
    CreditMemo = 6,
    CashPurchase = 7,
    DebitMemo = 8,
    SalesOrder = 9,
    PurchaseOrder = 10,
    InventoryAdjustment = 11,
    BuildAssembly = 12,
    SalesQuotation = 13,
    DeliveryOrder = 14,
    GoodsReceivedNote = 15,
};
} // namespace SourceKind
