#include "invoicing/Registration.h"

#include "framework/Repository.h"
#include "invoicing/TermsBO.h"
#include "invoicing/TermsBOL.h"

void RegisterInvoicing(TdmContext& context) {
    context.BusinessObjects.Register(QStringLiteral("Terms"),
                                     [] { return std::make_unique<TboTerms>(); });
    context.BusinessObjectLists.Register(QStringLiteral("Terms"),
                                         [] { return std::make_unique<TbolTerms>(); });
}
