#pragma once

#include "framework/Repositable.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>


// Objects are not created directly: they are registered by name at start and
// acquired by name. Repositories keep their records sorted by name.
class TRepository {
public:
    virtual ~TRepository() = default;
    static QString NotFound(const QString& name) { return name + QStringLiteral(" not found!"); }
};

// Business objects and lists: one shared, reference-counted instance per
// name, freed by the last release.
class TDataModuleRepository : public TRepository {
public:
    using Factory = std::function<std::unique_ptr<TdmRepositable>()>;

    ~TDataModuleRepository() override;

    void Register(const QString& name, Factory factory);
    bool IsRegistered(const QString& name) const { return records_.count(name) > 0; }
    // Creates the instance on first use (names it, sets its repository,
    // connects it); every call adds one reference.
    TdmRepositable* Acquire(const QString& name);
    template <class T> T* AcquireAs(const QString& name) {
        return dynamic_cast<T*>(Acquire(name));
    }
    void Release(TdmRepositable* instance);
    bool IsCreated(const QString& name) const;
    int ReferenceCount(const QString& name) const;

private:
    struct Record {
        Factory factory;
        std::unique_ptr<TdmRepositable> instance;
        int count = 0;
    };
    std::map<QString, Record> records_;
};

// Print forms by name: every acquire makes a new instance that belongs to
// the caller; dropping it releases it.
class TReportRepository : public TRepository {
public:
    using Factory = std::function<std::unique_ptr<TRptRepositable>()>;

    void Register(const QString& name, Factory factory);
    bool IsRegistered(const QString& name) const { return factories_.count(name) > 0; }
    std::unique_ptr<TRptRepositable> Acquire(const QString& name);
    // Acquire, as the class the caller expects (null when it is another).
    template <class T> std::unique_ptr<T> AcquireAs(const QString& name) {
        std::unique_ptr<TRptRepositable> made = Acquire(name);
        if (auto* typed = dynamic_cast<T*>(made.get())) {
            made.release();
            return std::unique_ptr<T>(typed);
        }
        return {};
    }
    // Print forms are never shared.
    bool IsCreated(const QString&) const { return false; }

private:
    std::map<QString, Factory> factories_;
};

// The repositories of the business objects, lists and print forms. Window
// repositories are added by the window layer.
class TdmContext {
public:
    TDataModuleRepository BusinessObjects;
    TDataModuleRepository BusinessObjectLists;
    TReportRepository Reports;
};

// The context of the running program (or test); set by whoever creates it.
extern TdmContext* dmContext;
