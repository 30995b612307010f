#pragma once

#include <QString>

// The report kinds: which stored templates a print form offers. Kinds 0 to 15
// are the document source kinds of the ledger.
namespace ReportKind {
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
    Build = 12,
    SalesQuotation = 13,
    DeliveryOrder = 14,
    GoodsReceivedNote = 15,
    CustomerStatement = 16,
    AccountJournal = 17,
    TransactionLog = 18,
    SalesPriceTable = 19,
    TaxableJournal = 20,
    CustomerStatementByDate = 21,
    Count = 22
};
} // namespace ReportKind
