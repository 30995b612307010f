/*
 * Makes item name "Protect" create a new TboProtect on each request.
 */
#include "periodend/Registration.h"

#include "framework/Repository.h"
#include "periodend/ProtectBO.h"

void RegisterPeriodEnd(TdmContext& context) {
    context.BusinessObjects.Register(QStringLiteral("Protect"),
                                     [] { return std::make_unique<TboProtect>(); });
}
