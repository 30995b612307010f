/*
 * Describes invoicing's document families and business objects to the framework registries. family
 * builds the common description of a printable document kind from its name, source kind, code and
 * caption. lines and ref add the line tables and the columns that point at accounts, customers or
 * vendors, and cashDocument fills both in for receipts and disbursements.
 * RegisterInvoicingFamilies registers the ledger and inventory families first, then eight
 * invoicing families, then the import kinds. RegisterInvoicing registers Terms, customers and
 * vendors by item name before those families.
 */
#include "invoicing/Registration.h"

#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "inventory/Registration.h"
#include "invoicing/CashDocBO.h"
#include "invoicing/CashDocBOL.h"
#include "invoicing/CashTradeBO.h"
#include "invoicing/CashTradeBOL.h"
#include "invoicing/InvoicingImportKinds.h"
#include "invoicing/MemoBO.h"
#include "invoicing/MemoBOL.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/PartyAcctBOL.h"
#include "invoicing/TermsBO.h"
#include "invoicing/TermsBOL.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/TradeInvBOL.h"
#include "ledger/Registration.h"

namespace {

// Target tables that references point at: ledger accounts, customers and vendors.
const QString kGLAcct = QStringLiteral("GLAcct");
const QString kCustAcct = QStringLiteral("CustAcct");
const QString kVendAcct = QStringLiteral("VendAcct");

// The table takes the family's name, and the plural just appends "s" to the caption, so "Sales
// Invoice" becomes "Sales Invoices". Each factory call builds a fresh Document or List of the
// given types.
template <class Document, class List> TDocumentFamily family(const char* name, int kind,
                                                              const char* code,
                                                              const char* caption) {
    TDocumentFamily f;
    f.name = QString::fromLatin1(name);
    f.sourceKind = kind;
    f.code = QString::fromLatin1(code);
    f.caption = QString::fromLatin1(caption);
    f.plural = f.caption + QStringLiteral("s");
    f.table = f.name;
    f.printable = true;
    f.makeDocument = [] { return std::make_unique<Document>(); };
    f.makeList = [] { return std::make_unique<List>(); };
    return f;
}

// For example, table "SalesInv" gives "SalesInvLine", captioned "Sales Invoice Lines". The suffix
// parameter lets a caller pick another table suffix.
TFamilyTable lines(const TDocumentFamily& f, const char* suffix = "Line") {
    return {f.table + QLatin1String(suffix), f.caption + QStringLiteral(" Lines")};
}

// Always names a column of the family's header table, never of its line tables.
TFamilyReference ref(const TDocumentFamily& f, const QString& column, const QString& refers) {
    return {f.table, column, refers};
}

// Receipts and disbursements: the cash account, the discount and exchange
// accounts, the accounts of money lines, and the party of either side.
TDocumentFamily cashDocument(TDocumentFamily f, const char* cashColumn) {
    // Two line tables: "Line" holds settlements and "Line2" holds money lines. For CashReceipt
    // these are CashReceiptLine "Cash Receipt Settlements" and CashReceiptLine2 "Cash Receipt
    // Lines".
    f.lineTables = {{f.table + QStringLiteral("Line"), f.caption + QStringLiteral(" Settlements")},
                    {f.table + QStringLiteral("Line2"), f.caption + QStringLiteral(" Lines")}};
    // The cash column differs by side, ReceiptAcctId or DisburseAcctId, as passed in by the
    // caller.
    f.references = {ref(f, QString::fromLatin1(cashColumn), kGLAcct),
                    ref(f, QStringLiteral("DiscountAcctId"), kGLAcct),
                    ref(f, QStringLiteral("ExchGLAcctId"), kGLAcct),
                    {f.table + QStringLiteral("Line2"), QStringLiteral("GLAcctId"), kGLAcct},
                    ref(f, QStringLiteral("CustAcctId"), kCustAcct),
                    ref(f, QStringLiteral("VendAcctId"), kVendAcct)};
    return f;
}

} // namespace

