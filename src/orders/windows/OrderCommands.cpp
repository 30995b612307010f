/*
 * Runs the two commands of the order windows. Convert saves the source, takes the new number, the
 * date and, for orders, the quantities from the dialog, and converts. It then re-reads the
 * source's list, opens the result and closes the source window. CreateNote saves the order and
 * opens a note window whose new record is filled from that order.
 */
#include "orders/windows/OrderCommands.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "framework/BusinessObjectList.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/WindowRoutines.h"
#include "orders/OrderConversion.h"
#include "orders/OrderLists.h"
#include "orders/OrderNoteBO.h"
#include "orders/windows/ConvertDialog.h"

void OrderCommands::Convert(TfrmBO& window, int sourceKind, int targetKind,
                            const QString& refLabel) {
    // Saved first, so the Id read next and the conversion both work on what is stored.
    window.SaveForCommand();
    const int sourceId = window.BusinessObject->Table.FieldByName(QStringLiteral("Id")).asInteger();
    // Only sales and purchase orders have open lines; a quotation's dialog gets an empty list and
    // sends no quantities.
    const bool fromOrder =
        sourceKind == SourceKind::SalesOrder || sourceKind == SourceKind::PurchaseOrder;
    std::vector<TOpenOrderLine> lines;
    if (fromOrder)
        lines = OrderLists::OpenLines(sourceKind == SourceKind::PurchaseOrder, sourceId);
    TdlgConvert dialog(refLabel, lines, &window);
    // Cancel returns here, before anything is converted or refreshed.
    if (dialog.exec() != QDialog::Accepted)
        return;
    TConversionRequest request;
    request.sourceKind = sourceKind;
    request.sourceId = sourceId;
    request.targetKind = targetKind;
    request.ref = dialog.Ref();
    request.date = dialog.Date();
    if (fromOrder)
        request.quantities = dialog.Quantities();
    int made = 0;
    {
        // The scope ends the wait cursor before the requery and the new window, and also when
        // ConvertDocument throws, which leaves the source window open.
        WaitCursor wait;
        made = ConvertDocument(request);
    }
    // The source's list is re-read and placed back on the source by its Id, since the conversion
    // may have changed it.
    window.List->RequeryAndLocate({QStringLiteral("Id")}, {sourceId});
    window.List->LoadCurrent();
    ShowSourceDocument(SourceKind::BusinessObjectName(targetKind), made,
                       QStringLiteral("Source document not found!"));
    window.close();
}

void OrderCommands::CreateNote(TfrmBO& window, const QString& question, const QString& noteItem) {
    // With no record shown there is nothing to note from, so ERecordNotFound is thrown.
    if (!window.BusinessObject || window.BusinessObject->IsEmpty())
        throw ERecordNotFound();
    if (window.BusinessObject->IsModified() &&
        userPrompt().ask(question, UserPrompt::YesNo) != UserPrompt::Yes)
        return;
    window.SaveForCommand();
    // Read after the save, so the note is filled from the order as stored.
    const int orderId = window.BusinessObject->Table.FieldByName(QStringLiteral("Id")).asInteger();
    TfrmBO* note = ShowRecordWindow(noteItem);
    // A window that failed to open ends the command quietly.
    if (!note)
        return;
    note->InsertClick();
    auto* document = dynamic_cast<TboOrderNote*>(note->BusinessObject);
    if (!document || document->Table.State() != DataSetState::Insert)
        return; // the note window kept its own changes
    document->NewFromOrder(orderId);
}
