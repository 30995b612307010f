#pragma once

#include "framework/BusinessObjectList.h"

#include <QDate>
#include <QList>

// The recurring documents by name, each with its model's reference
// (ModelRef) and how its frequency reads (FrequencyText) beside it.
class TbolRecurringDoc : public TBusinessObjectList {
public:
    TbolRecurringDoc();

    // The query of the list: every column of RecurringDoc, ModelRef and
    // FrequencyText.
    static QString SelectSql();

    // One schedule as the command line lists it.
    struct TSchedule {
        int id = 0;
        QString name;
        QString kind;
        int modelId = 0;
        QString modelRef; // empty when the model is gone
        int frequency = 0;
        int every = 1;
        QString frequencyText; // "every 2 weeks"
        QDate next;            // invalid once the schedule has run out
        QDate end;
        int maxCount = 0; // 0: no count
        int done = 0;     // occurrences posted or skipped
        bool active = true;
        // The occurrences left by the count; -1 without a count.
        int Remaining() const { return maxCount > 0 ? qMax(0, maxCount - done) : -1; }
    };
    // Every schedule, by name.
    static QList<TSchedule> Schedules();
};
