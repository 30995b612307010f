/*
 * Collects a posting document's tax records during one save and writes them to the Taxable table
 * through TdmTaxable when the document is written. BeginSave empties the list and arms the part,
 * Add queues the records that have a nonzero base, and Write acts once per armed save. Start and
 * WriteDelete disarm the part, and WriteDelete also removes the stored records.
 */
#include "ledger/TaxPosting.h"

#include "framework/BusinessObject.h"

TTaxPosting::TTaxPosting(TBusinessObject& document, int sourceKind)
    : document_(document), sourceKind_(sourceKind) {
    document_.AddPostingPart(*this);
}

int TTaxPosting::documentId() const {
    return document_.Table.FieldByName(QStringLiteral("Id")).asInteger();
}

void TTaxPosting::BeginSave(const QString& description) {
    description_ = description;
    records_.clear();
    saving_ = true;
}

void TTaxPosting::Add(Money tax, bool isPurchase, int taxId, Money taxable) {
    // A zero base drops the record even when its tax is not zero.
    if (taxable.isZero())
        return;
    records_.push_back({tax, isPurchase, taxId, taxable});
}

void TTaxPosting::Write() {
    // Write does nothing unless BeginSave ran after the last Start, Write or WriteDelete, so a
    // second Write in the same save cannot store the records twice.
    if (!saving_)
        return;
    saving_ = false;
    // The document's Id is read before any records are touched; the delete and every new record
    // use this one value.
    const int id = documentId();
    // A new document has no records; a stored one's are replaced, and the
    // new ones continue their numbering.
    if (document_.Table.State() == DataSetState::Insert) {
        taxable_.ResetLineNo();
    } else {
        taxable_.GetLastLineNo(sourceKind_, id);
        taxable_.DeleteTaxable(sourceKind_, id);
    }
    const QVariant date = document_.Table.FieldByName(QStringLiteral("Date_")).value();
    const QString ref = document_.Table.FieldByName(document_.RefFieldName()).asString();
    for (const Record& r : records_)
        taxable_.AddTaxable(sourceKind_, id, r.tax, r.isPurchase, r.taxId, r.taxable,
                            description_, date, ref);
}

void TTaxPosting::WriteDelete() {
    saving_ = false;
    taxable_.DeleteTaxable(sourceKind_, documentId());
}
