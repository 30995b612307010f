/*
 * Guards conversions between documents. Constructed as a posting part of the new document, it
 * checks and locks the source row in Plan during that document's first save, and reopens it in
 * PlanDelete. Both steps find the source's table through DocumentFamilies by SourceKind, do
 * nothing for a document without a SourceId, and retry their update while another transaction
 * holds the row.
 */
#include "framework/SourceLink.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmCommon.h"
#include "framework/BusinessObject.h"
#include "framework/DocumentFamily.h"

namespace {
const QString kSourceKind = QStringLiteral("SourceKind");
const QString kSourceId = QStringLiteral("SourceId");
} // namespace

TSourceLink::TSourceLink(TBusinessObject& document) : document_(document) {
    document_.AddPostingPart(*this);
}

// Only the save that makes the document takes its source: an edit of a
// converted document leaves the source as it is.
void TSourceLink::Plan() {
    DataSet& t = document_.Table;
    // Only an insert with a SourceId acts; later saves of the same document pass straight through.
    if (t.State() != DataSetState::Insert || t.FieldByName(kSourceId).isNull())
        return;
    const TDocumentFamily* source = DocumentFamilies::OfKind(t.FieldByName(kSourceKind).asInteger());
    if (!source)
        return;
    // The row is locked here for the rest of the save; another conversion
    // of it waits, then finds it closed.
    db::Statement& q = sql_.get(
        QStringLiteral("update %1 set IsClosed = %2, Version = Version + %3 where Id = :Id and "
                       "IsClosed = 'F' returning Ref")
            .arg(source->table,
                 source->closedByConversion ? QStringLiteral("'T'") : QStringLiteral("IsClosed"),
                 source->closedByConversion ? QStringLiteral("1") : QStringLiteral("0")));
    // When the family is not closed by conversion, the update above sets IsClosed to itself and
    // adds 0 to Version, so it still matches only an open row and locks it but leaves it open.
    const int id = t.FieldByName(kSourceId).asInteger();
    q.setParam(u"Id", id);
    int changed = 0;
    RetryWhileLocked([&] { changed = q.execute(dmApp->Tr()); }, dmApp->LockAttempts);
    // One changed row means the source was open and is now held by this transaction. Zero means it
    // is missing or already closed, and the lookup below tells the two apart for the message.
    if (changed == 1)
        return;
    const db::Row row = document_.LookupRow(source->table, QStringLiteral("Ref"), id);
    if (row.isEmpty())
        throw ERecordNotFound(
            QStringLiteral("%1 Id %2: Record not found!").arg(source->caption).arg(id));
    throw Exception(QStringLiteral("%1 %2 is closed: it has been converted already or was closed "
                                   "by hand!")
                        .arg(source->caption, row.value(u"Ref").toString().trimmed()));
}

void TSourceLink::PlanDelete() {
    DataSet& t = document_.Table;
    if (t.FieldByName(kSourceId).isNull())
        return;
    const TDocumentFamily* source = DocumentFamilies::OfKind(t.FieldByName(kSourceKind).asInteger());
    // Only families closed by conversion are reopened; a source that was merely checked open is
    // left alone.
    if (!source || !source->closedByConversion)
        return;
    db::Statement& q = sql_.get(
        QStringLiteral("update %1 set IsClosed = 'F', Version = Version + 1 where Id = :Id")
            .arg(source->table));
    q.setParam(u"Id", t.FieldByName(kSourceId).asInteger());
    // Unlike Plan there is no IsClosed test here, and the changed count is ignored, so a source
    // that no longer exists changes nothing and raises nothing.
    RetryWhileLocked([&] { q.execute(dmApp->Tr()); }, dmApp->LockAttempts);
}
