#pragma once

struct TWindowContext;

// Registers the windows of the financial reports: "TfrmTB", "TfrmPL",
// "TfrmBS" and "TfrmTaxableJournal" among the other windows.
void RegisterReportWindows(TWindowContext& windows);
