#include "recurring/windows/Registration.h"

#include "core/Exceptions.h"
#include "framework/BusinessObject.h"
#include "framework/windows/DocumentCommands.h"
#include "framework/windows/WindowRepository.h"
#include "framework/windows/WindowRoutines.h"
#include "recurring/RecurringDocBO.h"
#include "recurring/windows/RecurringDocWindow.h"

namespace {

// The document shown (saved first when it was changed) becomes the model of
// a new schedule in the schedule window.
void makeRecurring(TfrmBO& window) {
    window.SaveForCommand();
    const int id = window.BusinessObject->Table.FieldByName(QStringLiteral("Id")).asInteger();
    auto* schedules =
        dynamic_cast<TfrmRecurringDoc*>(ShowRecordWindow(QStringLiteral("RecurringDoc")));
    if (!schedules)
        throw Exception(TRepository::NotFound(QStringLiteral("RecurringDoc")));
    schedules->NewFromModel(window.objectName(), id);
}

} // namespace

void RegisterRecurringWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("RecurringDoc"),
                                   [] { return new TfrmRecurringDoc; });
    windows.ListWindows.Register(QStringLiteral("RecurringDoc"),
                                 [] { return new TfrmRecurringDocList; });
    DocumentCommands::Register({QStringLiteral("Make &Recurring..."),
                                QStringLiteral("miMakeRecurring"), TboRecurringDoc::Kinds(),
                                QStringLiteral("RecurringDoc"), 2, makeRecurring});
}
