/*
 * Base of records edited in buffers and written through transactions. Table holds the record being
 * edited. CTable is a second cursor on the same temp table: loading fills it, and EndUpdate copies
 * each field into its Old counterpart there. Load and Clear bracket buffer changes in
 * BeginUpdate/EndUpdate. Save captures input, validates and asks before opening the transaction,
 * then runs PrepareForPost (Id, Version, reference) and the posting steps inside it, with the
 * registered posting parts run at Start, Plan and Write around DoPost. Refusals are labelled with
 * the document and the current line through context_, which TLineContext pushes and pops.
 */
#include "framework/BusinessObject.h"

#include "core/Exceptions.h"
#include "core/WaitCursor.h"
#include "core/db/DbError.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "util/StringRoutines.h"

#include <QDateTime>

namespace {

const QString kErrorInPrepareForPost = QStringLiteral("Error in PrepareForPost!");
const QString kErrorInDoPost = QStringLiteral("Error in DoPost!");

bool isEmptyValue(const QVariant& v) {
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// "on or before the limit"; a limit that is not set protects nothing.
bool onOrBefore(const QVariant& date, const QDateTime& limit) {
    return !date.isNull() && limit.isValid() && date.toDateTime() <= limit;
}

bool requireRight(const QString& item, int right, const char* message) {
    if (!dmApp->HasRight(item, right))
        throw Exception(QString::fromLatin1(message));
    return true;
}

} // namespace

// The first three characters of the class name are dropped to form the item name used for rights,
// Ids, numbering and protection dates; a class name "TBoX" gives "X".
TBusinessObject::TBusinessObject(const QString& className) : itemName_(className.mid(3)) {
    Table.AddField(QStringLiteral("Id"), FieldType::Integer);
    Table.AddField(QStringLiteral("Version"), FieldType::Integer);
    // Holds the version read at load (CopyOldFields fills it from Version); the update's
    // OLD_Version check and the next Version are based on it.
    Table.AddField(QStringLiteral("OldVersion"), FieldType::Integer);
    // Filled from Date_ by CopyOldFields, since "OldDate_".mid(3) is "Date_"; freeze and
    // protection checks look at this stored date as well as the new one.
    Table.AddField(QStringLiteral("OldDate_"), FieldType::DateTime);

    // StartAppend checks the add right itself and sets appending_, so its own append is not
    // checked twice; any other insert is checked here.
    Table.BeforeInsert = [this](DataSet&) {
        if (!appending_)
            CheckAddRight();
    };
    Table.AfterInsert = [this](DataSet&) { NotifyRefresh(); };
    // Rows appended while Loading() is true keep the version read from the database; only a record
    // started by hand gets Version 1.
    Table.OnNewRecord = [this](DataSet& t) {
        if (!Loading())
            t.FieldByName(QStringLiteral("Version")).setValueForce(1);
    };
}

TBusinessObject::~TBusinessObject() = default;

void TBusinessObject::OpenBuffers() {
    AssignBufferTables();
    OpenBufferTables();
}

void TBusinessObject::AssignBufferTables() { Table.SetName(dmApp->NewTempTableName()); }

void TBusinessObject::OpenBufferTables() {
    Table.Open();
    // The clone is given Table's name before it opens, so both cursors work on the same temp
    // table.
    CTable = Table.Clone();
    CTable->SetName(Table.Name());
    CTable->Open();
}

// Every data field whose name starts with "Old" takes the value of the field named by the rest of
// its name, when that field exists: OldVersion takes Version, OldDate_ takes Date_. Only the
// cursor's current row is changed.
void TBusinessObject::CopyOldFields(DataSet& cursor) {
    cursor.Edit();
    for (int i = 0; i < cursor.FieldCount(); ++i) {
        const Field old = cursor.FieldAt(i);
        if (old.def().kind != FieldKind::Data || !old.name().startsWith(QLatin1String("Old")))
            continue;
        if (const auto source = cursor.FindField(old.name().mid(3)))
            old.setValueForce(source->value());
    }
    cursor.Post();
}

void TBusinessObject::CopyOldValues() {
    // Only the first row is stamped; other rows of a multi-row buffer keep their Old values as
    // they were.
    CTable->First();
    if (!CTable->IsEmpty())
        CopyOldFields(*CTable);
}

bool TBusinessObject::CheckViewRight() { return requireRight(itemName_, 1, "View right required!"); }
bool TBusinessObject::CheckAddRight() { return requireRight(itemName_, 2, "Add right required!"); }
bool TBusinessObject::CheckUpdateRight() {
    return requireRight(itemName_, 3, "Update right required!");
}
bool TBusinessObject::CheckDeleteRight() {
    return requireRight(itemName_, 4, "Deletion right required!");
}
bool TBusinessObject::CheckUpdateProtectedRight() {
    return requireRight(itemName_, 6, "Update protected right required!");
}

void TBusinessObject::CaptureInput() {
    // The handler runs before editing is forced, so it sees the table in the state it was left in.
    if (OnBeforeSave)
        OnBeforeSave(*this);
    EnsureEditing();
}

void TBusinessObject::StampForSave() {
    EnsureEditing();
    if (isDated_) {
        const QDateTime now = dmApp->Now();
        // CreationDate is set only on insert, LastModifiedDate on every save; a dated record must
        // have both fields, or FieldByName fails.
        if (Table.State() == DataSetState::Insert)
            Table.FieldByName(QStringLiteral("CreationDate")).setValueForce(now);
        Table.FieldByName(QStringLiteral("LastModifiedDate")).setValueForce(now);
    }
}

int TBusinessObject::NewId() { return dmApp->GetNextId(itemName_); }

QString TBusinessObject::NextDocRef(const TDocNumbers::InUse& inUse) {
    return dmApp->GetNextDocRef(itemName_, inUse);
}

// The base versions of DoPost, DeleteRecord and LoadRecord refuse; a record that saves, deletes or
// loads must provide its own.
void TBusinessObject::DoPost() { throw Exception(Msg::NotImplemented); }

void TBusinessObject::PrepareDelete() { EnsureEditing(); }

void TBusinessObject::DeleteRecord() { throw Exception(Msg::NotImplemented); }

void TBusinessObject::LoadRecord(int) { throw Exception(Msg::NotImplemented); }

// Emptying CTable empties the rows Table shows too, as both open the same temp table.
void TBusinessObject::EmptyBuffers() { EmptyDataSet(*CTable); }

void TBusinessObject::CancelPending() {
    if (Table.Editing())
        Table.Cancel();
}

void TBusinessObject::RefreshBuffers() {
    // The name cache and kept rows are dropped so lookups after a refresh read the database again.
    names_.clear();
    keptRows_.clear();
    Table.Refresh();
}

void TBusinessObject::NotifyRefresh() {
    if (OnRefresh)
        OnRefresh(*this);
}

void TBusinessObject::AddNew() {
    // Unsaved changes are saved in their own transaction first; if that save throws, no new record
    // is started.
    if (IsModified())
        Save(true);
    StartAppend();
}

void TBusinessObject::StartAppend() {
    CheckAddRight();
    Clear();
    appending_ = true;
    try {
        Table.Append();
    } catch (...) {
        // Reset on both paths so a later insert not started here goes through the BeforeInsert
        // check again.
        appending_ = false;
        throw;
    }
    appending_ = false;
}

void TBusinessObject::Load(int id) {
    CheckViewRight();
    keptRows_.clear();
    BeginUpdate();
    try {
        EmptyBuffers();
        LoadRecord(id);
    } catch (...) {
        // Buffers are emptied again on failure so no half-loaded record is left showing; EndUpdate
        // still balances BeginUpdate.
        EmptyBuffers();
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// A save's transaction: rolled back when the scope is left without Commit,
// whatever left it. The rollback also runs the end-of-transaction events,
// which clear a reference number drawn for the save.
namespace {
class SaveTransaction {
public:
    SaveTransaction() { dmApp->StartTrans(); }
    ~SaveTransaction() {
        if (committed_)
            return;
        // Rollback errors are swallowed because the destructor may run while an exception unwinds;
        // a throw from it then would terminate the program.
        try {
            dmApp->RollbackTrans();
        } catch (...) {
        }
    }
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;
    void Commit() {
        dmApp->CommitTrans();
        // Set only after CommitTrans returns, so a commit that throws leaves the destructor to
        // roll back.
        committed_ = true;
    }

private:
    bool committed_ = false;
};
} // namespace

// Only a pointer is kept: the part must stay alive for every later save or delete of this object.
void TBusinessObject::AddPostingPart(TPostingPart& part) { parts_.push_back(&part); }

// The steps of a save inside its transaction once the record has its Id
// and its number: the parts plan, the record's own rows are written, the
// parts write.
void TBusinessObject::postSteps() {
    for (TPostingPart* part : parts_)
        part->Start();
    // BuildPosting runs after every part's Start and before any part's Plan.
    BuildPosting();
    for (TPostingPart* part : parts_)
        part->Plan();
    DoPost();
    for (TPostingPart* part : parts_)
        part->Write();
    dmApp->NoteChanged(itemName_);
}

void TBusinessObject::Save(bool inTransaction) {
    // Without a transaction of its own, only the posting steps run: no input capture, validation,
    // Id, version or reference. The caller must already have prepared the record and hold the
    // transaction.
    if (!inTransaction) {
        postSteps();
        return;
    }
    WaitCursor wait;
    // Labels left from an earlier failed save are dropped so they do not reach this save's
    // message.
    context_.clear();
    // What the document read while it was typed serves this save, not the next.
    struct Forget {
        QHash<QString, db::Row>& rows;
        ~Forget() { rows.clear(); }
    } forget{keptRows_};
    try {
        CaptureInput();
        ValidateForSave();
        // The question is asked before the transaction opens, so no transaction is held while it
        // waits.
        AskBeforeSave();
        SaveTransaction transaction;
        PrepareForPost();
        postSteps();
        transaction.Commit();
    } catch (Exception& e) {
        addContext(e);
        throw;
    } catch (const db::DbError& e) {
        // By the time this runs the transaction scope has ended and rolled back. databaseRefusal
        // either rethrows a lost connection unchanged or returns the Exception thrown here.
        throw databaseRefusal(e);
    }
}

void TBusinessObject::Delete(bool inTransaction) {
    const DataSetState state = Table.State();
    // Only a record that is browsed or edited can be deleted; in any other state the call does
    // nothing.
    if (state != DataSetState::Browse && state != DataSetState::Edit)
        return;
    // The same order as postSteps: parts start, the deletion is built, parts plan, the record's
    // rows go, parts write.
    const auto deleteSteps = [this] {
        for (TPostingPart* part : parts_)
            part->Start();
        BuildDeletion();
        for (TPostingPart* part : parts_)
            part->PlanDelete();
        DeleteRecord();
        for (TPostingPart* part : parts_)
            part->WriteDelete();
        dmApp->NoteChanged(itemName_);
    };
    if (!inTransaction) {
        deleteSteps();
        return;
    }
    WaitCursor wait;
    context_.clear();
    try {
        ValidateForDelete();
        SaveTransaction transaction;
        deleteSteps();
        transaction.Commit();
    } catch (Exception& e) {
        addContext(e);
        throw;
    } catch (const db::DbError& e) {
        throw databaseRefusal(e);
    }
}

// Falls back from the trimmed reference to "new " plus Caption while inserting, then to Caption, a
// blank and the Id; a saved record with a blank reference and Id 42 gives Caption followed by "
// 42".
QString TBusinessObject::DocumentLabel() {
    const auto ref = Table.FindField(refFieldName_);
    const QString text = ref ? trimBlanks(ref->asString()) : QString();
    if (!text.isEmpty())
        return text;
    if (Table.State() == DataSetState::Insert)
        return QStringLiteral("new ") + Caption();
    return Caption() + QStringLiteral(" ") + Table.FieldByName(QStringLiteral("Id")).asString();
}

// A document's refusals say which document, and where in it (the line,
// outermost first), they come from; silent aborts and the questions' signals
// stay as they are. Records that are no documents (a customer, an item) are
// named by the window that shows them.
void TBusinessObject::addContext(Exception& e) {
    // Records with no posting parts that are not dated are left unlabelled, as are silent aborts,
    // credit-limit signals and empty messages.
    if ((parts_.empty() && !isDated_) || IsSilent(e) || dynamic_cast<ECreditLimitExceeded*>(&e) ||
        e.message().isEmpty())
        return;
    QStringList where;
    const QString label = DocumentLabel();
    if (!e.message().contains(label)) // "Invoice No B-100 already exists!" names it
        where << label;
    where << context_;
    // context_ is used up here, so a later label for the same failure does not repeat the lines.
    context_.clear();
    if (!where.isEmpty())
        e.AddContext(where.join(QStringLiteral(", ")));
}

// The engine's own words, after the document's: a database error that no
// rule of the document foresaw (a constraint, a lost row). A lost connection
// stays what it is, for the callers that recover from it.
Exception TBusinessObject::databaseRefusal(const db::DbError& e) {
    // The bare throw rethrows the DbError being handled; this relies on databaseRefusal being
    // called only from inside a catch block.
    if (e.isConnectionLost())
        throw;
    Exception refusal(QStringLiteral("The data file refused the save: ") + e.message().trimmed());
    addContext(refusal);
    return refusal;
}

TLineContext::TLineContext(TBusinessObject& document, int lineNo, DataSet& line,
                           const QString& nameField)
    : document_(document), lineNo_(lineNo), line_(&line), nameField_(nameField),
      recNo_(line.RecNo()), uncaught_(std::uncaught_exceptions()) {
    document_.context_ << QStringLiteral("line %1").arg(lineNo);
    // depth_ is the list size with this line's entry last; the destructor pops back to just below
    // it.
    depth_ = document_.context_.size();
}

TLineContext::TLineContext(TBusinessObject& document, int lineNo, const QString& name)
    : document_(document), lineNo_(lineNo), uncaught_(std::uncaught_exceptions()) {
    document_.context_ << (name.trimmed().isEmpty()
                               ? QStringLiteral("line %1").arg(lineNo)
                               : QStringLiteral("line %1 (%2)").arg(lineNo).arg(name.trimmed()));
    depth_ = document_.context_.size();
}

// Left by an exception, the line stays named for the save's message, by its
// name when the line is still the current one and its name can be read.
TLineContext::~TLineContext() {
    // A shorter list means addContext has already used the entries up; there is nothing left to
    // pop.
    if (document_.context_.size() < depth_)
        return;
    // No new exception since construction means a normal exit: this entry and any deeper ones are
    // removed.
    if (std::uncaught_exceptions() == uncaught_) {
        document_.context_.resize(depth_ - 1);
        return;
    }
    if (!line_)
        return;
    try {
        // Once the cursor has moved, the name read now would belong to another line, so the plain
        // "line N" stays.
        if (line_->RecNo() != recNo_)
            return;
        const QString name = line_->FieldByName(nameField_).asString().trimmed();
        if (!name.isEmpty())
            document_.context_[depth_ - 1] = QStringLiteral("line %1 (%2)").arg(lineNo_).arg(name);
    } catch (...) {
    }
}

void TBusinessObject::Clear() {
    keptRows_.clear();
    BeginUpdate();
    try {
        EmptyBuffers();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBusinessObject::Reload() {
    // Exactly one row means a loaded record to read again by its Id; an empty buffer, or one with
    // several rows, is cleared instead.
    if (Table.RecordCount() == 1) {
        Table.First();
        Load(Table.FieldByName(QStringLiteral("Id")).asInteger());
    } else {
        Clear();
    }
}

void TBusinessObject::ValidateForSave() {
    if (Table.State() != DataSetState::Insert)
        CheckUpdateRight();
    if (isDated_) {
        dmApp->RefreshProtectIfChanged(); // another workstation may have frozen meanwhile
        const QVariant oldDate = Table.FieldByName(QStringLiteral("OldDate_")).value();
        const QVariant date = Table.FieldByName(QStringLiteral("Date_")).value();
        const QDateTime freeze = dmApp->GetFreezeDate();
        // Both the stored date and the new one are checked, so moving a document into or out of
        // the frozen period is refused.
        if (onOrBefore(oldDate, freeze) || onOrBefore(date, freeze))
            throw Exception(QStringLiteral("Cannot update data that are before the freeze date!"));
        // SkipProtection drops only the protection check; the freeze date above still applies. An
        // invalid date protects nothing, since onOrBefore is then false.
        const QDateTime protection =
            SkipProtection ? QDateTime() : dmApp->GetProtectionDate(itemName_);
        if (onOrBefore(oldDate, protection) || onOrBefore(date, protection))
            CheckUpdateProtectedRight();
    }
    CheckRequiredFields();
    ValidateRules();
}

void TBusinessObject::PrepareForPost() {
    StampForSave();
    const Field id = Table.FieldByName(QStringLiteral("Id"));
    const Field version = Table.FieldByName(QStringLiteral("Version"));
    switch (Table.State()) {
    case DataSetState::Edit:
        // The new version is one past the version read, not the one in the row: loaded at 4, it is
        // saved as 5, and the update requires OLD_Version 4.
        version.setValueForce(Table.FieldByName(QStringLiteral("OldVersion")).asInteger() + 1);
        break;
    case DataSetState::Insert:
        id.setValueForce(NewId());
        version.setValueForce(1);
        break;
    default:
        throw Exception(kErrorInPrepareForPost);
    }
    // A reference is handled when it is numbered automatically or when a typed one must be unique;
    // Id is already set, so RefExists can leave out this record.
    if (autoRef_ || typedRefUnique_)
        assignRef();
}

// References are unique per kind of document. A typed or imported one that
// exists is refused. A blank one gets the kind's next number here, before
// anything is written, so every row that carries it (the document's, its
// ledger transaction's, its stock movement's, its tax records') is inserted
// with it; a number in use (the counter was set back) is passed over for
// the next free one. The number is reserved without holding the kind's
// counter row through the save: the commit confirms it and a rollback gives
// it back (see TDocNumbers).
void TBusinessObject::assignRef() {
    const Field ref = Table.FieldByName(refFieldName_);
    if (!trimBlanks(ref.asString()).isEmpty()) {
        if (RefExists(ref.asString()))
            throw Exception(duplicateRefMessage(trimBlanks(ref.asString())));
        return;
    }
    if (!autoRef_)
        return;
    // After 100000 numbers found in use, the draw gives up with a duplicate message instead of
    // going on.
    constexpr int kMaxSkipped = 100000;
    int skipped = 0;
    // The callback returns true for a candidate that must be passed over and false for a free one.
    const QString drawn = NextDocRef([&](const QString& candidate) {
        if (!RefExists(candidate))
            return false;
        if (++skipped > kMaxSkipped)
            throw Exception(duplicateRefMessage(candidate));
        return true;
    });
    ref.setValueForce(drawn);
    // Registered once the number is set: on rollback the reference is blanked again, so a retried
    // save draws a fresh number.
    dmApp->AddEndTransactionEvent(std::make_unique<TClearRefEvent>(*this));
}

// The owned record gets this document's reference (when this record has a reference field) and Id
// as its source. When the owned record is new, its Id, assigned by its PrepareForPost, is written
// back into idField.
void TBusinessObject::PrepareOwnedRecord(TBusinessObject& record, const QString& idField) {
    DataSet& t = record.Table;
    if (const auto ref = Table.FindField(refFieldName_))
        t.FieldByName(QStringLiteral("SourceRef")).setValue(ref->value());
    t.FieldByName(QStringLiteral("SourceId"))
        .setValue(Table.FieldByName(QStringLiteral("Id")).value());
    const bool isNew = t.State() == DataSetState::Insert;
    record.PrepareForPost();
    if (isNew)
        Table.FieldByName(idField).setValueForce(t.FieldByName(QStringLiteral("Id")).value());
}

// A reference within a scope is another party's own number (a vendor's bill
// number): it is compared as account names are, case and blanks ignored.
bool TBusinessObject::RefExists(const QString& ref) {
    const QString scope = RefScopeField();
    // "Id <> :Id" leaves out the record being saved, so saving a record under its own reference is
    // not a duplicate.
    db::Statement& probe = Sql.get(
        scope.isEmpty() ? QStringLiteral("select first 1 1 from %1 where %2 = :Ref and Id <> :Id")
                              .arg(RefTableName(), refFieldName_)
                        : QStringLiteral("select first 1 1 from %1 where %3 = :Scope and "
                                         "upper(trim(%2)) = upper(:Ref) and Id <> :Id")
                              .arg(RefTableName(), refFieldName_, scope));
    // Without a scope, the reference is compared exactly as given, blanks and case included.
    probe.setParam(u"Ref", scope.isEmpty() ? ref : trimBlanks(ref));
    if (!scope.isEmpty())
        probe.setParam(u"Scope", Table.FieldByName(scope).value());
    probe.setParam(u"Id", Table.FieldByName(QStringLiteral("Id")).asInteger());
    return probe.selectOne(dmApp->Tr());
}

QString TBusinessObject::duplicateRefMessage(const QString& ref) {
    return QStringLiteral("%1 %2 already exists!")
        .arg(Table.FieldByName(refFieldName_).label(), ref);
}

void TBusinessObject::ValidateForDelete() {
    CheckDeleteRight();
    // Only the stored date is checked; there is no new date for a deletion.
    if (isDated_) {
        dmApp->RefreshProtectIfChanged();
        const QVariant oldDate = Table.FieldByName(QStringLiteral("OldDate_")).value();
        if (onOrBefore(oldDate, dmApp->GetFreezeDate()))
            throw Exception(QStringLiteral("Cannot delete data that are before data freeze date!"));
        const QDateTime protection =
            SkipProtection ? QDateTime() : dmApp->GetProtectionDate(itemName_);
        if (onOrBefore(oldDate, protection))
            CheckUpdateProtectedRight();
    }
    PrepareDelete();
    BeforeDeleteRecord();
}

void TBusinessObject::CheckRequiredFields() { CheckRequiredFieldsOf(Table); }

void TBusinessObject::CheckRequiredFieldsOf(DataSet& row) {
    for (int i = 0; i < row.FieldCount(); ++i) {
        const Field f = row.FieldAt(i);
        // A null value or an empty string fails; a zero or a string of blanks passes.
        if (f.def().required && isEmptyValue(f.value()))
            throw Exception(f.label() + QStringLiteral(" field is required!"));
    }
}

void TBusinessObject::EnsureEditing() {
    if (!Table.Editing())
        Table.Edit();
}

bool TBusinessObject::IsModified() {
    // UpdateRecord runs first, so Modified reflects the latest input into the row.
    if (Table.Editing())
        Table.UpdateRecord();
    return modified_ || (Table.Editing() && Table.Modified());
}

bool TBusinessObject::HasUnsavedChanges() {
    try {
        return IsModified();
    } catch (const std::exception&) {
        return true;
    }
}

bool TBusinessObject::IsEmpty() { return Table.IsEmpty(); }

void TBusinessObject::DisableControls() { Table.DisableControls(); }

void TBusinessObject::EnableControls() { Table.EnableControls(); }

void TBusinessObject::BeginUpdate() {
    // Only the outermost BeginUpdate sets the wait cursor, raises loadingCount_, disables controls
    // and cancels a pending edit; nested calls only count.
    if (updateCount_ == 0) {
        loadWait_ = std::make_unique<WaitCursor>();
        ++loadingCount_;
        DisableControls();
        CancelPending();
    }
    ++updateCount_;
}

void TBusinessObject::EndUpdate() {
    if (--updateCount_ > 0)
        return;
    // Setting 0 keeps an extra EndUpdate from driving the count negative.
    updateCount_ = 0;
    // Its destructor runs whether the steps below finish or throw, so loadingCount_ and the wait
    // cursor are restored either way.
    struct Finish {
        TBusinessObject& bo;
        ~Finish() {
            --bo.loadingCount_;
            bo.loadWait_.reset();
        }
    } finish{*this};
    CTable->Refresh();
    CTable->First();
    if (!CTable->IsEmpty())
        CopyOldValues();
    RefreshBuffers();
    // After the Old fields are copied, the buffer counts as unchanged, so IsModified is false
    // until the next edit.
    modified_ = false;
    EnableControls();
    NotifyRefresh();
}

void TBusinessObject::ReadOnce(const QString& table, const QStringList& columns) {
    // Tables are keyed in upper case; a column already registered under any case is not added
    // twice.
    QStringList& known = readOnce_[table.toUpper()];
    for (const QString& c : columns)
        if (!known.contains(c, Qt::CaseInsensitive))
            known << c;
    // Kept rows and coverage answers depend on the registered columns, so both are dropped when
    // these change.
    keptRows_.clear();
    covered_.clear();
}

const db::Row* TBusinessObject::KeptRow(const QString& table, const QVariant& id) const {
    // A null Id is never kept, so it finds nothing.
    if (id.isNull())
        return nullptr;
    const auto kept = keptRows_.constFind(table.toUpper() + u':' + id.toString());
    return kept == keptRows_.constEnd() ? nullptr : &*kept;
}

db::Row TBusinessObject::LookupRow(const QString& table, const QString& columns,
                                   const QVariant& id) {
    const QString upper = table.toUpper();
    // After ReadOnce("Item", {"Name","Price"}), LookupRow("item", "Name", 7) reads "select Name,
    // Price from item where Id = :Id" once and keeps the row under "ITEM:7"; later lookups of
    // either column for Id 7 use it.
    if (const auto once = readOnce_.constFind(upper);
        once != readOnce_.constEnd() && !id.isNull()) {
        const QString spelling = upper + u'|' + columns;
        auto covered = covered_.constFind(spelling);
        // Whether a columns string is fully covered is worked out once per table and spelling and
        // remembered in covered_.
        if (covered == covered_.constEnd())
            covered = covered_.insert(spelling, [&] {
                for (const QString& c : columns.split(u','))
                    if (!once->contains(c.trimmed(), Qt::CaseInsensitive))
                        return false;
                return true;
            }());
        if (*covered) {
            const QString key = upper + u':' + id.toString();
            if (const auto kept = keptRows_.constFind(key); kept != keptRows_.constEnd())
                return *kept;
            db::Statement& q = Sql.get(QStringLiteral("select %1 from %2 where Id = :Id")
                                           .arg(once->join(QStringLiteral(", ")), table));
            q.setParam(u"Id", id);
            const db::Row row = q.selectOne(dmApp->Tr()) ? db::Row(q) : db::Row();
            // An Id with no row is not kept: it may be one being added.
            if (!row.isEmpty())
                keptRows_.insert(key, row);
            return row;
        }
    }
    // Tables not registered, null Ids and columns not all registered are read each time, with only
    // the columns asked for.
    db::Statement& q =
        Sql.get(QStringLiteral("select %1 from %2 where Id = :Id").arg(columns, table));
    q.setParam(u"Id", id);
    return q.selectOne(dmApp->Tr()) ? db::Row(q) : db::Row();
}

int TBusinessObject::LookupInt(const QString& table, const QString& column, const QVariant& id) {
    const db::Row row = LookupRow(table, column, id);
    // A missing row is an error here, not a default value.
    if (row.isEmpty())
        throw NotFound(table, id.toString());
    return row.value(column).toInt();
}

QString TBusinessObject::NameOf(const QString& table, const QVariant& id) {
    if (id.isNull())
        return {};
    // The key uses the table name as given, so two spellings of one table are cached apart; an
    // empty name is cached too.
    const QString key = table + u':' + id.toString();
    const auto cached = names_.constFind(key);
    if (cached != names_.constEnd())
        return *cached;
    const QString name = LookupRow(table, QStringLiteral("Name"), id).value(u"Name").toString();
    names_.insert(key, name);
    return name;
}

QVariant TBusinessObject::NameValue(const QString& table, const QVariant& id) {
    const QString name = NameOf(table, id);
    // An empty name becomes a null value rather than an empty string.
    return name.isEmpty() ? QVariant() : QVariant(name);
}

void TBusinessObject::LoadWith(db::Statement& load, int id) {
    load.close();
    load.setParam(u"Id", id);
    load.open(dmApp->Tr());
    // No row raises NotFound and a second row raises ERecordNotFound; the statement is closed in
    // every case.
    if (!load.fetch()) {
        load.close();
        throw NotFound(RefTableName(), QString::number(id));
    }
    // The row goes to CTable, which shares its rows with Table; EndUpdate then copies its Old
    // fields.
    AppendFromQuery(*CTable, load);
    const bool more = load.fetch();
    load.close();
    if (more)
        throw ERecordNotFound();
}

void TBusinessObject::PostWith(db::Statement& insert, db::Statement& update) {
    try {
        postWith(insert, update);
    } catch (const db::DbError& e) {
        // Another workstation stored the same reference since we looked.
        if (e.isDuplicateKey() &&
            e.message().contains(QStringLiteral("%1_%2").arg(RefTableName(), refFieldName_),
                                 Qt::CaseInsensitive))
            throw Exception(
                duplicateRefMessage(trimBlanks(Table.FieldByName(refFieldName_).asString())));
        throw;
    }
}

void TBusinessObject::postWith(db::Statement& insert, db::Statement& update) {
    switch (Table.State()) {
    case DataSetState::Edit:
        AssignUpdateParams(update, Table);
        update.setParam(u"OLD_Id", Table.FieldByName(QStringLiteral("Id")).value());
        update.setParam(u"OLD_Version", Table.FieldByName(QStringLiteral("OldVersion")).value());
        // Exactly one row must match the Id and the version read; none means the row was changed
        // or deleted after it was loaded.
        if (update.execute(dmApp->Tr()) != 1)
            throw Exception(Msg::ChangedByAnother);
        break;
    case DataSetState::Insert:
        ExecWithFieldParams(insert, Table); // an insert adds its row or fails
        break;
    default:
        throw Exception(kErrorInDoPost);
    }
}

void TBusinessObject::DeleteWith(db::Statement& remove) {
    remove.setParam(u"OLD_Id", Table.FieldByName(QStringLiteral("Id")).value());
    remove.setParam(u"OLD_Version", Table.FieldByName(QStringLiteral("OldVersion")).value());
    if (remove.execute(dmApp->Tr()) != 1)
        throw Exception(Msg::CannotDelete);
}

void TClearRefEvent::EndTransaction(bool rolledBack) {
    // The reference is blanked only after a rollback, and only while the record is still being
    // edited.
    if (!rolledBack)
        return;
    DataSet& t = object_.Table;
    if (t.Editing())
        t.FieldByName(object_.refFieldName_).setValueForce(QVariant());
}
