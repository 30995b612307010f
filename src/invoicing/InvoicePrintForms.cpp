/*
 * Registers a print form for each invoicing document and defines the form classes. Each
 * registration pairs a factory with a name. The factory builds a fresh form of its class on every
 * call. Each constructor tells the shared TrptDocument base which source kind to print, which
 * master table to use and which line tables to use.
 */
#include "invoicing/InvoicePrintForms.h"

#include "framework/Repository.h"
#include "ledger/LedgerKinds.h"

namespace {
// The name is converted once at registration. The captureless lambda keeps nothing from the call,
// so each request for that name yields a new, separately owned Form.
template <class Form> void add(TdmContext& context, const char* itemName) {
    context.Reports.Register(QString::fromLatin1(itemName),
                             [] { return std::make_unique<Form>(); });
}
} // namespace

// Registration names are item names and can differ from the table a form reads: "PurcInv" builds a
// form over "plPurcInv".
void RegisterInvoicingPrintForms(TdmContext& context) {
    add<TrptSalesInv>(context, "SalesInv");
    add<TrptPurcInv>(context, "PurcInv");
    add<TrptCreditMemo>(context, "CreditMemo");
    add<TrptDebitMemo>(context, "DebitMemo");
    add<TrptCashReceipt>(context, "CashReceipt");
    add<TrptCashDisburse>(context, "CashDisburse");
    add<TrptCashSales>(context, "CashSales");
    add<TrptCashPurc>(context, "CashPurc");
}

TrptSalesInv::TrptSalesInv()
    : TrptDocument(SourceKind::SalesInvoice, QStringLiteral("SalesInv"),
                   QStringLiteral("SalesInvLine")) {}

TrptPurcInv::TrptPurcInv()
    : TrptDocument(SourceKind::PurchaseInvoice, QStringLiteral("plPurcInv"),
                   QStringLiteral("plPurcInvLine")) {}

TrptCreditMemo::TrptCreditMemo()
    : TrptDocument(SourceKind::CreditMemo, QStringLiteral("CreditMemo"),
                   QStringLiteral("CreditMemoLine")) {}

TrptDebitMemo::TrptDebitMemo()
    : TrptDocument(SourceKind::DebitMemo, QStringLiteral("plDebitMemo"),
                   QStringLiteral("plDebitMemoLine")) {}

// Cash receipts and disbursements are the only forms given a second line table, their distribution
// lines, after the application lines.
TrptCashReceipt::TrptCashReceipt()
    : TrptDocument(SourceKind::CashReceipt, QStringLiteral("CashReceipt"),
                   QStringLiteral("CashReceiptLine"), QStringLiteral("CashReceiptLine2")) {}

TrptCashDisburse::TrptCashDisburse()
    : TrptDocument(SourceKind::CashDisbursement, QStringLiteral("CashDisburse"),
                   QStringLiteral("CashDisburseLine"), QStringLiteral("CashDisburseLine2")) {}

TrptCashSales::TrptCashSales()
    : TrptDocument(SourceKind::CashSales, QStringLiteral("CashSales"),
                   QStringLiteral("CashSalesLine")) {}

TrptCashPurc::TrptCashPurc()
    : TrptDocument(SourceKind::CashPurchase, QStringLiteral("plCashPurc"),
                   QStringLiteral("plCashPurcLine")) {}
