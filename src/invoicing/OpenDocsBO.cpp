/*
 * Edits a party's opening invoices and memos as two line sets under a header that holds only the
 * party's Id. The constructor declares both line layouts and builds their statements.
 * OpenBufferTables chains the per-line defaults, checks and delete refusal onto whatever handlers
 * the base installed, and LoadRecord reads the party and then both sets by its Id. On save,
 * PrepareForPost numbers and stamps the new and changed lines, then DoPost writes each set through
 * its own insert, update and remove statements. Deleting the header is always refused.
 */
#include "invoicing/OpenDocsBO.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "util/Rounding.h"

#include <QDateTime>

namespace {
const QString kKind = QStringLiteral("Kind");
const QString kTotal = QStringLiteral("Total");
const QString kDiscount = QStringLiteral("Discount");
const QString kDiscountPerc = QStringLiteral("DiscountPerc");
const QString kIsClosed = QStringLiteral("IsClosed");
const QString kUpdateStatus = QStringLiteral("UpdateStatus");

// The applied amount column of an invoice (AmountPaid) or a memo.
QString appliedField(bool invoice) {
    return invoice ? QStringLiteral("AmountPaid") : QStringLiteral("AmountApplied");
}

} // namespace

TboPartyOpenDocs::TboPartyOpenDocs(const QString& partyClassName, const OpenDocsSide& side)
    : TComposite2BusinessObject(partyClassName), side_(side) {
    // tblLine holds the invoices and tblLine2 the memos; the bool picks the invoice-only columns
    // and the name of the applied column.
    declareLines(tblLine, true);
    declareLines(tblLine2, false);
    // A row is read and written only while it is still the party's opening
    // document.
    const auto statements = [&](const QString& table, DataSet& lines, int kind) {
        // Both sets share this shape: every stored column of the line layout, ordered by date then
        // Id, keyed by Id, tied to the party through the party field, with the kind test as the
        // extra condition.
        return TableSql::ForLines(table, TableSql::StoredColumns(lines),
                                  QStringLiteral("Date_, Id"), {QStringLiteral("Id")},
                                  side.partyField, QStringLiteral("Kind = %1").arg(kind));
    };
    invoices_ = statements(side.invoiceTable, tblLine, 1);
    memos_ = statements(side.memoTable, tblLine2, 2);
    // The line sets match rows to the header by the party field and to each other by Id, the same
    // key the statements use.
    for (TLineSet* set : {&Lines, &Lines2}) {
        set->MasterIdFieldName = side.partyField;
        set->KeyFieldNames = {QStringLiteral("Id")};
    }
    OpenBuffers();
}

void TboPartyOpenDocs::declareLines(DataSet& l, bool invoice) {
    // Only the vendor side makes Ref required; a customer's opening document may be saved without
    // a number.
    const bool vendor = side_.partyField == QLatin1String("VendAcctId");
    l.AddField(FieldDef(QStringLiteral("Id"), FieldType::Integer));
    l.AddField(FieldDef(QStringLiteral("Ref"), FieldType::String, 20)
                   .setDisplayLabel(invoice ? QStringLiteral("Invoice No")
                                            : QStringLiteral("Memo No"))
                   .setRequired(vendor)); // the vendor's own number
    for (const char* f : {"CreationDate", "LastModifiedDate"})
        l.AddField(FieldDef(QLatin1String(f), FieldType::DateTime));
    l.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime)
                   .setDisplayLabel(QStringLiteral("Date"))
                   .setRequired());
    l.AddField(FieldDef(kKind, FieldType::SmallInt));
    l.AddField(FieldDef(side_.partyField, FieldType::Integer));
    if (invoice) {
        l.AddField(FieldDef(kDiscountPerc, FieldType::Float).setDisplayLabel(QStringLiteral("Disc. %")));
        l.AddField(FieldDef(QStringLiteral("DueDate"), FieldType::DateTime)
                       .setDisplayLabel(QStringLiteral("Due Date")));
        l.AddField(FieldDef(QStringLiteral("DiscountDate"), FieldType::DateTime)
                       .setDisplayLabel(QStringLiteral("Disc. Date")));
    }
    l.AddField(FieldDef(kTotal, FieldType::Currency).setRequired());
    // The applied column and Discount are read-only here because the settling documents fill them;
    // checkLine and the delete rule only read them.
    l.AddField(FieldDef(appliedField(invoice), FieldType::Currency)
                   .setDisplayLabel(invoice ? QStringLiteral("Paid") : QStringLiteral("Applied"))
                   .setReadOnly());
    l.AddField(FieldDef(kDiscount, FieldType::Currency).setReadOnly());
    l.AddField(FieldDef(kIsClosed, FieldType::String, 1).setReadOnly());
}

