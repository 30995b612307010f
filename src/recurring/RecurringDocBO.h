#pragma once

#include "framework/BusinessObject.h"

#include <QDate>
#include <QStringList>

namespace db {
class Database;
}
struct TDocumentFamily;

// A recurring document: a stored document of a kind (its model) that is
// posted again every so many days, weeks or months from a start date, until
// an optional end date or count. The schedule keeps how many occurrences it
// has done (posted or skipped) and the date it is next due (none once it has
// run out).
//
// The dates run from StartDate, the date of occurrence StartCount. Typing
// another next date, or changing the frequency of a schedule under way,
// starts the dates afresh from the next occurrence; the occurrences done
// keep their numbers, so what was posted is never posted again.
class TboRecurringDoc : public TBusinessObject {
public:
    enum Frequency { Days = 0, Weeks = 1, Months = 2, MonthEnd = 3 };

    TboRecurringDoc();

    // The kinds of document a schedule repeats.
    static const QStringList& Kinds();

    // The date of occurrence `n` (0 = the start date). Months keep the start
    // date's day where the month has it, else take the month's last day
    // (31 January: 28 or 29 February, 31 March); MonthEnd always takes the
    // last day.
    static QDate Occurrence(QDate start, int frequency, int every, int n);
    // The date the schedule is due after `done` occurrences, when `start` is
    // the date of occurrence `startCount`; invalid when the end date or the
    // count is reached (the count takes skipped occurrences too).
    static QDate NextAfter(QDate start, int startCount, int frequency, int every, int done,
                           QDate endDate, int maxCount);
    // The family a kind names that can be repeated (it makes its document),
    // or the refusal "Documents of kind X cannot be repeated!".
    static const TDocumentFamily& FamilyOf(const QString& kind);

    // Adds the schedule tables to a data file made before them.
    static void UpgradeDataFile(db::Database& db);

    void ValidateForSave() override;

    // Fills a new schedule from a stored document of a kind: its kind and
    // Id, a name of its kind and number, monthly from a month after its date.
    void FillFromModel(const QString& kind, int modelId);
    // How the model reads: its kind and number ("Sales Invoice INV-00012");
    // empty when there is none.
    QString ModelText();

    // Passes over the next occurrence of the loaded schedule without posting
    // it: the schedule moves on to the one after, and is saved.
    void Skip();

protected:
    void PrepareForPost() override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    // From now on the dates run from `next`, the date of the next occurrence.
    void restartAt(QDate next);
};
