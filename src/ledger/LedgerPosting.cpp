#include "ledger/LedgerPosting.h"

#include "framework/BusinessObject.h"
#include "ledger/TransBO.h"

TLedgerPosting::TLedgerPosting(TBusinessObject& document, QString transIdField)
    : document_(document), transIdField_(std::move(transIdField)) {
    // A number drawn at the end of the save goes into the transaction too.
    document_.AddRefCopy([this]() -> TBusinessObject* { return trans_.get(); });
}

TLedgerPosting::~TLedgerPosting() = default;

TboTrans& TLedgerPosting::Trans() {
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
    return id.isNull() || id.toInt() == 0 ? QVariant() : id;
}

void TLedgerPosting::BeginSave(const QVariant& date, const QString& description, int sourceKind,
                               int kind) {
    Lines.ClearLines();
    deleting_ = false;
    description_ = description;
    TboTrans& trans = Trans();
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

void TLedgerPosting::PrepareForPost(int groupCount, const QString& lineDescription) {
    TboTrans& trans = Trans();
    Lines.WriteToTrans(trans, lineDescription.isEmpty() ? description_ : lineDescription,
                       groupCount);
    trans.ValidateForSave();
    document_.PrepareOwnedRecord(trans, transIdField_);
}

void TLedgerPosting::Post() {
    Trans().Save(false);
}

void TLedgerPosting::BeginDelete() {
    deleting_ = false;
    const QVariant transId = storedTransId();
    if (transId.isNull())
        return;
    TboTrans& trans = Trans();
    trans.Load(transId.toInt());
    trans.ValidateForDelete();
    deleting_ = true;
}

void TLedgerPosting::Delete() {
    if (deleting_)
        Trans().Delete(false);
}
