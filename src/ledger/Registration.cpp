#include "ledger/Registration.h"

#include "framework/Repository.h"
#include "ledger/GJBO.h"
#include "ledger/GJBOL.h"
#include "ledger/GLAcctBO.h"
#include "ledger/GLAcctBOL.h"

void RegisterLedger(TdmContext& context) {
    context.BusinessObjects.Register(QStringLiteral("GLAcct"),
                                     [] { return std::make_unique<TboGLAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("GLAcct"),
                                         [] { return std::make_unique<TbolGLAcct>(); });
    context.BusinessObjects.Register(QStringLiteral("GJ"),
                                     [] { return std::make_unique<TboGJ>(); });
    context.BusinessObjectLists.Register(QStringLiteral("GJ"),
                                         [] { return std::make_unique<TbolGJ>(); });
}
