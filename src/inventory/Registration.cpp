/*
 * Registers the inventory's document families and business objects with the framework.
 * RegisterInventoryFamilies first registers the ledger families. It then describes the inventory
 * adjustment and build families by name, source kind, code, captions, tables and factories, and
 * registers the import kinds last. RegisterInventory registers the item, price group and price
 * table objects and lists by name in the context, then calls RegisterInventoryFamilies with that
 * same context.
 */
#include "inventory/Registration.h"

#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "inventory/BuildBO.h"
#include "inventory/BuildBOL.h"
#include "inventory/InvAdjBO.h"
#include "inventory/InvAdjBOL.h"
#include "inventory/InventoryImportKinds.h"
#include "inventory/ItemAcctBO.h"
#include "inventory/ItemAcctBOL.h"
#include "inventory/SalesPriceBO.h"
#include "inventory/SalesPriceGroupBO.h"
#include "ledger/Registration.h"

void RegisterInventoryFamilies(TdmContext* context) {
    RegisterLedgerFamilies(context);
    // The adjustment family has one line table, InvAdjLine, and lists InvAdj.AdjustAcctId as a
    // reference into GLAcct.
    DocumentFamilies::Register(
        {.name = QStringLiteral("InvAdj"),
         .sourceKind = SourceKind::InventoryAdjustment,
         .code = QStringLiteral("IA"),
         .caption = QStringLiteral("Inventory Adjustment"),
         .plural = QStringLiteral("Inventory Adjustments"),
         .categoryLabel = QStringLiteral("Inventory Adjustment:"),
         .table = QStringLiteral("InvAdj"),
         .lineTables = {{QStringLiteral("InvAdjLine"),
                         QStringLiteral("Inventory Adjustment Lines")}},
         .references = {{QStringLiteral("InvAdj"), QStringLiteral("AdjustAcctId"),
                         QStringLiteral("GLAcct")}},
         .printable = true,
         .makeDocument = [] { return std::make_unique<TboInvAdj>(); },
         .makeList = [] { return std::make_unique<TbolInvAdj>(); }},
        context);
    // The build family is given no line tables or references. Building and unbuilding share this
    // one family under the code BA.
    DocumentFamilies::Register({.name = QStringLiteral("Build"),
                                .sourceKind = SourceKind::BuildAssembly,
                                .code = QStringLiteral("BA"),
                                .caption = QStringLiteral("Build Assembly"),
                                .plural = QStringLiteral("Build/Unbuild Assemblies"),
                                .categoryLabel = QStringLiteral("Build/Unbuild:"),
                                .table = QStringLiteral("Build"),
                                .printable = true,
                                .makeDocument = [] { return std::make_unique<TboBuild>(); },
                                .makeList = [] { return std::make_unique<TbolBuild>(); }},
                               context);
    // Import kinds are registered after both families.
    RegisterInventoryImportKinds();
}

void RegisterInventory(TdmContext& context) {
    // Each object and its list are registered under the same name, so "ItemAcct" finds both the
    // editor factory and the list factory.
    context.BusinessObjects.Register(QStringLiteral("ItemAcct"),
                                     [] { return std::make_unique<TboItemAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("ItemAcct"),
                                         [] { return std::make_unique<TbolItemAcct>(); });
    context.BusinessObjects.Register(QStringLiteral("SalesPriceGroup"),
                                     [] { return std::make_unique<TboSalesPriceGroup>(); });
    context.BusinessObjectLists.Register(QStringLiteral("SalesPriceGroup"),
                                         [] { return std::make_unique<TbolSalesPriceGroup>(); });
    context.BusinessObjects.Register(QStringLiteral("SalesPrice"),
                                     [] { return std::make_unique<TboSalesPrice>(); });
    context.BusinessObjectLists.Register(QStringLiteral("SalesPrice"),
                                         [] { return std::make_unique<TbolSalesPrice>(); });
    RegisterInventoryFamilies(&context);
}
