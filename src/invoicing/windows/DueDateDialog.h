#pragma once

#include "invoicing/windows/InvoiceDialogs.h"

class TDateEdit;

// Changes the due date of a document by hand: a date picker bound to the
// document's DueDate field. The date is written when the dialog closes (or
// at once when picked from the calendar).
class TdlgDueDate : public TdlgFields {
    Q_OBJECT
public:
    explicit TdlgDueDate(DataSet& document, QWidget* parent = nullptr);

    TDateEdit* deDueDate = nullptr;
};