void RegisterInvoicingFamilies(TdmContext* context) {
    // Runs before any invoicing family is registered, so those of the ledger and inventory are
    // already in place.
    RegisterLedgerFamilies(context);
    RegisterInventoryFamilies(context);

    TDocumentFamily sales =
        family<TboSalesInv, TbolSalesInv>("SalesInv", SourceKind::SalesInvoice, "SI",
                                          "Sales Invoice");
    sales.lineTables = {lines(sales)};
    sales.references = {ref(sales, QStringLiteral("CustAcctId"), kCustAcct)};
    // Ties each sales invoice line to a sales order line through the pair OrderId and
    // OrderLineNo_.
    sales.links = {{QStringLiteral("SalesInvLine"),
                    {QStringLiteral("OrderId"), QStringLiteral("OrderLineNo_")},
                    SourceKind::SalesOrder}};
    DocumentFamilies::Register(sales, context);

    TDocumentFamily purchase =
        family<TboPurcInv, TbolPurcInv>("PurcInv", SourceKind::PurchaseInvoice, "PI",
                                        "Purchase Invoice");
    purchase.lineTables = {lines(purchase)};
    // Purchase invoices alone set a reference scope, and it is the vendor column.
    purchase.refScope = QStringLiteral("VendAcctId");
    purchase.references = {ref(purchase, QStringLiteral("VendAcctId"), kVendAcct)};
    // Same order link as sales, but to purchase orders.
    purchase.links = {{QStringLiteral("PurcInvLine"),
                       {QStringLiteral("OrderId"), QStringLiteral("OrderLineNo_")},
                       SourceKind::PurchaseOrder}};
    DocumentFamilies::Register(purchase, context);

    DocumentFamilies::Register(
        cashDocument(family<TboCashReceipt, TbolCashReceipt>("CashReceipt", SourceKind::CashReceipt,
                                                             "RE", "Cash Receipt"),
                     "ReceiptAcctId"),
        context);
    DocumentFamilies::Register(
        cashDocument(family<TboCashDisburse, TbolCashDisburse>(
                         "CashDisburse", SourceKind::CashDisbursement, "DI", "Cash Disbursement"),
                     "DisburseAcctId"),
        context);

    // Paid on the spot: the cash account, and the party when there is one.
    TDocumentFamily cashSales =
        family<TboCashSales, TbolCashSales>("CashSales", SourceKind::CashSales, "CS", "Cash Sales");
    // "Cash Sales" is already plural, so the derived "Cash Saless" is replaced by the caption
    // itself. The category label takes the same text.
    cashSales.plural = cashSales.caption;
    cashSales.categoryLabel = cashSales.caption;
    cashSales.lineTables = {lines(cashSales)};
    cashSales.references = {ref(cashSales, QStringLiteral("ReceiptAcctId"), kGLAcct),
                            ref(cashSales, QStringLiteral("CustAcctId"), kCustAcct)};
    DocumentFamilies::Register(cashSales, context);

    TDocumentFamily cashPurc = family<TboCashPurc, TbolCashPurc>(
        "CashPurc", SourceKind::CashPurchase, "CP", "Cash Purchase");
    cashPurc.lineTables = {lines(cashPurc)};
    cashPurc.references = {ref(cashPurc, QStringLiteral("DisburseAcctId"), kGLAcct),
                           ref(cashPurc, QStringLiteral("VendAcctId"), kVendAcct)};
    DocumentFamilies::Register(cashPurc, context);

    TDocumentFamily credit = family<TboCreditMemo, TbolCreditMemo>(
        "CreditMemo", SourceKind::CreditMemo, "CM", "Credit Memo");
    credit.lineTables = {lines(credit)};
    // A credit memo pays out through DisburseAcctId, while a debit memo below takes in through
    // ReceiptAcctId.
    credit.references = {ref(credit, QStringLiteral("DisburseAcctId"), kGLAcct),
                         ref(credit, QStringLiteral("CustAcctId"), kCustAcct)};
    DocumentFamilies::Register(credit, context);

    TDocumentFamily debit =
        family<TboDebitMemo, TbolDebitMemo>("DebitMemo", SourceKind::DebitMemo, "DM", "Debit Memo");
    debit.lineTables = {lines(debit)};
    debit.references = {ref(debit, QStringLiteral("ReceiptAcctId"), kGLAcct),
                        ref(debit, QStringLiteral("VendAcctId"), kVendAcct)};
    DocumentFamilies::Register(debit, context);

    // Import kinds come last, after every family is registered.
    RegisterInvoicingImportKinds();
}

void RegisterInvoicing(TdmContext& context) {
    // Terms, customers and vendors each get an object and a list under the same item name.
    context.BusinessObjects.Register(QStringLiteral("Terms"),
                                     [] { return std::make_unique<TboTerms>(); });
    context.BusinessObjectLists.Register(QStringLiteral("Terms"),
                                         [] { return std::make_unique<TbolTerms>(); });
    context.BusinessObjects.Register(QStringLiteral("CustAcct"),
                                     [] { return std::make_unique<TboCustAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("CustAcct"),
                                         [] { return std::make_unique<TbolCustAcct>(); });
    context.BusinessObjects.Register(QStringLiteral("VendAcct"),
                                     [] { return std::make_unique<TboVendAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("VendAcct"),
                                         [] { return std::make_unique<TbolVendAcct>(); });
    // Passes the context's address. Callers of RegisterInvoicingFamilies without a context get the
    // null default.
    RegisterInvoicingFamilies(&context);
}
