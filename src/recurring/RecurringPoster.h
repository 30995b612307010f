#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class TBusinessObject;

// Posts the recurring documents that are due: each occurrence is a new
// document of the schedule's kind, copied from its model and dated on the
// day it is due, saved through its business object with every check of a
// typed one, in a transaction of its own that also advances the schedule.
// A refused occurrence leaves its schedule due and stops that schedule
// only; the others go on.
class TRecurringPoster {
public:
    struct TDue {
        int scheduleId = 0;
        QString name;
        QString kind;
        QDate dueDate;
    };
    struct TResult {
        int scheduleId = 0;
        QString schedule;
        QDate dueDate;
        bool posted = false;
        QString document; // how the new document is known: "INV-00012"
        QString reason;   // why it was refused
    };

    // Told of each occurrence as it is posted or refused.
    using Progress = std::function<void(const TResult&)>;

    // Every occurrence of the active schedules due on or before asOf (a
    // schedule that fell behind has several), by schedule and date.
    static QList<TDue> Due(QDate asOf);
    // Posts every occurrence due on or before asOf. A question a save asks
    // (the credit limit) is not answered here: the occurrence is refused
    // with the question's text.
    static QList<TResult> PostDue(QDate asOf, const Progress& progress = {});

    // Types the model's header and lines into `document`, which has started
    // a new record, dated `date`. Keys, numbers, stamps, the links a save
    // makes and the fields that follow from the date or from the lines are
    // left to the document's own rules.
    static void CopyDocument(TBusinessObject& model, TBusinessObject& document, QDate date);
};
