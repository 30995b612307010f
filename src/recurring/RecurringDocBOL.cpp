/*
 * Builds the list of recurring schedules from a single query that reads every RecurringDoc row,
 * adds the model document's reference (looked up in the table of the model's kind) as ModelRef,
 * and adds a readable frequency as FrequencyText. The constructor hands this query to the list
 * base. Schedules runs the same query on the application's connection and transaction and turns
 * each row into a TSchedule.
 */
#include "recurring/RecurringDocBOL.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "recurring/RecurringDocBO.h"

#include <QDateTime>

namespace {

// A null column gives an invalid QDate, so a schedule with no next date reads as run out and one
// with no end date has no end.
QDate dateOf(const QVariant& v) {
    return v.isNull() ? QDate() : v.toDateTime().date();
}

} // namespace

TbolRecurringDoc::TbolRecurringDoc()
    : TBusinessObjectList(QStringLiteral("TbolRecurringDoc"), SelectSql(), QStringLiteral("Name")) {
}

QString TbolRecurringDoc::SelectSql() {
    // The kinds are the program's own names, never a user's text.
    QString cases;
    // A kind with no named family adds no branch, so the case gives null for its rows and ModelRef
    // reads empty.
    for (const QString& kind : TboRecurringDoc::Kinds())
        if (const TDocumentFamily* family = DocumentFamilies::Named(kind))
            cases +=
                QStringLiteral(" when '%1' then (select m.Ref from %2 m where m.Id = r.ModelId)")
                    .arg(kind, family->table);
    // A case with no branch at all is not valid SQL, so with no families the column is a typed
    // null.
    const QString modelRef = cases.isEmpty() ? QStringLiteral("cast(null as varchar(30))")
                                             : QStringLiteral("case r.DocKind%1 end").arg(cases);
    // How the frequency reads: "every month", "every 2 weeks", "every month
    // on its last day".
    const QString frequency = QStringLiteral(
        "case r.Frequency when 0 then iif(r.Every = 1, 'every day', 'every ' || r.Every || "
        "' days') when 1 then iif(r.Every = 1, 'every week', 'every ' || r.Every || ' weeks') "
        "when 2 then iif(r.Every = 1, 'every month', 'every ' || r.Every || ' months') "
        "when 3 then iif(r.Every = 1, 'every month', 'every ' || r.Every || ' months') || "
        "' on its last day' end");
    return QStringLiteral("Select r.*, %1 as ModelRef, cast(%2 as varchar(40)) as FrequencyText "
                          "From RecurringDoc r")
        .arg(modelRef, frequency);
}

QList<TbolRecurringDoc::TSchedule> TbolRecurringDoc::Schedules() {
    QList<TSchedule> out;
    // The query has no order of its own, so the name order is added here. IsActive counts as
    // active unless it is exactly "F", so a null flag reads as active.
    for (const db::Row& r :
         db::selectRows(dmApp->Db(), dmApp->Tr(), SelectSql() + QStringLiteral(" order by r.Name")))
        out << TSchedule{r.value(u"Id").toInt(),
                         r.value(u"Name").toString().trimmed(),
                         r.value(u"DocKind").toString().trimmed(),
                         r.value(u"ModelId").toInt(),
                         r.value(u"ModelRef").toString().trimmed(),
                         r.value(u"Frequency").toInt(),
                         r.value(u"Every").toInt(),
                         r.value(u"FrequencyText").toString().trimmed(),
                         dateOf(r.value(u"NextDate")),
                         dateOf(r.value(u"EndDate")),
                         r.value(u"MaxCount").toInt(),
                         r.value(u"PostedCount").toInt(),
                         r.value(u"IsActive").toString() != QLatin1String("F")};
    return out;
}
