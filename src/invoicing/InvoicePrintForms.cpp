#include "invoicing/InvoicePrintForms.h"

#include "framework/Repository.h"
#include "ledger/LedgerKinds.h"

void RegisterInvoicingPrintForms(TdmContext& context) {
    context.Reports.Register(QStringLiteral("SalesInv"),
                             [] { return std::make_unique<TrptSalesInv>(); });
    context.Reports.Register(QStringLiteral("PurcInv"),
                             [] { return std::make_unique<TrptPurcInv>(); });
}

TrptSalesInv::TrptSalesInv()
    : TrptDocument(SourceKind::SalesInvoice, QStringLiteral("SalesInv"),
                   QStringLiteral("SalesInvLine")) {}

TrptPurcInv::TrptPurcInv()
    : TrptDocument(SourceKind::PurchaseInvoice, QStringLiteral("plPurcInv"),
                   QStringLiteral("plPurcInvLine")) {}
