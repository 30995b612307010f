/*
 * Removes ledger transaction history up to a date. It first checks the run right, that the date is
 * not null and that LoginInfo holds at most one row. It then deletes the matching TransLineHist
 * and TransHist rows in one transaction and returns both counts.
 */
#include "periodend/dmPurgeTransHist.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

TdmPurgeTransHist::TResult TdmPurgeTransHist::RunPurge(QDate date) {
    if (!dmApp->HasRight(QStringLiteral("PurgeTransHist"), 5))
        throw Exception(QStringLiteral("Run right required!"));
    if (date.isNull())
        throw Exception(QStringLiteral("Purge date is required!"));
    const auto n = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                  QStringLiteral("select count(*) as N from LoginInfo"));
    if (n.first().value(u"N").toLongLong() > 1)
        throw Exception(QStringLiteral("More than one user have logged into the system!"));
    // ToDate is the midnight that opens the day after the date, so "Date_ < :ToDate" takes every
    // version dated on the date itself, whatever its time of day.
    const QVariantMap params{{QStringLiteral("ToDate"), date.addDays(1).startOfDay()}};
    TResult result;
    dmApp->StartTrans();
    try {
        if (OnProgress)
            OnProgress(QStringLiteral("Removing data from Transaction History Table ..."));
        // Each history line belongs to the version its MasterVersion names.
        result.Lines = db::exec(dmApp->Db(), dmApp->Tr(),
                                QStringLiteral("delete from TransLineHist l where exists (select 1 "
                                               "from TransHist h where h.Id = l.MasterId and "
                                               "h.Version = l.MasterVersion and h.Date_ < "
                                               ":ToDate)"),
                                params);
        // This must follow the lines' delete, which finds each line's header through TransHist; if
        // the headers went first, their lines would stay.
        result.Versions =
            db::exec(dmApp->Db(), dmApp->Tr(),
                     QStringLiteral("delete from TransHist where Date_ < :ToDate"), params);
        dmApp->CommitTrans();
    } catch (...) {
        // A failing rollback is swallowed so that the rethrow below reports the error that stopped
        // the purge.
        try {
            dmApp->RollbackTrans();
        } catch (...) {
        }
        throw;
    }
    return result;
}
