/*
 * Registers each print form's factory with the context's report registry under a short key name.
 * Each lambda builds a new form object on every call, so a form instance is never shared between
 * two print runs.
 */
#include "printing/Registration.h"

#include "framework/Repository.h"
#include "printing/DocumentPrintForms.h"
#include "printing/ReportPrintForms.h"

void RegisterPrinting(TdmContext& context) {
    context.Reports.Register(QStringLiteral("GJ"), [] { return std::make_unique<TrptGJ>(); });
    context.Reports.Register(QStringLiteral("SalesInv"),
                             [] { return std::make_unique<TrptSalesInv>(); });
    context.Reports.Register(QStringLiteral("PurcInv"),
                             [] { return std::make_unique<TrptPurcInv>(); });
    context.Reports.Register(QStringLiteral("Trans"), [] { return std::make_unique<TrptTrans>(); });
    context.Reports.Register(QStringLiteral("TaxableJournal"),
                             [] { return std::make_unique<TrptTaxableJournal>(); });
}
