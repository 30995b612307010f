/*
 * Registers the administration business objects and lists under their item names, working from one
 * table of entries. A list factory is added only where an entry has one.
 */
#include "admin/Registration.h"

#include "admin/CompanyBO.h"
#include "admin/DocRefBO.h"
#include "admin/EmployeeBO.h"
#include "admin/EmployeeBOL.h"
#include "admin/PaymentMethodBO.h"
#include "admin/PaymentMethodBOL.h"
#include "admin/PreferenceBO.h"
#include "admin/UserBO.h"
#include "admin/UserBOL.h"
#include "admin/UserGroupBO.h"
#include "framework/Repository.h"

namespace {

// Each call of the returned factory makes a new, separately owned T.
template <class T> TDataModuleRepository::Factory make() {
    return [] { return std::make_unique<T>(); };
}

struct Entry {
    const char* item;
    TDataModuleRepository::Factory object;
    TDataModuleRepository::Factory list; // empty: single-record objects have none
};

} // namespace

void RegisterAdmin(TdmContext& context) {
    const Entry entries[] = {
        {"Employee", make<TboEmployee>(), make<TbolEmployee>()},
        {"PaymentMethod", make<TboPaymentMethod>(), make<TbolPaymentMethod>()},
        {"UserGroup", make<TboUserGroup>(), make<TbolUserGroup>()},
        {"User", make<TboUser>(), make<TbolUser>()},
        {"Company", make<TboCompany>(), {}},
        {"DocRef", make<TboDocRef>(), {}},
        {"Preference", make<TboPreference>(), {}},
    };
    for (const Entry& e : entries) {
        context.BusinessObjects.Register(QString::fromLatin1(e.item), e.object);
        // Company, DocRef and Preference have an empty list factory, so they get only a business
        // object registration.
        if (e.list)
            context.BusinessObjectLists.Register(QString::fromLatin1(e.item), e.list);
    }
}
