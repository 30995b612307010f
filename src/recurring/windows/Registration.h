#pragma once

struct TWindowContext;

// Registers the schedule windows and "Make &Recurring..." on the Others menu
// of the document windows of the kinds a schedule repeats.
void RegisterRecurringWindows(TWindowContext& windows);
