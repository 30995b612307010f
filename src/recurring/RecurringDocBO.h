#pragma once

#include "framework/BusinessObject.h"

#include <QDate>

namespace db {
class Database;
}
struct TDocumentFamily;

// A recurring document: a stored document of a kind (its model) that is
// posted again every so many days, weeks or months from a start date, until
// an optional end date or count. The schedule keeps how many times it has
// posted and the date it is next due (none once it has run out).
class TboRecurringDoc : public TBusinessObject {
public:
    enum Frequency { Days = 0, Weeks = 1, Months = 2, MonthEnd = 3 };

    TboRecurringDoc();

    // The date of occurrence `n` (0 = the start date). Months keep the start
    // date's day where the month has it, else take the month's last day
    // (31 January: 28 or 29 February, 31 March); MonthEnd always takes the
    // last day.
    static QDate Occurrence(QDate start, int frequency, int every, int n);
    // The date the schedule is due after `posted` occurrences; invalid when
    // the end date or count is reached.
    static QDate NextAfter(QDate start, int frequency, int every, int posted, QDate endDate,
                           int maxCount);
    // The family a kind names that can be repeated (it makes its document),
    // or the refusal "Documents of kind X cannot be repeated!".
    static const TDocumentFamily& FamilyOf(const QString& kind);

    // Adds the schedule tables to a data file made before them.
    static void UpgradeDataFile(db::Database& db);

    void ValidateForSave() override;

protected:
    void PrepareForPost() override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;
};
