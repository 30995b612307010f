#pragma once

#include <QString>

class TRepository;
class TDataModuleRepository;

// Base of everything a repository creates by name and shares: business
// objects and lists. The repository sets itself and the registration name
// before it calls Connect.
class TdmRepositable {
public:
    virtual ~TdmRepositable() = default;
    virtual void Connect() {}

    TDataModuleRepository* Repository = nullptr;
    QString Name;
};
