#pragma once

#include <QString>

class TfrmBO;

// The conversion commands of the order windows.
namespace OrderCommands {
// Converts the document shown (saved first when modified) into a new one of
// targetKind: the "Convert" dialog asks the date and the number (labelled
// refLabel) and, from an order, the quantities of its open lines to bill.
// The new document's window then shows it, the source's list stands on the
// source and the source's window closes. Cancel changes nothing.
void Convert(TfrmBO& window, int sourceKind, int targetKind, const QString& refLabel);
// Opens the window of noteItem (DeliveryOrder, GRN) on a new note of what
// is still open on the order shown; an order with unsaved changes is saved
// first when the user answers Yes to `question`, and No stops.
void CreateNote(TfrmBO& window, const QString& question, const QString& noteItem);
} // namespace OrderCommands
