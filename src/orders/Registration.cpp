/*
 * Registers five order document families after the invoicing families: quotation, sales order,
 * delivery order, purchase order and goods received note. It then registers the order import
 * kinds. A shared template fills what the five have in common, and each registration adds its own
 * flags. The quotation and both notes close when converted. The two orders point invoicedLines at
 * the rows that invoices settle: InvoicedRows(false) for sales and InvoicedRows(true) for
 * purchases.
 */
#include "orders/Registration.h"

#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "invoicing/Registration.h"
#include "orders/DeliveryOrderBO.h"
#include "orders/GRNBO.h"
#include "orders/OrderImportKinds.h"
#include "orders/OrderLists.h"
#include "orders/PurcOrderBO.h"
#include "orders/QuoteBO.h"
#include "orders/SalesOrderBO.h"

namespace {

// Each family is stored under its own name and has one line table named after it with "Line"
// appended, for example QuoteLine or GRNLine. It also has a reference from its party field to the
// party table, and any party other than CustAcct is taken as a vendor through VendAcctId. The
// makers build a fresh document or list object on each call.
template <typename Document, typename List>
TDocumentFamily family(const QString& name, int kind, const QString& code, const QString& caption,
                       const QString& plural, const QString& lineCaption, const QString& party) {
    TDocumentFamily f;
    f.name = name;
    f.sourceKind = kind;
    f.code = code;
    f.caption = caption;
    f.plural = plural;
    f.table = name;
    f.printable = true; // OrderPrintForms
    f.lineTables = {{name + QStringLiteral("Line"), lineCaption}};
    f.references = {{name,
                     party == QLatin1String("CustAcct") ? QStringLiteral("CustAcctId")
                                                        : QStringLiteral("VendAcctId"),
                     party}};
    f.makeDocument = [] { return std::make_unique<Document>(); };
    f.makeList = [] { return std::make_unique<List>(); };
    return f;
}

} // namespace

void RegisterOrderFamilies(TdmContext* context) {
    // Invoicing goes first because the order families stand on it. The context, null by default,
    // is passed on to every registration.
    RegisterInvoicingFamilies(context);
    const QString cust = QStringLiteral("CustAcct"), vend = QStringLiteral("VendAcct");

    TDocumentFamily quote = family<TboQuote, TbolQuote>(
        QStringLiteral("Quote"), SourceKind::SalesQuotation, QStringLiteral("SQ"),
        QStringLiteral("Quotation"), QStringLiteral("Quotations"),
        QStringLiteral("Quotation Lines"), cust);
    quote.closedByConversion = true;
    DocumentFamilies::Register(quote, context);

    TDocumentFamily sales = family<TboSalesOrder, TbolSalesOrder>(
        QStringLiteral("SalesOrder"), SourceKind::SalesOrder, QStringLiteral("SO"),
        QStringLiteral("Sales Order"), QStringLiteral("Sales Orders"),
        QStringLiteral("Sales Order Lines"), cust);
    sales.invoicedLines = &TboOrderDoc::InvoicedRows(false);
    DocumentFamilies::Register(sales, context);

    TDocumentFamily delivery = family<TboDeliveryOrder, TbolDeliveryOrder>(
        QStringLiteral("DeliveryOrder"), SourceKind::DeliveryOrder, QStringLiteral("DO"),
        QStringLiteral("Delivery Order"), QStringLiteral("Delivery Orders"),
        QStringLiteral("Delivery Order Lines"), cust);
    delivery.closedByConversion = true;
    DocumentFamilies::Register(delivery, context);

    TDocumentFamily purchase = family<TboPurcOrder, TbolPurcOrder>(
        QStringLiteral("PurcOrder"), SourceKind::PurchaseOrder, QStringLiteral("PO"),
        QStringLiteral("Purchase Order"), QStringLiteral("Purchase Orders"),
        QStringLiteral("Purchase Order Lines"), vend);
    purchase.invoicedLines = &TboOrderDoc::InvoicedRows(true);
    DocumentFamilies::Register(purchase, context);

    TDocumentFamily received = family<TboGRN, TbolGRN>(
        QStringLiteral("GRN"), SourceKind::GoodsReceivedNote, QStringLiteral("GRN"),
        QStringLiteral("Goods Received Note"), QStringLiteral("Goods Received Notes"),
        QStringLiteral("Goods Received Note Lines"), vend);
    received.closedByConversion = true;
    DocumentFamilies::Register(received, context);

    RegisterOrderImportKinds();
}
