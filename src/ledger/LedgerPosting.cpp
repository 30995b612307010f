/*
 * Implements the ledger part that a business object drives through its save and delete steps. A
 * save runs Start, BeginSave, the document's lines, then Plan and Write; a delete runs PlanDelete,
 * then WriteDelete. The saving_ and deleting_ flags carry the decision from each plan step to its
 * write step, so a write without its plan, or a second write, does nothing. One TboTrans is
 * created lazily and reused across saves. BeginSave either starts appending a new transaction or
 * loads the stored one named by the document's transaction-id field.
 */
#include "ledger/LedgerPosting.h"

#include "framework/BusinessObject.h"
#include "ledger/TransBO.h"

TLedgerPosting::TLedgerPosting(TBusinessObject& document, QString transIdField)
    : document_(document), transIdField_(std::move(transIdField)) {
    // Registers this part with the document so the base calls its steps. The document must outlive
    // this part, which keeps only a reference to it.
    document_.AddPostingPart(*this);
}

TLedgerPosting::~TLedgerPosting() = default;

TboTrans& TLedgerPosting::Trans() {
    // The skip flag is copied when the transaction is created, and SetSkipBalanceUpdate keeps it
    // in step afterwards, so it does not matter which of the two is called first.
    if (!trans_) {
        trans_ = std::make_unique<TboTrans>();
        trans_->SkipBalanceUpdate = skipBalanceUpdate_;
    }
    return *trans_;
}

void TLedgerPosting::SetSkipBalanceUpdate(bool on) {
    skipBalanceUpdate_ = on;
    if (trans_)
        trans_->SkipBalanceUpdate = on;
}

QVariant TLedgerPosting::storedTransId() const {
    const QVariant id = document_.Table.FieldByName(transIdField_).value();
    // Null and 0 both mean no transaction, so an unset field and a zero field take the same path
    // in BeginSave and PlanDelete.
    return id.isNull() || id.toInt() == 0 ? QVariant() : id;
}

void TLedgerPosting::BeginSave(const QVariant& date, const QString& description, int sourceKind,
                               int kind, int groupCount, const QString& lineDescription) {
    // Lines from an earlier save are dropped, and the credit check is reset to 0 below, so nothing
    // from a previous save carries into this one.
    Lines.ClearLines();
    saving_ = true;
    deleting_ = false;
    groupCount_ = groupCount;
    description_ = description;
    lineDescription_ = lineDescription;
    TboTrans& trans = Trans();
    trans.SetCreditCheck(0);
    const QVariant transId = storedTransId();
    // A new document's TransId may still hold the id of a save that was
    // rolled back; only a stored document has a stored transaction.
    if (document_.Table.State() == DataSetState::Insert || transId.isNull()) {
        trans.StartAppend();
    } else {
        trans.Load(transId.toInt());
        trans.EnsureEditing();
    }
    DataSet& t = trans.Table;
    t.FieldByName(QStringLiteral("Date_")).setValue(date);
    t.FieldByName(QStringLiteral("Description")).setValue(description);
    t.FieldByName(QStringLiteral("SourceKind")).setValue(sourceKind);
    t.FieldByName(QStringLiteral("SourceId"))
        .setValue(document_.Table.FieldByName(QStringLiteral("Id")).value());
    t.FieldByName(QStringLiteral("Kind")).setValue(kind);
}

void TLedgerPosting::AppendLine(int accountKind, int accountId, int subAccountId,
                                const QString& description, Money debit, Money credit,
                                int pmtMethodId, const QString& pmtRef, bool cleared) {
    Trans().AppendLine(accountKind, accountId, subAccountId, description, debit, credit,
                       pmtMethodId, pmtRef, cleared);
}

void TLedgerPosting::CheckCreditOf(int customerId) { Trans().SetCreditCheck(customerId); }

void TLedgerPosting::Start() {
    // Clearing both flags here means a save that never calls BeginSave plans and writes nothing.
    saving_ = false;
    deleting_ = false;
}

void TLedgerPosting::Plan() {
    if (!saving_)
        return;
    TboTrans& trans = Trans();
    // Netted lines are written only now, after the document has added them all. This comes before
    // validation, so the check sees them together with any lines appended directly.
    Lines.WriteToTrans(trans, lineDescription_.isEmpty() ? description_ : lineDescription_,
                       groupCount_);
    trans.ValidateForSave();
    // The flag is set on every plan, so a save without a taker goes back to letting the
    // transaction change the item rows.
    trans.SetItemBalancesElsewhere(bool(itemTaker_));
    if (itemTaker_)
        itemTaker_(trans.ItemBalanceChanges());
    document_.PrepareOwnedRecord(trans, transIdField_);
}

void TLedgerPosting::Write() {
    if (!saving_)
        return;
    // The flag is cleared before saving, so a repeated Write does not save the transaction twice.
    saving_ = false;
    Trans().Save(false);
}

void TLedgerPosting::PlanDelete() {
    // Both flags are reset first, so a document without a stored transaction plans no delete and
    // any pending save plan is cancelled.
    saving_ = false;
    deleting_ = false;
    const QVariant transId = storedTransId();
    if (transId.isNull())
        return;
    TboTrans& trans = Trans();
    // This is cleared before Load, so a taker set up for saves does not keep the delete away from
    // the item rows.
    trans.SetItemBalancesElsewhere(false);
    trans.Load(transId.toInt());
    trans.ValidateForDelete();
    // The flag is set only after both Load and ValidateForDelete have returned, so if either
    // throws, WriteDelete does nothing.
    deleting_ = true;
}

void TLedgerPosting::WriteDelete() {
    if (!deleting_)
        return;
    deleting_ = false;
    Trans().Delete(false);
}
