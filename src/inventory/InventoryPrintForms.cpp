/*
 * Registers three report factories under their names in the context's report registry and defines
 * those reports. The adjustment and price-table reports only pass a kind and the names of their
 * header and line pipelines to TrptDocument. The build report binds its one pipeline itself, from
 * the source business object's Table, and throws when there is no such source.
 */
#include "inventory/InventoryPrintForms.h"

#include "core/Exceptions.h"
#include "framework/BusinessObject.h"
#include "framework/Repository.h"
#include "printing/ReportKinds.h"

void RegisterInventoryPrintForms(TdmContext& context) {
    context.Reports.Register(QStringLiteral("InvAdj"),
                             [] { return std::make_unique<TrptInvAdj>(); });
    context.Reports.Register(QStringLiteral("Build"), [] { return std::make_unique<TrptBuild>(); });
    context.Reports.Register(QStringLiteral("SalesPrice"),
                             [] { return std::make_unique<TrptSalesPrice>(); });
}

TrptInvAdj::TrptInvAdj()
    : TrptDocument(SourceKind::InventoryAdjustment, QStringLiteral("plInvAdj"),
                   QStringLiteral("plInvAdjLine")) {}

TrptBuild::TrptBuild() : TrptDM(SourceKind::BuildAssembly) {}

void TrptBuild::BindSource() {
    // The lambda captures this and reads the source only when it runs. A missing source, or one
    // that is not a TBusinessObject, gives null and so the exception.
    BindPipeline(QStringLiteral("plBuild"), [this] {
        TBusinessObject* build = SourceAs<TBusinessObject>();
        if (!build)
            throw Exception(QStringLiteral("Nothing to print!"));
        return report::TPipeline::FromDataSet(QStringLiteral("plBuild"), build->Table);
    });
}

TrptSalesPrice::TrptSalesPrice()
    : TrptDocument(ReportKind::SalesPriceTable, QStringLiteral("plSalesPrice"),
                   QStringLiteral("plSalesPriceLine")) {}
