#include "inventory/Registration.h"

#include "framework/Repository.h"
#include "inventory/InventoryImportKinds.h"
#include "inventory/ItemAcctBO.h"
#include "inventory/ItemAcctBOL.h"
#include "ledger/Registration.h"

void RegisterInventoryFamilies() {
    RegisterLedgerFamilies();
    RegisterInventoryImportKinds();
}

void RegisterInventory(TdmContext& context) {
    context.BusinessObjects.Register(QStringLiteral("ItemAcct"),
                                     [] { return std::make_unique<TboItemAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("ItemAcct"),
                                         [] { return std::make_unique<TbolItemAcct>(); });
    RegisterInventoryFamilies();
}