void TboPartyOpenDocs::OpenBufferTables() {
    TComposite2BusinessObject::OpenBufferTables();
    const auto rules = [this](DataSet& lines, bool invoice) {
        // The handler captured earlier runs first, so the values newLine sets win over its values;
        // while loading, no defaults are set, so stored rows keep their figures.
        lines.OnNewRecord = [this, invoice, next = lines.OnNewRecord](DataSet& l) {
            if (next)
                next(l);
            if (!Loading())
                newLine(l, invoice ? 1 : 2);
        };
        // The check runs before the earlier BeforePost handler, so a refused line never reaches
        // it.
        lines.BeforePost = [this, invoice, before = lines.BeforePost](DataSet& l) {
            if (!Loading())
                checkLine(l, invoice);
            if (before)
                before(l);
        };
        // A document something was applied to stays.
        lines.BeforeDelete = [this, invoice, before = lines.BeforeDelete](DataSet& l) {
            // Only a positive applied amount or discount blocks the delete; a memo is refused with
            // the side's own text.
            if (!Loading() && (l.FieldByName(appliedField(invoice)).asMoney() > Money() ||
                               l.FieldByName(kDiscount).asMoney() > Money()))
                throw Exception(invoice ? QStringLiteral("There are payament records for this "
                                                         "invoice, deletion is not allowed!")
                                        : side_.memoRefusal);
            if (before)
                before(l);
        };
    };
    rules(tblLine, true);
    rules(tblLine2, false);
}

void TboPartyOpenDocs::newLine(DataSet& l, int kind) {
    // Kind 1 marks an invoice row and 2 a memo row, matching the conditions of the load
    // statements, so a saved line is read back into the same set.
    l.FieldByName(kKind).setValueForce(kind);
    // The party comes from the header's Id, which LoadRecord filled from the party table.
    l.FieldByName(side_.partyField).setValueForce(Table.FieldByName(QStringLiteral("Id")).value());
    for (const QString& f : {kTotal, appliedField(kind == 1), kDiscount})
        l.FieldByName(f).setValueForce(QVariant::fromValue(Money()));
    if (kind == 1)
        l.FieldByName(kDiscountPerc).setValueForce(0.0);
    l.FieldByName(kIsClosed).setValueForce(QStringLiteral("F"));
}

// Figures that cannot stand: negative ones, and a total below what the
// settling documents applied. A document applied in full is closed.
void TboPartyOpenDocs::checkLine(DataSet& l, bool invoice) {
    // Example for an invoice with Total 100, AmountPaid 90 and Discount 10: 100 is not below the
    // 100 applied, and because the total is positive and equal to it, the row is marked closed
    // ("T"). A zero total with nothing applied stays open.
    CheckRequiredFieldsOf(l);
    const QStringList notNegative =
        invoice ? QStringList{kDiscountPerc, kTotal} : QStringList{kTotal};
    for (const QString& f : notNegative) {
        const Field field = l.FieldByName(f);
        if (field.asFloat() < 0)
            throw Exception(field.label() + QStringLiteral(" cannot be negative!"));
    }
    // The rounded total is written back only when it differs, so an already rounded total leaves
    // the field untouched.
    const Money total = RoundMoney(l.FieldByName(kTotal).asMoney());
    if (total != l.FieldByName(kTotal).asMoney())
        l.FieldByName(kTotal).setValue(QVariant::fromValue(total));
    const Money applied = l.FieldByName(appliedField(invoice)).asMoney() +
                          l.FieldByName(kDiscount).asMoney();
    if (total < applied)
        throw Exception(QStringLiteral("Total less than amount already applied!"));
    l.FieldByName(kIsClosed).setValueForce(total > Money() && total == applied
                                               ? QStringLiteral("T")
                                               : QStringLiteral("F"));
}

