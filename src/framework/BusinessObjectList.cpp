/*
 * Keeps a read-only browse list (Query) of rows beside one business object that holds the current
 * row for editing. Connect hooks the scroll events, reads the rows, acquires the object from the
 * repository and loads the current row. Leaving a row with changes asks to save them, and a
 * single-shot timer loads the row where scrolling stops. After a save or delete the list either
 * patches that one row in place (RelocateRow, DropRow) when its query is simple enough, or reads
 * everything again and locates by Id. LocatingCount, raised around the list's own cursor moves,
 * keeps the scroll hooks quiet; queriedAtCommit_ records the commit count the rows reflect.
 */
#include "framework/BusinessObjectList.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "framework/Repository.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kId = QStringLiteral("Id");
const QString kSaveQuestion = QStringLiteral("Do you want to save the changes you made?");

// BigInt and Float both become Float, and the three date and time kinds all become DateTime.
FieldType fieldTypeOf(db::Statement::ColumnKind kind) {
    using K = db::Statement::ColumnKind;
    switch (kind) {
    case K::Text:
        return FieldType::String;
    case K::SmallInt:
        return FieldType::SmallInt;
    case K::Integer:
        return FieldType::Integer;
    case K::BigInt:
    case K::Float:
        return FieldType::Float;
    case K::Money:
        return FieldType::Currency;
    case K::DateTime:
    case K::Date:
    case K::Time:
        return FieldType::DateTime;
    case K::Boolean:
        return FieldType::Boolean;
    case K::Memo:
        return FieldType::Memo;
    case K::Binary:
        return FieldType::Blob;
    }
    // Reached only for a kind outside the listed enumerators; such a column is treated as text.
    return FieldType::String;
}

// Raises a counter for the lifetime of a scope.
struct Raise {
    explicit Raise(int& n) : n_(n) { ++n_; }
    ~Raise() { --n_; }
    int& n_;
};

// Stops the bound controls for the lifetime of a scope.
struct ControlsOff {
    explicit ControlsOff(DataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsOff() { ds_.EnableControls(); }
    DataSet& ds_;
};

} // namespace

// itemName_ drops the first four characters of the class name ("TbolTerms" gives "Terms"), and the
// object is acquired under that name.
TBusinessObjectList::TBusinessObjectList(const QString& className, QString selectSql,
                                         QString orderBy)
    : selectSql_(std::move(selectSql)), orderBy_(std::move(orderBy)), className_(className),
      itemName_(className.mid(4)) {
    Query.SetName(className);
    // Each scroll restarts the timer, so quick scrolling loads only the row the cursor rests on
    // 500 ms later.
    Timer.setInterval(500);
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, [this] { TimerTimer(); });
}

// The timer is stopped so no load fires into a dying list; the release's exceptions are swallowed
// because a destructor must not throw.
TBusinessObjectList::~TBusinessObjectList() {
    Timer.stop();
    if (BusinessObject && BusinessObject->Repository) {
        try {
            BusinessObject->Repository->Release(BusinessObject);
        } catch (...) {
        }
    }
}

// The rows are read while Connected is still false, so that LocateAndLoad's LoadCurrent returns at
// once; the row is loaded only after the object exists.
void TBusinessObjectList::Connect() {
    // Creation: the scroll hooks (and a filter), then the rows.
    Initialize();
    LocateAndLoad({kId}, {QVariant()});
    BusinessObject = dmContext->BusinessObjects.AcquireAs<TBusinessObject>(itemName_);
    Connected = true;
    LoadCurrent();
}

void TBusinessObjectList::Initialize() {
    HookScrollEvents(true);
}

void TBusinessObjectList::HookScrollEvents(bool on) {
    if (on) {
        Query.BeforeScroll = [this](DataSet&) { QueryBeforeScroll(); };
        Query.AfterScroll = [this](DataSet&) { QueryAfterScroll(); };
    } else {
        Query.BeforeScroll = nullptr;
        Query.AfterScroll = nullptr;
    }
}

// Yes saves, and *saved turns true only if SaveCurrent returns; No reverts only when revertOnNo is
// set; Cancel or any other answer returns false.
bool TBusinessObjectList::askToSave(bool revertOnNo, bool* saved) {
    if (saved)
        *saved = false;
    switch (userPrompt().ask(kSaveQuestion, UserPrompt::YesNoCancel)) {
    case UserPrompt::Yes:
        SaveCurrent();
        if (saved)
            *saved = true;
        return true;
    case UserPrompt::No:
        if (revertOnNo)
            RevertCurrent();
        return true;
    default:
        return false;
    }
}

