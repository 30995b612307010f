/*
 * Adds the open-item fields and rules to a document's own Table and reads the receipts or
 * disbursements applied to it. The constructor declares Kind, the applied column, Discount,
 * IsClosed and the load-time copies, and it builds the history columns. InstallRules then wraps
 * the Kind and Total field events. The document calls NewRecord, Refresh, ValidateForSave,
 * ValidateRules and BeforeDelete at the matching points of its own life. OpenPaymentHistory keeps
 * its result for one document Id until Refresh clears it.
 */
#include "invoicing/OpenItem.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "framework/BusinessObject.h"

#include <QDate>
#include <QDateTime>

namespace {
const QString kId = QStringLiteral("Id");
const QString kRef = QStringLiteral("Ref");
const QString kKind = QStringLiteral("Kind");
const QString kDate = QStringLiteral("Date_");
const QString kTotal = QStringLiteral("Total");
const QString kOldTotal = QStringLiteral("OldTotal");
const QString kDiscount = QStringLiteral("Discount");
const QString kIsClosed = QStringLiteral("IsClosed");
const QString kAmount = QStringLiteral("Amount");
const QString kNotAllowedKind = QStringLiteral("Kind not allowed!");
} // namespace

TOpenItem::TOpenItem(TBusinessObject& document, TOpenItemSide side)
    : document_(document), side_(std::move(side)) {
    DataSet& t = document.Table;
    t.AddField(FieldDef(kKind, FieldType::SmallInt).setRequired());
    t.AddField(FieldDef(side_.appliedField, FieldType::Currency).setRequired().setReadOnly());
    t.AddField(FieldDef(kDiscount, FieldType::Currency).setReadOnly());
    // IsClosed is required only on the sales side; a purchase document may leave it empty.
    t.AddField(FieldDef(kIsClosed, FieldType::String, 1).setRequired(!side_.purchase));
    // Buffer only: the values as loaded.
    t.AddField(FieldDef(kOldTotal, FieldType::Currency));
    t.AddField(FieldDef(QStringLiteral("OldIsClosed"), FieldType::String, 1));

    DataSet& h = qryPaymentHistory;
    h.SetName(QStringLiteral("qryPaymentHistory"));
    const auto column = [&h](const QString& name, FieldType type, int size, const QString& label) {
        h.AddField(FieldDef(name, type, size).setDisplayLabel(label).setReadOnly());
    };
    column(kDate, FieldType::DateTime, 0, QStringLiteral("Date"));
    column(kRef, FieldType::String, 20,
           side_.purchase ? QStringLiteral("Disbursement") : QStringLiteral("Receipt"));
    column(kDiscount, FieldType::Currency, 0, QStringLiteral("Discount"));
    column(QStringLiteral("Payment"), FieldType::Currency, 0, QStringLiteral("Payment"));
    column(kAmount, FieldType::Currency, 0, QStringLiteral("Disc + Pmt"));
    column(QStringLiteral("Name"), FieldType::String, 50, QStringLiteral("Payment Method"));
    column(QStringLiteral("PaymentRef"), FieldType::String, 20, QStringLiteral("Payment Ref"));
    // The history set is opened empty at construction; Refresh and OpenPaymentHistory only empty
    // and refill it.
    h.Open();
}

QString TOpenItem::LoadCondition() const {
    return QStringLiteral(" and Kind <> %1").arg(side_.openingKind);
}

// The settled amounts belong to the settling documents.
QStringList TOpenItem::SettledColumns() const { return {side_.appliedField, kDiscount}; }

void TOpenItem::InstallRules() {
    DataSet& t = document_.Table;
    // Opening documents are kept out twice: the load condition skips them, and this rule refuses
    // setting the opening kind by hand.
    t.FieldByName(kKind).events().OnValidate = [this](const Field& f) {
        if (f.asInteger() == side_.openingKind)
            throw Exception(kNotAllowedKind);
    };
    auto totalChanged = t.FieldByName(kTotal).events().OnChange;
    // The previous OnChange handler runs first. Example: a closed invoice loaded with Total 100
    // and edited to 120 is reopened ("F"); editing it back to 100 does not close it again, since
    // the flag is only ever cleared here. A change made during an insert leaves the flag alone.
    t.FieldByName(kTotal).events().OnChange = [this, totalChanged](const Field& f) {
        if (totalChanged)
            totalChanged(f);
        if (document_.Loading())
            return;
        TBusinessObject::LoadingBracket loading(document_);
        DataSet& table = document_.Table;
        if (table.State() == DataSetState::Edit && f.asMoney() != table.FieldByName(kOldTotal).asMoney())
            table.FieldByName(kIsClosed).setValue(QStringLiteral("F"));
    };
}

