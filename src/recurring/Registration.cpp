/*
 * Registers the recurring schedule's business object and its list with the context, both under the
 * name "RecurringDoc", each as a factory that makes a new instance per call.
 */
#include "recurring/Registration.h"

#include "framework/Repository.h"
#include "recurring/RecurringDocBO.h"
#include "recurring/RecurringDocBOL.h"

void RegisterRecurring(TdmContext& context) {
    context.BusinessObjects.Register(QStringLiteral("RecurringDoc"),
                                     [] { return std::make_unique<TboRecurringDoc>(); });
    context.BusinessObjectLists.Register(QStringLiteral("RecurringDoc"),
                                         [] { return std::make_unique<TbolRecurringDoc>(); });
}