void TboPartyOpenDocs::LoadRecord(int id) {
    // The header row carries only the Id and a constant Version of 1, so nothing of the party
    // itself is edited or written here.
    LoadWith(Sql.get(QStringLiteral("select Id, 1 as Version from %1 where Id = :Id")
                         .arg(side_.partyTable)),
             id);
    // Both sets load with the party's Id as their master key.
    Lines.LoadFrom(Sql.get(invoices_.load), id);
    Lines2.LoadFrom(Sql.get(memos_.load), id);
}

void TboPartyOpenDocs::ValidateRules() {
    TComposite2BusinessObject::ValidateRules();
    // A party that is still being inserted has no stored Id to hang opening documents on, so
    // saving in that state is refused.
    if (Table.State() == DataSetState::Insert)
        throw Exception(QStringLiteral("Opening documents belong to a stored party!"));
}

void TboPartyOpenDocs::stampLines(TLineSet& set, const QString& table) {
    const QDateTime now = dmApp->Now();
    // Only lines whose UpdateStatus is New or Changed are edited; all others are left as they are.
    set.ForEachLine([&](DataSet& c) {
        const int status = c.FieldByName(kUpdateStatus).asInteger();
        if (status != TLineSet::New && status != TLineSet::Changed)
            return;
        c.Edit();
        if (status == TLineSet::New) {
            // A new line takes the next Id of its own document table and a creation time; new and
            // changed lines alike get the same modification time, taken once per save.
            c.FieldByName(QStringLiteral("Id")).setValueForce(dmApp->GetNextId(table));
            c.FieldByName(QStringLiteral("CreationDate")).setValueForce(now);
        }
        c.FieldByName(QStringLiteral("LastModifiedDate")).setValueForce(now);
        c.Post();
    });
}

// The header is the party: its Version stays as loaded (nothing is written
// for it); only the documents are stamped and numbered.
void TboPartyOpenDocs::PrepareForPost() {
    StampForSave(); // what the grids hold is written into the lines
    // Version is set back to 1, and the lines are tied to the party with version 1, matching the
    // constant the load statement returned.
    Table.FieldByName(QStringLiteral("Version")).setValueForce(1);
    const QVariant party = Table.FieldByName(QStringLiteral("Id")).value();
    for (TLineSet* set : {&Lines, &Lines2})
        set->SetLineMasterFields(party, 1);
    // Stamping comes after the master fields are set and before DoPost, so the insert statements
    // receive the new Ids and dates.
    stampLines(Lines, side_.invoiceTable);
    stampLines(Lines2, side_.memoTable);
}

void TboPartyOpenDocs::DoPost() {
    const int party = Table.FieldByName(QStringLiteral("Id")).asInteger();
    // Invoices are written before memos; each set uses the party's Id as its master and the
    // statements built for its own table.
    Lines.Write(false, party, Sql.get(invoices_.insert), Sql.get(invoices_.update),
                Sql.get(invoices_.remove));
    Lines2.Write(false, party, Sql.get(memos_.insert), Sql.get(memos_.update),
                 Sql.get(memos_.remove));
}

void TboPartyOpenDocs::DeleteRecord() {
    // The header is never deleted through this object; each document is removed as a line, which
    // the BeforeDelete rule guards.
    throw Exception(QStringLiteral("Opening documents are deleted one by one!"));
}

// ---- the two parties ----

TboCustOpenInv::TboCustOpenInv()
    : TboPartyOpenDocs(QStringLiteral("TboCustAcct"),
                       {QStringLiteral("CustAcct"), QStringLiteral("CustAcctId"),
                        QStringLiteral("SalesInv"), QStringLiteral("CreditMemo"),
                        QStringLiteral("Opening Invoices and Credit Memos"),
                        QStringLiteral("There are payament records for this credit memo, "
                                       "deletion is not allowed!")}) {}

// The same layout as the customer side, with the vendor's table and field, purchase invoices and
// debit memos.
TboVendOpenInv::TboVendOpenInv()
    : TboPartyOpenDocs(QStringLiteral("TboVendAcct"),
                       {QStringLiteral("VendAcct"), QStringLiteral("VendAcctId"),
                        QStringLiteral("PurcInv"), QStringLiteral("DebitMemo"),
                        QStringLiteral("Opening Invoices and Debit Memos"),
                        QStringLiteral("There are payament records for this debit memo, "
                                       "deletion is not allowed!")}) {}
