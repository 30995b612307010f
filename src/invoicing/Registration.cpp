#include "invoicing/Registration.h"

#include "framework/Repository.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/PartyAcctBOL.h"
#include "invoicing/TermsBO.h"
#include "invoicing/TermsBOL.h"

void RegisterInvoicing(TdmContext& context) {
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
}
