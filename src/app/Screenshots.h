#pragma once

#include <QString>

class TfrmMain;

// Pictures of the program's windows for reviewing their look without a
// display: opens the data file, signs in, then opens each registered list,
// record, single-record and other window in turn and saves it as a PNG in
// Dir (Main.png, List-<name>.png, Record-<name>.png, Single-<name>.png,
// Other-<name>.png).
struct TScreenshotOptions {
    QString Dir;
    QString DataFile;
    QString UserId;
    QString Password;
};

// Returns the program's exit code: 0 when every window opened and was saved.
int RunScreenshots(TfrmMain& main, const TScreenshotOptions& options);