void TOpenItem::NewRecord() {
    DataSet& t = document_.Table;
    // The first of the document's kinds is the default; with an empty kinds list, QList::value
    // gives 0.
    t.FieldByName(kKind).setValue(side_.kinds.value(0));
    t.FieldByName(side_.appliedField).setValueForce(QVariant::fromValue(Money()));
    t.FieldByName(kDiscount).setValueForce(QVariant::fromValue(Money()));
    t.FieldByName(kIsClosed).setValue(QStringLiteral("F"));
}

void TOpenItem::Refresh() {
    // Clearing the remembered Id makes the next OpenPaymentHistory read again, even for the same
    // document.
    historyId_ = QVariant();
    EmptyDataSet(qryPaymentHistory);
}

void TOpenItem::ValidateForSave() {
    // Unlike the field rule, which refuses only the opening kind, this accepts nothing outside the
    // document's kinds list.
    if (!side_.kinds.contains(document_.Table.FieldByName(kKind).asInteger()))
        throw Exception(kNotAllowedKind);
}

void TOpenItem::ValidateRules() {
    // A new record has nothing applied, so only an edit can fall below it. Example: lowering Total
    // to 250 with 200 paid and 60 discount is refused, because 250 is below 260.
    if (document_.Table.State() != DataSetState::Edit)
        return;
    if (document_.Table.FieldByName(kTotal).asMoney() < AmountApplied())
        throw Exception(QStringLiteral("Total less than amount already applied!"));
}

void TOpenItem::BeforeDelete() {
    DataSet& t = document_.Table;
    if (t.FieldByName(side_.appliedField).asMoney() > Money() ||
        t.FieldByName(kDiscount).asMoney() > Money())
        throw Exception(side_.deleteRefusal);
}

Money TOpenItem::AmountApplied() {
    return document_.Table.FieldByName(side_.appliedField).asMoney() +
           document_.Table.FieldByName(kDiscount).asMoney();
}

// Example: a Total of 500 with 300 applied and a Discount of 20 leaves 180 due.
Money TOpenItem::AmountDue() { return document_.Table.FieldByName(kTotal).asMoney() - AmountApplied(); }

void TOpenItem::OpenPaymentHistory() {
    const QVariant id = document_.Table.FieldByName(kId).value();
    // A new, empty or unnumbered document has no settling lines yet, so the history is only
    // emptied.
    if (document_.IsEmpty() || document_.Table.State() == DataSetState::Insert || id.isNull()) {
        Refresh();
        return;
    }
    // The same document shown again is not read twice.
    if (historyId_ == id)
        return;
    const QString doc =
        side_.purchase ? QStringLiteral("CashDisburse") : QStringLiteral("CashReceipt");
    // A return's lines carry the credit consumed as negative amounts.
    const QString sign = side_.sign < 0 ? QStringLiteral("-1.0 * ") : QString();
    // The settling lines are found by their SourceKind and SourceId, which name this document;
    // each line is joined to its header for the date and references, and to the payment method for
    // its name.
    db::Statement& s = sql_.get(
        QStringLiteral("SELECT %1.Date_ , %1.Ref , %3%1Line.Discount as Discount , "
                       "%3%1Line.Payment as Payment , %3( %1Line.Discount + %1Line.Payment ) "
                       "as Amount, PaymentMethod.Name, %1.PaymentRef FROM %1Line , %1, "
                       "PaymentMethod WHERE ( %1Line.SourceKind = %2 ) and ( %1Line.SourceId = "
                       ":SourceId ) and ( %1Line.MasterId = %1.Id ) and ( PaymentMethod.Id = "
                       "%1.PaymentMethodId) order by %1.Date_, %1.Id")
            .arg(doc)
            .arg(side_.sourceKind)
            .arg(sign));
    s.setParam(u"SourceId", id);
    EmptyDataSet(qryPaymentHistory);
    s.open(dmApp->Tr());
    AppendAllFromQuery(qryPaymentHistory, s);
    s.close();
    qryPaymentHistory.First();
    historyId_ = id;
}
