#pragma once

#include <QString>

class TRepository;
class TDataModuleRepository;
class TReportRepository;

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

// Base of the print forms: the report repository makes a new one for every
// acquire, names it and sets itself before handing it over.
class TRptRepositable {
public:
    virtual ~TRptRepositable() = default;

    TReportRepository* Repository = nullptr;
    QString Name;
};