// Skipped before Connect and during the list's own moves; while a timed load is still pending, no
// question is asked.
void TBusinessObjectList::QueryBeforeScroll() {
    if (!Connected || LocatingCount > 0)
        return;
    ResyncAfterScroll = false;
    if (BusinessObject->IsModified() && !Timer.isActive()) {
        // EAbort cancels the scroll, so the list and the object stay on the edited row.
        if (!askToSave(false))
            throw EAbort(); // the cursor stays where it was
        ResyncAfterScroll = true;
    }
}

// After a save or revert the list is read again and placed on the row the cursor just moved to, so
// it shows the stored values.
void TBusinessObjectList::QueryAfterScroll() {
    if (LocatingCount > 0)
        return;
    if (ResyncAfterScroll) {
        ResyncAfterScroll = false;
        if (Query.IsEmpty())
            Requery();
        else
            RequeryAndLocate({kId}, {CurrentId()});
    }
    Timer.start();
}

void TBusinessObjectList::TimerTimer() {
    Timer.stop();
    LoadCurrent();
}

void TBusinessObjectList::SaveCurrent() {
    BusinessObject->Save(true);
}

void TBusinessObjectList::DeleteCurrent() {
    BusinessObject->Delete(true);
}

QVariant TBusinessObjectList::CurrentId() {
    if (Query.IsEmpty())
        return {};
    return Query.FieldByName(kId).value();
}

// The load runs under LocatingCount so cursor events it causes do not ask or restart the timer.
void TBusinessObjectList::LoadCurrent() {
    if (!Connected)
        return;
    if (Query.IsEmpty()) {
        BusinessObject->Clear();
        return;
    }
    const QVariant id = CurrentId();
    {
        Raise locating(LocatingCount);
        BusinessObject->Load(id.toInt());
    }
    // The list showed an older version of the row: bring it up to date.
    const auto rowVersion = Query.FindField(QStringLiteral("Version"));
    // A Version that differs from the one just loaded means the list row is stale: it is patched
    // in place, or the whole list is read again when that is not possible.
    if (rowVersion &&
        rowVersion->value() !=
            BusinessObject->Table.FieldByName(QStringLiteral("Version")).value() &&
        !RelocateRow(id))
        RequeryAndLocate({kId}, {id});
}

void TBusinessObjectList::ClearCurrent() {
    BusinessObject->Clear();
}

// With orderBy_ "Name", the result is selectSql_ followed by "\nOrder By Name"; a blank order adds
// nothing.
QString TBusinessObjectList::PlainSql() const {
    QString sql = selectSql_;
    if (!orderBy_.trimmed().isEmpty())
        sql += QStringLiteral("\nOrder By ") + orderBy_.trimmed();
    return sql;
}

void TBusinessObjectList::Requery() {
    OpenQuery(PlainSql());
}

