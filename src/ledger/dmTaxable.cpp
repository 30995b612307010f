/*
 * Writes the Taxable rows of one source document through three cached statements; new rows are
 * numbered from lineNo_, which ResetLineNo or GetLastLineNo must set before the first AddTaxable.
 */
#include "ledger/dmTaxable.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

namespace {

const QString kLastLineNo =
    QStringLiteral("select max(LineNo_) as LastLineNo from Taxable "
                   "where SourceKind = :SourceKind and SourceId = :SourceId");
const QString kDelete =
    QStringLiteral("delete from Taxable where SourceKind = :SourceKind and SourceId = :SourceId");
const QString kInsert = QStringLiteral(
    "insert into Taxable (SourceKind, SourceId, LineNo_, SourceRef, Date_, Description, "
    "Taxable, TaxId, Kind, Tax) values (:SourceKind, :SourceId, :LineNo_, :SourceRef, :Date_, "
    ":Description, :Taxable, :TaxId, :Kind, :Tax)");

// Empty strings are stored as NULL.
QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

TdmTaxable::TdmTaxable() = default;
TdmTaxable::~TdmTaxable() = default;

void TdmTaxable::GetLastLineNo(int sourceKind, int sourceId) {
    db::Statement& q = sql_.get(kLastLineNo);
    q.setParam(u"SourceKind", sourceKind);
    q.setParam(u"SourceId", sourceId);
    q.open(dmApp->Tr());
    lineNo_ = q.fetch() ? q.value(0).toInt() : 0; // max() of no rows is NULL: 0
    q.close();
}

void TdmTaxable::DeleteTaxable(int sourceKind, int sourceId) {
    db::Statement& q = sql_.get(kDelete);
    q.setParam(u"SourceKind", sourceKind);
    q.setParam(u"SourceId", sourceId);
    // The number of rows deleted is not checked, so a source with no rows is no error.
    q.execute(dmApp->Tr());
}

void TdmTaxable::AddTaxable(int sourceKind, int sourceId, Money tax, bool isPurchase, int taxId,
                            Money taxable, const QString& description, const QVariant& date,
                            const QString& sourceRef) {
    // The counter is raised before the insert; for example, a last stored number of 4 makes the
    // next row 5, and a failed insert leaves 5 used.
    ++lineNo_;
    db::Statement& q = sql_.get(kInsert);
    q.setParam(u"SourceKind", sourceKind);
    q.setParam(u"SourceId", sourceId);
    q.setParam(u"LineNo_", lineNo_);
    q.setParam(u"SourceRef", textOrNull(sourceRef));
    q.setParam(u"Date_", date);
    q.setParam(u"Description", textOrNull(description));
    q.setParam(u"Taxable", QVariant::fromValue(taxable));
    q.setParam(u"TaxId", taxId);
    // Any value of isPurchase other than true is stored as a sale.
    q.setParam(u"Kind", isPurchase ? QStringLiteral("P") : QStringLiteral("S"));
    q.setParam(u"Tax", QVariant::fromValue(tax));
    if (q.execute(dmApp->Tr()) != 1)
        throw Exception(Msg::ChangedByAnother);
}
