/*
 * Sets up the due date dialog as one TdlgFields Date row over DueDate and keeps its date control.
 */
#include "invoicing/windows/DueDateDialog.h"

#include "framework/windows/DataControls.h"

TdlgDueDate::TdlgDueDate(DataSet& document, QWidget* parent)
    : TdlgFields(QStringLiteral("Due Date"), document,
                 {{QStringLiteral("&Due Date:"), QStringLiteral("DueDate"), Date}}, parent) {
    deDueDate = static_cast<TDateEdit*>(ControlOf(QStringLiteral("DueDate")));
}