void TBusinessObjectList::OpenQuery(const QString& sql, const QVariantMap& params) {
    Raise locating(LocatingCount);
    ControlsOff off(Query);
    db::Statement s(dmApp->Db(), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.open(dmApp->Tr());
    // Fields are made from the first query's columns only, all read-only; later queries reuse
    // them, so they must return the same columns in the same order.
    if (!fieldsMade_) {
        Query.Close();
        for (int i = 0; i < s.columnCount(); ++i)
            Query.AddField(FieldDef(s.columnName(i), fieldTypeOf(s.columnKind(i)), s.columnChars(i))
                               .setReadOnly());
        fieldsMade_ = true;
    }
    if (!Query.Active())
        Query.Open();
    // Rows are rebuilt from scratch on every query, then the cursor goes to the first row and the
    // commit count is recorded.
    Query.EmptyDataSet();
    while (s.fetch()) {
        Query.Append();
        setRowValues(s);
        Query.Post();
    }
    s.close();
    Query.First();
    queriedAtCommit_ = dmApp->CommitCount();
}

// Runs only when a commit newer than the list's read is announced; with an edit or unsaved input
// in progress only the list is read again, otherwise the object is reloaded too.
void TBusinessObjectList::RefreshAfterCommit(int commit) {
    if (!Connected || queriedAtCommit_ >= commit)
        return;
    const QVariant id = CurrentId();
    const DataSet& t = BusinessObject->Table;
    if (t.Editing() || BusinessObject->HasUnsavedChanges())
        RequeryAndLocate({kId}, {id});
    else
        LocateAndLoad({kId}, {id});
}

// Values go by position up to the smaller column count; setValueForce writes into the read-only
// fields.
void TBusinessObjectList::setRowValues(db::Statement& s) {
    const int n = std::min(Query.FieldCount(), s.columnCount());
    for (int i = 0; i < n; ++i)
        Query.FieldAt(i).setValueForce(s.value(i));
}

// "a.Name Desc, 2" gives Name's field, descending, then field 1 (place 2 minus 1), ascending; any
// part that is not a plain column or place, such as an expression, yields nullopt, and an empty
// order yields no keys.
std::optional<std::vector<TBusinessObjectList::SortKey>> TBusinessObjectList::sortKeys() const {
    // "Name", "Date_, Id", "a.Name Desc", "2": plain columns, by name or place.
    static const QRegularExpression item(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?([A-Za-z_][A-Za-z0-9_$]*|[0-9]+)"
                       "(?:\\s+(asc|ascending|desc|descending))?$"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<SortKey> keys;
    const QString order = orderBy_.simplified();
    if (order.isEmpty())
        return keys;
    for (const QString& part : order.split(u',')) {
        const auto m = item.match(part.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        bool isNumber = false;
        const int place = m.captured(1).toInt(&isNumber);
        const int field = isNumber ? place - 1 : Query.FieldIndex(m.captured(1));
        if (field < 0 || field >= Query.FieldCount())
            return std::nullopt;
        // Both "desc" and "descending" start with d; an absent direction captures empty and means
        // ascending.
        keys.push_back({field, m.captured(2).startsWith(u'd', Qt::CaseInsensitive)});
    }
    return keys;
}

// The select list may hold no parentheses, the lookahead stops "where" from being read as an
// alias, and distinct, join, group, union or having rule the patch out.
bool TBusinessObjectList::canRelocate() const {
    // One table, read as it is: a row read by its Id alone is the row the
    // whole query would give.
    static const QRegularExpression oneTable(
        QStringLiteral("^select\\s+[^()]*?\\s+from\\s+[A-Za-z_][A-Za-z0-9_$]*"
                       "(\\s+(?!where\\b)[A-Za-z_][A-Za-z0-9_$]*)?(\\s+where\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression grouped(
        QStringLiteral("\\b(distinct|join|group|union|having)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString sql = selectSql_.simplified();
    return RowsStandAlone && fieldsMade_ && Query.Active() && Query.FieldIndex(kId) >= 0 &&
           oneTable.match(sql).hasMatch() && !grouped.match(sql).hasMatch();
}

// Reads only the saved row, under the list's own where plus an Id test, removes the row's old
// place and inserts it where the order puts it.
bool TBusinessObjectList::RelocateRow(const QVariant& id) {
    if (id.isNull() || !canRelocate())
        return false;
    const auto keys = sortKeys();
    const auto where = RowsWhere();
    if (!keys || !where)
        return false;
    // With where lines ["(Active = 1)"] the statement gets "(Active = 1) AND" then "( Id =
    // :ListRowId)".
    QStringList lines = where->lines;
    if (!lines.isEmpty())
        lines.last() += QStringLiteral(" AND");
    lines << QStringLiteral("( Id = :ListRowId)");
    QVariantMap params = where->params;
    params.insert(QStringLiteral("ListRowId"), id);

    Raise locating(LocatingCount);
    ControlsOff off(Query);
    db::Statement s(dmApp->Db(), AddWhereLines(selectSql_, lines));
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.open(dmApp->Tr());
    const bool selected = s.fetch();
    // The saved row's sort keys, as the list's fields hold them.
    std::vector<QVariant> saved;
    // The keys are converted by the list's field definitions so that they compare like the values
    // already in the list.
    for (const SortKey& k : *keys)
        if (selected)
            saved.push_back(k.field < s.columnCount()
                                ? Query.FieldAt(k.field).def().convert(s.value(k.field))
                                : QVariant());
    if (Query.Locate({kId}, {id}))
        Query.Delete();
    // The row no longer passes the filter: it is only removed, which still counts as handled.
    if (!selected) {
        s.close();
        queriedAtCommit_ = dmApp->CommitCount();
        return true;
    }
    // The first row that sorts after the saved one; equal keys go by Id.
    const int idField = Query.FieldIndex(kId);
    auto sortsAfter = [&](int recNo) {
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const SortKey& k = (*keys)[i];
            const int c = DataSet::CompareValues(Query.ValueAt(recNo, k.field), saved[i]);
            if (c != 0)
                return k.descending ? c < 0 : c > 0;
        }
        // Equal keys fall back to ascending Id, so a row sorts after when its Id is greater.
        return DataSet::CompareValues(Query.ValueAt(recNo, idField), id) > 0;
    };
    // A binary search over record numbers 1 to RecordCount finds the first row that sorts after
    // the saved one, assuming the rows are in query order. Rows keyed 1, 3, 5 and a saved key of
    // 4: mid 2 (3) is not after, low becomes 3; mid 3 (5) is after, high becomes 3; the row is
    // inserted before record 3.
    int low = 1, high = Query.RecordCount() + 1;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (sortsAfter(mid))
            high = mid;
        else
            low = mid + 1;
    }
    if (low <= Query.RecordCount()) {
        Query.MoveTo(low);
        Query.Insert();
    } else {
        Query.Append();
    }
    setRowValues(s);
    Query.Post();
    s.close();
    // The list shows its own save: the refresh that commit announces has
    // nothing left to do.
    queriedAtCommit_ = dmApp->CommitCount();
    return true;
}

// Same conditions as RelocateRow; the deleted row is removed from the list without reading
// anything.
bool TBusinessObjectList::DropRow(const QVariant& id) {
    if (id.isNull() || !canRelocate())
        return false;
    Raise locating(LocatingCount);
    ControlsOff off(Query);
    if (Query.Locate({kId}, {id}))
        Query.Delete();
    queriedAtCommit_ = dmApp->CommitCount();
    return true;
}

bool TBusinessObjectList::RequeryAndLocate(const QStringList& fields, const QVariantList& values,
                                           LocateOptions options) {
    WaitCursor wait;
    Raise locating(LocatingCount);
    ControlsOff off(Query);
    Requery();
    return Query.Locate(fields, values, options);
}

bool TBusinessObjectList::Locate(const QStringList& fields, const QVariantList& values,
                                 LocateOptions options) {
    return Query.Locate(fields, values, options);
}

// The object is loaded from wherever the cursor ends, whether or not the values were found.
bool TBusinessObjectList::LocateAndLoad(const QStringList& fields, const QVariantList& values,
                                        LocateOptions options) {
    WaitCursor wait;
    const bool found = RequeryAndLocate(fields, values, options);
    LoadCurrent();
    return found;
}

// After Yes the saved record, possibly new and not yet listed, is placed in the list before the
// append starts; Cancel leaves everything as it was.
void TBusinessObjectList::NewCurrent() {
    if (IsModified()) {
        switch (userPrompt().ask(kSaveQuestion, UserPrompt::YesNoCancel)) {
        case UserPrompt::Yes: {
            SaveCurrent();
            const QVariant id = BusinessObject->Table.FieldByName(kId).value();
            if (!RelocateRow(id))
                RequeryAndLocate({kId}, {id});
            break;
        }
        case UserPrompt::No:
            RevertCurrent();
            break;
        default:
            return;
        }
    }
    BusinessObject->StartAppend();
}

void TBusinessObjectList::EditCurrent() {
    BusinessObject->EnsureEditing();
}

void TBusinessObjectList::SaveAndLocate() {
    const bool saving = IsModified();
    if (saving)
        SaveCurrent();
    // Read after the save, so a new record's Id is already set.
    const QVariant id = BusinessObject->Table.FieldByName(kId).value();
    if (saving) {
        WaitCursor wait;
        if (RelocateRow(id)) {
            LoadCurrent();
            return;
        }
    }
    LocateAndLoad({kId}, {id});
}

// When DropRow handled the delete, the cursor stays where the list's Delete left it.
void TBusinessObjectList::moveAfterDelete(const QVariant& deletedId) {
    if (DropRow(deletedId)) {
        if (Query.IsEmpty())
            ClearCurrent();
        else
            LoadCurrent();
        return;
    }
    QVariant next;
    {
        Raise locating(LocatingCount);
        ControlsOff off(Query);
        const int at = Query.RecNo();
        const int count = Query.RecordCount();
        // The deleted row is still in the list here: with 5 rows and the cursor on 5 the next
        // choice is row 4, otherwise the following row; a single row leaves none, and Id 0 is
        // located.
        if (count > 1) {
            Query.MoveTo(at < count ? at + 1 : at - 1);
            next = CurrentId();
        }
        RequeryAndLocate({kId}, {next.isNull() ? QVariant(0) : next});
    }
    if (Query.IsEmpty())
        ClearCurrent();
    else
        LoadCurrent();
}

void TBusinessObjectList::DeleteWithConfirm() {
    if (userPrompt().ask(QStringLiteral("Delete record?"), UserPrompt::OkCancel) != UserPrompt::Ok)
        return;
    // Browse with an empty object has nothing to delete; Browse with a record goes on as Edit.
    switch (BusinessObject->Table.State()) {
    case DataSetState::Browse:
        if (BusinessObject->IsEmpty())
            return;
        [[fallthrough]];
    case DataSetState::Edit: {
        // The Id is taken before the delete, so moveAfterDelete knows which row went.
        const QVariant id = BusinessObject->Table.FieldByName(kId).value();
        DeleteCurrent();
        moveAfterDelete(id);
        break;
    }
    case DataSetState::Insert:
        // Nothing was stored for a new record, so reloading the list's row discards it.
        LoadCurrent(); // drops the new record
        break;
    default:
        break;
    }
}

void TBusinessObjectList::RevertCurrent() {
    if (!Connected)
        return;
    try {
        const DataSetState state = BusinessObject->Table.State();
        // Reloads only when there is something to discard; a vanished row raises ERecordNotFound
        // for the caller, except for a new record, which never had one.
        if (Query.IsEmpty()) {
            ClearCurrent();
        } else if (state == DataSetState::Insert || BusinessObject->HasUnsavedChanges()) {
            if (!LocateAndLoad({kId}, {CurrentId()}) && state != DataSetState::Insert)
                throw ERecordNotFound();
        }
    } catch (const ERecordNotFound&) {
        throw;
    } catch (const Exception& e) {
        // Other failures are shown unless marked silent, and are not passed on.
        if (!IsSilent(e))
            userPrompt().error(e.message());
    }
}

bool TBusinessObjectList::RefreshCurrent() {
    QVariant id = CurrentId();
    if (Connected && IsModified()) {
        bool saved = false;
        if (!askToSave(true, &saved))
            return false;
        // After a save the object's Id is used, which may be a new record's rather than the list's
        // row.
        if (saved)
            id = BusinessObject->Table.FieldByName(kId).value();
    }
    return LocateAndLoad({kId}, {id});
}

bool TBusinessObjectList::IsModified() {
    return Connected && BusinessObject->IsModified();
}

// The filter definitions of the class are read, and a filter named "Default" is applied when it
// exists; FilterChanged makes the first Requery build its where.
void TbolWithFilter::Initialize() {
    TBusinessObjectList::Initialize();
    WhereDef = std::make_unique<TWhereDef>();
    WhereDef->Fill(ClassName());
    FilterChanged = true;
    if (WhereDef->RowCount() > 0 && WhereDef->FilterExists(QStringLiteral("Default"))) {
        try {
            WhereDef->LoadFromFile(QStringLiteral("Default"));
        } catch (const std::exception&) {
            // A default filter that cannot be read is simply not used.
        }
    }
}

void TbolWithFilter::Requery() {
    // The where lines and parameters are rebuilt only after a filter change, then kept for later
    // queries.
    if (FilterChanged) {
        where_ = WhereDef->BuildWhere();
        FilterChanged = false;
    }
    QString sql = AddWhereLines(selectSql_, where_.lines);
    if (!orderBy_.trimmed().isEmpty())
        sql += QStringLiteral("\nOrder By ") + orderBy_.trimmed();
    OpenQuery(sql, where_.params);
}

std::optional<WhereClause> TbolWithFilter::RowsWhere() const {
    // RowsWhere returning nullopt makes RelocateRow give up, so the next save reads the whole
    // list.
    if (FilterChanged)
        return std::nullopt; // the rows shown were read with another filter
    return where_;
}

// The next Requery builds the where from the reset filter.
void TbolWithFilter::ResetFilter() {
    WhereDef->Reset();
    FilterChanged = true;
}
