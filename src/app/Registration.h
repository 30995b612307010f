#pragma once

class TdmContext;
struct TWindowContext;

// The program's one class registration: every business object, list, record
// window, list window and other window, by item name, in the order of the
// subsystems.
void RegisterClasses(TdmContext& context, TWindowContext& windows);
