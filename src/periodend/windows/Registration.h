#pragma once

struct TWindowContext;

// Registers the period-end windows by item name: the single-record window
// "Protect".
void RegisterPeriodEndWindows(TWindowContext& windows);
