#pragma once

#include <QString>

class QWidget;
class TPrintCommands;

// Prints a saved cash sale as a till does: the workstation's before-print
// codes, the receipt on the default form of its kind straight to the
// printer, then the after-print codes (the cash drawer). A device that does
// not open is tried again behind a wait the user may cancel; whatever fails,
// the sale stays as saved and the user is told so. Returns whether all went.
bool PrintReceipt(QWidget* window, TPrintCommands& print, const QString& saleRef);
