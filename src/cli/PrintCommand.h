#pragma once

#include "core/dmLookup.h"
#include "framework/Repository.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

// The print forms of the documents, with the item lookup that documents
// with item lines use, for as long as it lives.
struct TPrintForms {
    TdmContext context;
    TdmLookup lookup;
    TPrintForms();
    ~TPrintForms();
    TPrintForms(const TPrintForms&) = delete;
    TPrintForms& operator=(const TPrintForms&) = delete;
};

// quillon-cli print KIND ID DATAFILE --pdf OUT.pdf [--template NAME]
int cmdPrint(const QStringList& args);

// The pipelines, with their fields, that the print form of report kind
// `kind` gives its templates; nothing for a kind without a print form here.
// The data file is open.
std::optional<QMap<QString, QStringList>> PrintFormPipelines(int kind);

// The application object of quillon-cli: printing lays text out, which needs
// a GUI application (offscreen, no display); the other commands stay on a
// core application.
std::unique_ptr<QCoreApplication> MakeCliApplication(int& argc, char** argv);
