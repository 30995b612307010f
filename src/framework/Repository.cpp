/*
 * Implements the two repositories. The business-object one keeps one instance per name, created by
 * the registered factory on the first Acquire and reference-counted until the Release that brings
 * the count to zero frees it. The report one makes a new instance on every Acquire and gives
 * ownership to the caller. Both set the instance's Name and Repository before it is used, and an
 * unknown name raises "<name> not found!".
 */
#include "framework/Repository.h"

#include "core/Exceptions.h"
#include "framework/Repositable.h"

TdmContext* dmContext = nullptr;

TDataModuleRepository::~TDataModuleRepository() {
    // Lists hold business objects: free them before what they hold. Every
    // instance still alive is freed here, in reverse order of names.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        it->second.instance.reset();
}

// Registering a name again replaces only its factory; an instance already made stays, with its
// count.
void TDataModuleRepository::Register(const QString& name, Factory factory) {
    records_[name].factory = std::move(factory);
}

TdmRepositable* TDataModuleRepository::Acquire(const QString& name) {
    const auto it = records_.find(name);
    if (it == records_.end() || !it->second.factory)
        throw Exception(NotFound(name));
    Record& r = it->second;
    if (!r.instance) {
        std::unique_ptr<TdmRepositable> made = r.factory();
        // Name and Repository are set before Connect so Connect can use them. The instance is
        // stored only after Connect returns: if Connect throws, the new object is freed and the
        // record keeps no instance.
        made->Name = name;
        made->Repository = this;
        made->Connect();
        r.instance = std::move(made);
        r.count = 1;
    } else {
        ++r.count;
    }
    return r.instance.get();
}

void TDataModuleRepository::Release(TdmRepositable* instance) {
    if (!instance)
        return;
    const auto it = records_.find(instance->Name);
    if (it == records_.end())
        throw Exception(NotFound(instance->Name));
    Record& r = it->second;
    // Two Acquires give a count of 2; the second Release frees the instance, and a third Release
    // throws here.
    if (r.count < 1)
        throw Exception(QStringLiteral("Reference count < 1!"));
    if (--r.count == 0)
        r.instance.reset();
}

bool TDataModuleRepository::IsCreated(const QString& name) const {
    const auto it = records_.find(name);
    return it != records_.end() && it->second.instance != nullptr;
}

int TDataModuleRepository::ReferenceCount(const QString& name) const {
    const auto it = records_.find(name);
    return it == records_.end() ? 0 : it->second.count;
}

void TReportRepository::Register(const QString& name, Factory factory) {
    factories_[name] = std::move(factory);
}

std::unique_ptr<TRptRepositable> TReportRepository::Acquire(const QString& name) {
    const auto it = factories_.find(name);
    if (it == factories_.end() || !it->second)
        throw Exception(NotFound(name));
    std::unique_ptr<TRptRepositable> made = it->second();
    made->Name = name;
    made->Repository = this;
    return made;
}
