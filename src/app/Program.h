#pragma once

#include "core/dmLookup.h"
#include "framework/Repositable.h"
#include "framework/Repository.h"
#include "framework/windows/WindowRepository.h"
#include "printing/windows/WidgetPrintOutput.h"

class TdmApp;

// What the program sets up around dmApp before its main window: the
// repositories context with every class registered by name, the window
// repositories, the shared lookup module and the print output. Sets the
// globals dmContext, dmWindows, dmLookup and the print output for its lifetime.
class TProgram {
public:
    TProgram();
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    TdmContext Context;
    TWindowContext Windows;
    TdmLookup Lookup;
    TWidgetPrintOutput PrintOutput;
};

// The program's look: the application title, its icon theme.
void SetUpApplication();
