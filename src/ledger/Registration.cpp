/*
 * Registers the ledger's document types with the application context. RegisterLedger installs the
 * factories for the GLAcct business object and its list, then registers the general journal
 * family. That family's references link each of GJLine's three account columns to the GLAcct,
 * CustAcct or VendAcct table, and all three share one caption. The ledger import kinds are
 * registered after the family.
 */
#include "ledger/Registration.h"

#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "ledger/GJBO.h"
#include "ledger/GJBOL.h"
#include "ledger/GLAcctBO.h"
#include "ledger/GLAcctBOL.h"
#include "ledger/LedgerImportKinds.h"

void RegisterLedgerFamilies(TdmContext* context) {
    // The same caption serves all three GJLine references, so a reference to any of the three
    // account tables names the journal lines in the same words.
    const QString lines = QStringLiteral("general-journal lines");
    DocumentFamilies::Register(
        {.name = QStringLiteral("GJ"),
         .sourceKind = SourceKind::GeneralJournal,
         .code = QStringLiteral("GJ"),
         .caption = QStringLiteral("General Journal"),
         .plural = QStringLiteral("General Journal"),
         .categoryLabel = QStringLiteral("GJ:"),
         .table = QStringLiteral("GJ"),
         .lineTables = {{QStringLiteral("GJLine"), QStringLiteral("General Journal Lines")}},
         .references = {{QStringLiteral("GJLine"), QStringLiteral("GLAcctId"),
                         QStringLiteral("GLAcct"), lines},
                        {QStringLiteral("GJLine"), QStringLiteral("CustAcctId"),
                         QStringLiteral("CustAcct"), lines},
                        {QStringLiteral("GJLine"), QStringLiteral("VendAcctId"),
                         QStringLiteral("VendAcct"), lines}},
         .printable = true,
         .makeDocument = [] { return std::make_unique<TboGJ>(); },
         .makeList = [] { return std::make_unique<TbolGJ>(); }},
        context);
    RegisterLedgerImportKinds();
}

void RegisterLedger(TdmContext& context) {
    context.BusinessObjects.Register(QStringLiteral("GLAcct"),
                                     [] { return std::make_unique<TboGLAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("GLAcct"),
                                         [] { return std::make_unique<TbolGLAcct>(); });
    // The context is handed on by address to the family registration, which takes a pointer.
    RegisterLedgerFamilies(&context);
}
