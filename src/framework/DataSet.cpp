/*
 * Keeps an in-memory table that several cursors can share. Each DataSet cursor points at one Store
 * holding the field definitions, the rows and a version counter, and keeps its own position,
 * state, edit buffer, filter, field slots and observers. Edits go into the cursor's record buffer
 * until postRecord writes it into the shared rows, bumps the version, patches other cursors'
 * filtered-row lists and tells them to re-settle. A filtered cursor reaches its rows through a
 * cached ascending list of row indices, valid while shownFor_ equals the store's version. Fields
 * can only be added while every cursor on the store is closed.
 */
#include "framework/DataSet.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <utility>

// values is indexed by field position; AddField appends an empty slot to every existing row so its
// size follows the field count.
struct DataSet::Row {
    std::vector<QVariant> values; // one per field; lookup and calculated slots stay NULL
};

// What all cursors of one edit buffer share.
struct DataSet::Store {
    std::vector<FieldDef> fields;
    QHash<QString, int> index; // lower-case name -> field index
    // exact is tried first by FieldIndex; index serves case-insensitive lookups and duplicate
    // checks, so two names differing only in case are rejected.
    QHash<QString, int> exact; // name as declared -> field index
    std::vector<std::shared_ptr<Row>> rows;
    // Every cursor attached to this store: the constructor and CloneCursor add one, the destructor
    // and CloneCursor remove it, and posts and deletes walk it to update the others.
    std::vector<DataSet*> cursors;
    // Counts the changes to the rows (and fields), so that a cursor can tell
    // whether its list of shown rows is still the rows' own.
    quint64 version = 1;
};

namespace {

// Both an invalid QVariant and a valid null one count as NULL.
bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

DataSetError fieldNotFound(const QString& name) {
    return DataSetError(QStringLiteral("Field '%1' not found").arg(name));
}

} // namespace

// NULL orders before any value: a NULL and b 5 give 0 - 1 = -1, two NULLs give 0; a pair QVariant
// cannot order counts as equal.
int DataSet::CompareValues(const QVariant& a, const QVariant& b) {
    if (isNull(a) || isNull(b))
        return int(!isNull(a)) - int(!isNull(b));
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

namespace {

// Sets a variable for the lifetime of the guard.
template <typename T> class Assign {
public:
    // std::exchange saves the old value and writes the new one in one step; the destructor
    // restores it on every exit, thrown exceptions included.
    Assign(T& variable, T value) : variable_(variable), old_(std::exchange(variable, value)) {}
    ~Assign() { variable_ = old_; }
    Assign(const Assign&) = delete;
    Assign& operator=(const Assign&) = delete;

private:
    T& variable_;
    T old_;
};

} // namespace

// An observer may add or remove observers while it is told.
template <typename Notice> void DataSet::notify(Notice notice) {
    // While disableCount_ is above zero notices are dropped, not queued; EnableControls sends one
    // onDataChanged when the count returns to zero.
    if (disableCount_ > 0)
        return;
    // The loop runs over a copy and rechecks membership, so an observer removed by an earlier one
    // is skipped and one added during the loop waits for the next notice.
    for (DataSetObserver* observer : std::vector<DataSetObserver*>(observers_))
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            std::invoke(notice, *observer);
}

// ---- RecordView ----

QVariant RecordView::value(const QString& fieldName) const {
    const int index = ds_.FieldIndex(fieldName);
    if (index < 0)
        throw fieldNotFound(fieldName);
    return value(index);
}

// Calculated fields have no stored value, so this view returns NULL for them; fieldValue computes
// them through OnCalcFields instead.
QVariant RecordView::value(int fieldIndex) const {
    const FieldDef& def = ds_.fieldDef(fieldIndex);
    switch (def.kind) {
    case FieldKind::Data:
        return values_[fieldIndex];
    case FieldKind::Lookup: {
        // The key is read through this same view, so a key field may itself be a lookup; a NULL
        // key skips the lookup call.
        const QVariant key = value(def.lookupKeyField);
        return isNull(key) ? QVariant() : def.lookup(key);
    }
    case FieldKind::Calculated:
        break;
    }
    return {};
}

// ---- construction and fields ----

DataSet::DataSet(QString name) : store_(std::make_shared<Store>()), name_(std::move(name)) {
    // A new cursor starts on its own empty store.
    store_->cursors.push_back(this);
}

DataSet::~DataSet() {
    std::erase(store_->cursors, this);
}

// Adding is refused while any cursor on the store is open, since open cursors hold record buffers
// sized to the old field list.
Field DataSet::AddField(FieldDef def) {
    const QString key = def.name.toLower();
    if (key.isEmpty())
        throw DataSetError(QStringLiteral("A field needs a name"));
    for (const DataSet* cursor : store_->cursors)
        if (cursor->Active())
            throw DataSetError(
                QStringLiteral("Cannot add field '%1' to an open data set").arg(def.name));
    if (store_->index.contains(key))
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    if (def.kind == FieldKind::Lookup && (!def.lookup || def.lookupKeyField.isEmpty()))
        throw DataSetError(
            QStringLiteral("Lookup field '%1' needs a key field and a lookup").arg(def.name));
    // The default is converted once here, so newRecord copies it as is and a default the type
    // cannot take fails now rather than at insert time.
    def.defaultValue = def.convert(def.defaultValue);

    const int index = int(store_->fields.size());
    store_->fields.push_back(std::move(def));
    store_->index.insert(key, index);
    // The stored def's name is used because def itself was moved into the vector.
    store_->exact.insert(store_->fields.back().name, index);
    for (const auto& row : store_->rows)
        row->values.emplace_back();
    // The version bump makes every cursor's shown list rebuild on next use.
    ++store_->version;
    return Field(this, index);
}

Field DataSet::AddField(const QString& name, FieldType type, int size, bool required) {
    return AddField(FieldDef(name, type, size).setRequired(required));
}

int DataSet::FieldCount() const {
    return int(store_->fields.size());
}

int DataSet::FieldIndex(const QString& name) const {
    // Most lookups spell the name as it was declared; only the others pay
    // for the case folding.
    const auto exact = store_->exact.constFind(name);
    if (exact != store_->exact.constEnd())
        return *exact;
    // -1 when neither map knows the name.
    return store_->index.value(name.toLower(), -1);
}

Field DataSet::FieldAt(int index) {
    if (index < 0 || index >= FieldCount())
        throw DataSetError(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(this, index);
}

Field DataSet::FieldByName(const QString& name) {
    const int index = FieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    return Field(this, index);
}

std::optional<Field> DataSet::FindField(const QString& name) {
    const int index = FieldIndex(name);
    if (index < 0)
        return std::nullopt;
    return Field(this, index);
}

void DataSet::SetRequired(const QString& name, bool on) {
    const int index = FieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    store_->fields[index].required = on;
}

const FieldDef& DataSet::fieldDef(int index) const {
    return store_->fields.at(index);
}

DataSet::FieldSlot& DataSet::slot(int index) {
    // Slots grow lazily up to the current field count, each starting from the field's declared
    // readOnly, so a field added after this cursor's slots were made still gets one.
    for (int i = int(slots_.size()); i < FieldCount(); ++i)
        slots_.push_back(FieldSlot{.events = {}, .readOnly = fieldDef(i).readOnly});
    return slots_.at(index);
}

const std::vector<std::shared_ptr<DataSet::Row>>& DataSet::rows() const {
    return store_->rows;
}

// ---- cursors ----

std::unique_ptr<DataSet> DataSet::Clone() {
    // The clone shares this cursor's store but starts closed, unfiltered and with its own slots
    // and observers.
    auto clone = std::make_unique<DataSet>();
    clone->CloneCursor(*this);
    return clone;
}

void DataSet::CloneCursor(DataSet& source) {
    // Already on that store: nothing changes; otherwise this cursor is closed and leaves its old
    // store's cursor list.
    if (source.store_ == store_)
        return;
    Close();
    std::erase(store_->cursors, this);
    store_ = source.store_;
    store_->cursors.push_back(this);
    name_ = source.name_;
    slots_.clear();
    filter_ = nullptr;
    filtered_ = false;
    // 0 never equals a version, which starts at 1, so the shown list is rebuilt on first use.
    shownFor_ = 0;
}

// ---- state ----

void DataSet::checkActive() const {
    if (!Active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::setState(DataSetState state) {
    // Observers hear onStateChanged only when the state really changes.
    if (state_ == state)
        return;
    state_ = state;
    notify(&DataSetObserver::onStateChanged);
}

void DataSet::dropRecordBuffer() {
    record_.clear();
    insertBefore_.reset();
    modified_ = false;
}

void DataSet::Open() {
    if (Active())
        return;
    setState(DataSetState::Browse);
    positionFirst();
    notify(&DataSetObserver::onDataChanged);
    scrolled();
}

void DataSet::Close() {
    if (!Active())
        return;
    dropRecordBuffer();
    current_.reset();
    bof_ = eof_ = true;
    setState(DataSetState::Inactive);
    notify(&DataSetObserver::onDataChanged);
}

// ---- positions ----

DataSet::Index DataSet::indexOf(const Row* row) const {
    // pos_ is a hint: if the row still sits there the lookup is immediate, otherwise a linear scan
    // runs; the hint is refreshed only for the current row.
    const auto& all = rows();
    if (pos_ < Index(all.size()) && all[pos_].get() == row)
        return pos_;
    const auto it = std::find_if(all.begin(), all.end(),
                                 [row](const std::shared_ptr<Row>& r) { return r.get() == row; });
    if (it == all.end())
        return -1;
    const Index index = it - all.begin();
    if (row == current_.get())
        pos_ = index;
    return index;
}

bool DataSet::visible(const Row& row) const {
    // visible combines the Filtered switch with the filter; passes asks only the filter and lets
    // every row through when none is set.
    return !filtered_ || passes(row);
}

bool DataSet::passes(const Row& row) const {
    return !filter_ || filter_(RecordView(*this, row.values));
}

// A filtered cursor finds its rows through the list of the rows its filter
// passes: the n-th row, the count and the row after a position are one
// look-up instead of a walk from the first row. The list is made when first
// needed and then kept up to date as rows are posted and deleted; sorting
// the rows or changing the filter makes it again.
const std::vector<DataSet::Index>& DataSet::shown() const {
    // The list is rebuilt from scratch whenever the store's version has moved past the one it was
    // built for, as after sorting or adding a field.
    if (shownFor_ != store_->version) {
        const auto& all = rows();
        shown_.clear();
        for (Index i = 0; i < Index(all.size()); ++i)
            if (passes(*all[i]))
                shown_.push_back(i);
        shownFor_ = store_->version;
    }
    return shown_;
}

bool DataSet::shownCurrent() const {
    // Only cursors with a filter and an up-to-date list are patched in place by posts and deletes;
    // the rest rebuild later.
    return filter_ && shownFor_ == store_->version;
}

// The row at `at` was stored (inserted there when `inserted`); `passedBefore`
// is what the filter said of its old values. Called on the cursors whose
// list was current, after the store's version went up.
void DataSet::shownRowStored(Index at, bool inserted, bool passedBefore) {
    const bool passesNow = passes(*rows()[at]);
    // shown_ holds ascending row indices. Example: shown_ {1,4,6} and a passing row inserted at 4:
    // 4 and 6 shift to 5 and 7, then 4 goes in, giving {1,4,5,7}.
    auto it = std::lower_bound(shown_.begin(), shown_.end(), at);
    if (inserted) {
        for (auto later = it; later != shown_.end(); ++later)
            ++*later;
        if (passesNow)
            shown_.insert(it, at);
    } else if (passesNow != passedBefore) {
        if (passesNow)
            shown_.insert(it, at);
        else if (it != shown_.end() && *it == at)
            shown_.erase(it);
    }
    // Marks the patched list as matching the version the caller just bumped.
    shownFor_ = store_->version;
}

void DataSet::shownRowErased(Index at) {
    // Example: shown_ {1,4,6} with row 4 erased: 4 is removed and 6 shifts to 5, giving {1,5}.
    auto it = std::lower_bound(shown_.begin(), shown_.end(), at);
    if (it != shown_.end() && *it == at)
        it = shown_.erase(it);
    for (; it != shown_.end(); ++it)
        --*it;
    shownFor_ = store_->version;
}

// Returns the index of the first visible row at or after from, or -1; a negative from is clamped
// to 0.
DataSet::Index DataSet::nextVisible(Index from) const {
    const auto& all = rows();
    from = std::max<Index>(from, 0);
    if (!filtering())
        return from < Index(all.size()) ? from : -1;
    const auto& list = shown();
    const auto it = std::lower_bound(list.begin(), list.end(), from);
    return it == list.end() ? -1 : *it;
}

// Mirrors nextVisible backwards: upper_bound then one step back finds the last listed index not
// above from; from past the end is clamped to the last row.
DataSet::Index DataSet::priorVisible(Index from) const {
    from = std::min<Index>(from, Index(rows().size()) - 1);
    if (from < 0 || !filtering())
        return from < 0 ? -1 : from;
    const auto& list = shown();
    const auto it = std::upper_bound(list.begin(), list.end(), from);
    return it == list.begin() ? -1 : *(it - 1);
}

// recNo is 1-based and counts visible rows only: with shown_ {2,5}, recNo 2 maps to row 5 and
// recNo 3 to -1.
DataSet::Index DataSet::visibleIndex(int recNo) const {
    if (recNo < 1)
        return -1;
    if (!filtering())
        return recNo <= Index(rows().size()) ? recNo - 1 : -1;
    const auto& list = shown();
    return recNo <= Index(list.size()) ? list[recNo - 1] : -1;
}

void DataSet::setCurrent(Index index) {
    if (index < 0) {
        current_.reset();
        // With no current row pos_ only serves as the reset indexOf hint.
        pos_ = 0;
    } else {
        current_ = rows()[index];
        pos_ = index;
    }
}

void DataSet::positionFirst() {
    const Index first = nextVisible(0);
    setCurrent(first);
    bof_ = true;
    eof_ = first < 0;
}

// Moves to the first visible row at or after `from`, else to the last visible
// row before it (then Eof), else to no row.
void DataSet::settleAt(Index from) {
    if (const Index next = nextVisible(from); next >= 0) {
        setCurrent(next);
        bof_ = eof_ = false;
    } else if (const Index prior = priorVisible(from - 1); prior >= 0) {
        setCurrent(prior);
        bof_ = false;
        eof_ = true;
    } else {
        setCurrent(-1);
        bof_ = eof_ = true;
    }
}

// Returns whether it moved; the rows after the hidden one are tried first so the cursor keeps its
// place.
bool DataSet::settleIfHidden() {
    if (!current_ || visible(*current_))
        return false;
    settleAt(indexOf(current_.get()) + 1);
    return true;
}

void DataSet::scrolled() {
    notify(&DataSetObserver::onScroll);
    fire(AfterScroll);
}

void DataSet::First() {
    checkActive();
    fire(BeforeScroll);
    // CheckBrowseMode posts a modified edit and cancels an unmodified one before the cursor moves.
    CheckBrowseMode();
    positionFirst();
    scrolled();
}

void DataSet::Last() {
    checkActive();
    fire(BeforeScroll);
    CheckBrowseMode();
    // Eof is set even when a row is found; Bof only when nothing is visible.
    const Index last = priorVisible(Index(rows().size()) - 1);
    setCurrent(last);
    eof_ = true;
    bof_ = last < 0;
    scrolled();
}

void DataSet::Next() {
    checkActive();
    fire(BeforeScroll);
    CheckBrowseMode();
    // On the last visible row the current row stays and only Eof is set; without a current row
    // Next cannot move.
    const Index next = current_ ? nextVisible(indexOf(current_.get()) + 1) : -1;
    if (next >= 0) {
        setCurrent(next);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
    scrolled();
}

void DataSet::Prior() {
    checkActive();
    fire(BeforeScroll);
    CheckBrowseMode();
    const Index prior = current_ ? priorVisible(indexOf(current_.get()) - 1) : -1;
    if (prior >= 0) {
        setCurrent(prior);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
    scrolled();
}

// Unlike Next, a record that does not exist throws instead of setting Eof.
void DataSet::MoveTo(int recNo) {
    checkActive();
    fire(BeforeScroll);
    CheckBrowseMode();
    const Index index = visibleIndex(recNo);
    if (index < 0)
        throw DataSetError(QStringLiteral("Record %1 does not exist").arg(recNo));
    setCurrent(index);
    bof_ = eof_ = false;
    scrolled();
}

int DataSet::RecordCount() const {
    return int(filtering() ? shown().size() : rows().size());
}

int DataSet::RecNo() const {
    // 0 while inserting, because the new record is not yet among the rows.
    if (!current_ || state_ == DataSetState::Insert)
        return 0;
    const Index here = indexOf(current_.get());
    if (!filtering())
        return int(here + 1);
    const auto& list = shown(); // the shown rows up to and including this one
    // upper_bound counts the listed indices not above here, which is the 1-based position.
    return int(std::upper_bound(list.begin(), list.end(), here) - list.begin());
}

bool DataSet::IsEmpty() const {
    // An empty set in Insert state is not empty, since the new record counts.
    return !Active() || (state_ != DataSetState::Insert && RecordCount() == 0);
}

bool DataSet::Locate(const QString& fieldName, const QVariant& value, LocateOptions options) {
    return Locate(QStringList{fieldName}, QVariantList{value}, options);
}

bool DataSet::Locate(const QStringList& fieldNames, const QVariantList& values,
                     LocateOptions options) {
    checkActive();
    if (fieldNames.size() != values.size())
        throw DataSetError(QStringLiteral("Locate needs one value for each field"));
    CheckBrowseMode();

    std::vector<int> fields;
    std::vector<QVariant> keys;
    for (qsizetype k = 0; k < fieldNames.size(); ++k) {
        const Field field = FieldByName(fieldNames[k]);
        fields.push_back(field.index());
        try {
            // Each key is converted to its field's type first so it compares like a stored value.
            keys.push_back(field.def().convert(values[k]));
        } catch (const DataSetError&) {
            return false; // no stored value can equal it
        }
    }
    const auto& all = rows();
    for (Index i = nextVisible(0); i >= 0; i = nextVisible(i + 1)) {
        // The search starts at the first visible row, not the current one, and stops at the first
        // match; with no match the position stays.
        if (matches(RecordView(*this, all[i]->values), fields, keys, options)) {
            setCurrent(i);
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

bool DataSet::matches(const RecordView& row, const std::vector<int>& fields,
                      const std::vector<QVariant>& keys, LocateOptions options) const {
    const auto sensitivity = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const QVariant value = row.value(fields[k]);
        // NULL matches only NULL.
        if (isNull(value) || isNull(keys[k])) {
            if (isNull(value) != isNull(keys[k]))
                return false;
            continue;
        }
        const FieldType type = fieldDef(fields[k]).type;
        // String, memo and boolean fields compare as text so the case and partial options apply;
        // with partialKey and case-insensitivity, key "ab" matches "Abc". Other types need exact
        // QVariant equality and ignore both options.
        if (type == FieldType::String || type == FieldType::Memo || type == FieldType::Boolean) {
            const QString text = value.toString();
            const QString key = keys[k].toString();
            if (options.partialKey ? !text.startsWith(key, sensitivity)
                                   : text.compare(key, sensitivity) != 0)
                return false;
        } else if (value != keys[k]) {
            return false;
        }
    }
    return true;
}

void DataSet::Refresh() {
    checkActive();
    CheckBrowseMode();
    // 0 forces shown() to rebuild, since no version equals it.
    shownFor_ = 0; // the filter is asked again
    if (!current_)
        positionFirst();
    else
        settleIfHidden();
    notify(&DataSetObserver::onDataChanged);
}

// ---- editing ----

std::vector<QVariant> DataSet::newRecord() const {
    // Lookup and calculated slots stay invalid in a new record.
    std::vector<QVariant> values(store_->fields.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (store_->fields[i].kind == FieldKind::Data)
            values[i] = store_->fields[i].defaultValue;
    return values;
}

void DataSet::Append() {
    beginInsert(true);
}

void DataSet::Insert() {
    beginInsert(false);
}

void DataSet::beginInsert(bool atEnd) {
    checkActive();
    CheckBrowseMode();
    fire(BeforeInsert);

    // Bof and Eof are kept so a throwing OnNewRecord leaves the cursor where it was.
    const bool bof = bof_;
    const bool eof = eof_;
    record_ = newRecord();
    // Insert remembers the current row so the post places the new row before it; Append leaves it
    // null, meaning the end.
    insertBefore_ = atEnd ? nullptr : current_;
    modified_ = false;
    bof_ = eof_ = false;
    setState(DataSetState::Insert);
    try {
        fire(OnNewRecord);
    } catch (...) {
        dropRecordBuffer();
        bof_ = bof;
        eof_ = eof;
        setState(DataSetState::Browse);
        throw;
    }
    // Values set by OnNewRecord are not counted as changes, so CheckBrowseMode cancels a record
    // nobody touched afterwards.
    modified_ = false;
    notify(&DataSetObserver::onDataChanged);
    fire(AfterInsert);
    scrolled();
}

void DataSet::Edit() {
    checkActive();
    if (Editing())
        return;
    // Edit with no current row falls through to Insert.
    if (!current_) {
        Insert();
        return;
    }
    // The edit buffer is a copy; the shared row changes only when posted.
    record_ = current_->values;
    modified_ = false;
    setState(DataSetState::Edit);
}

void DataSet::Post() {
    checkActive();
    if (!Editing())
        return;
    UpdateRecord();
    postRecord();
}

void DataSet::postRecord() {
    fire(BeforePost);
    if (!Editing())
        return; // BeforePost ended the edit itself

    auto& all = store_->rows;
    const bool inserting = state_ == DataSetState::Insert;
    // What the cursors that keep their shown rows saw of the row before.
    std::vector<std::pair<DataSet*, bool>> keeping;
    for (DataSet* cursor : store_->cursors)
        if (cursor->shownCurrent())
            keeping.emplace_back(cursor, !inserting && cursor->passes(*current_));
    Index at;
    if (!inserting) {
        current_->values = std::move(record_);
        at = indexOf(current_.get());
    } else {
        // If the anchor row is no longer among the rows, or Append was used, the new row goes to
        // the end.
        at = insertBefore_ ? indexOf(insertBefore_.get()) : -1;
        if (at < 0)
            at = Index(all.size());
        auto row = std::make_shared<Row>(Row{std::move(record_)});
        all.insert(all.begin() + at, row);
        current_ = std::move(row);
        pos_ = at;
    }
    // The version goes up before patching so patched lists carry the new version; cursors not in
    // keeping rebuild on next use.
    ++store_->version;
    for (const auto& [cursor, passedBefore] : keeping)
        cursor->shownRowStored(at, inserting, passedBefore);
    dropRecordBuffer();
    bof_ = eof_ = false;
    // If the posted row fails this cursor's filter, the cursor moves on to the next visible row.
    settleIfHidden();
    setState(DataSetState::Browse);
    notify(&DataSetObserver::onDataChanged);
    // A copy of the cursor list is walked in case a reaction adds or removes cursors.
    for (DataSet* cursor : std::vector<DataSet*>(store_->cursors))
        if (cursor != this)
            cursor->rowsChanged();
    fire(AfterPost);
}

void DataSet::Cancel() {
    checkActive();
    if (!Editing())
        return;
    const bool inserting = state_ == DataSetState::Insert;
    dropRecordBuffer();
    // A cancelled insert returns to the row the cursor stood on, or, with none, to the first
    // visible row.
    if (inserting && current_)
        bof_ = eof_ = false;
    else if (inserting)
        positionFirst();
    setState(DataSetState::Browse);
    notify(&DataSetObserver::onDataChanged);
}

void DataSet::Delete() {
    checkActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (!current_)
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(BeforeDelete);
    if (state_ == DataSetState::Insert || !current_)
        return; // BeforeDelete left nothing to delete

    // This local copy keeps the row alive so other cursors can compare it with their own rows
    // after it is erased.
    const std::shared_ptr<Row> row = current_;
    const Index at = indexOf(row.get());
    dropRecordBuffer();
    store_->rows.erase(store_->rows.begin() + at);
    {
        // Collected before the version bump, since shownCurrent compares against the version.
        std::vector<DataSet*> keeping;
        for (DataSet* cursor : store_->cursors)
            if (cursor->shownCurrent())
                keeping.push_back(cursor);
        ++store_->version;
        for (DataSet* cursor : keeping)
            cursor->shownRowErased(at);
    }
    // The row after the deleted one now sits at at, so settleAt lands on it, or on the last
    // visible row with Eof set.
    settleAt(at);
    setState(DataSetState::Browse);
    notify(&DataSetObserver::onDataChanged);
    for (DataSet* cursor : std::vector<DataSet*>(store_->cursors))
        if (cursor != this)
            cursor->rowRemoved(row, at);
    fire(AfterDelete);
    scrolled();
}

void DataSet::CheckBrowseMode() {
    checkActive();
    if (!Editing())
        return;
    // UpdateRecord lets observers push pending values first, which may set modified_ and so decide
    // between post and cancel.
    UpdateRecord();
    if (modified_)
        postRecord();
    else
        Cancel();
}

void DataSet::UpdateRecord() {
    if (Editing())
        notify(&DataSetObserver::onUpdateRecord);
}

void DataSet::EmptyDataSet() {
    checkActive();
    // Every cursor, this one included, is reset through emptied; the fields stay.
    store_->rows.clear();
    ++store_->version;
    for (DataSet* cursor : std::vector<DataSet*>(store_->cursors))
        cursor->emptied();
}

void DataSet::SortBy(const QStringList& fieldNames) {
    checkActive();
    CheckBrowseMode();
    std::vector<int> fields;
    for (const QString& name : fieldNames)
        fields.push_back(FieldByName(name).index());
    // The version is bumped so every shown list rebuilds; the current row stays the same object,
    // so the cursor follows it to its new place.
    ++store_->version;
    // stable_sort keeps rows with equal keys in their previous order, and NULLs come first as
    // CompareValues orders them.
    std::stable_sort(store_->rows.begin(), store_->rows.end(),
                     [&](const std::shared_ptr<Row>& a, const std::shared_ptr<Row>& b) {
                         const RecordView left(*this, a->values);
                         const RecordView right(*this, b->values);
                         for (int field : fields)
                             if (const int c = CompareValues(left.value(field), right.value(field)))
                                 return c < 0;
                         return false;
                     });
    notify(&DataSetObserver::onDataChanged);
}

// ---- what other cursors did ----

// A row posted through another cursor may show up here or hide the current row.
void DataSet::rowsChanged() {
    // Closed cursors and cursors in the middle of an edit are left alone.
    if (state_ != DataSetState::Browse)
        return;
    const Row* before = current_.get();
    if (!current_)
        positionFirst();
    else
        settleIfHidden();
    if (current_.get() != before)
        notify(&DataSetObserver::onDataChanged);
}

// Another cursor deleted `row`, which stood at `index`.
void DataSet::rowRemoved(const std::shared_ptr<Row>& row, Index index) {
    // A pending insert anchored on the deleted row is re-anchored on the row that took its place,
    // or on the end.
    if (insertBefore_ == row)
        insertBefore_ = index < Index(rows().size()) ? rows()[index] : nullptr;
    if (current_ != row)
        return;
    // An edit of the deleted row is dropped; an insert keeps its buffer.
    const bool wasEditing = state_ == DataSetState::Edit;
    if (wasEditing)
        dropRecordBuffer();
    settleAt(index);
    if (wasEditing)
        setState(DataSetState::Browse);
    notify(&DataSetObserver::onDataChanged);
}

void DataSet::emptied() {
    shown_.clear();
    shownFor_ = store_->version;
    current_.reset();
    pos_ = 0;
    bof_ = eof_ = true;
    // Closed cursors are reset too, so they reopen on the empty set.
    if (!Active())
        return;
    dropRecordBuffer();
    setState(DataSetState::Browse);
    notify(&DataSetObserver::onDataChanged);
}

// ---- filter ----

void DataSet::SetFilter(Filter filter) {
    // A pending edit is settled first only while filtering is on, since the new filter may hide
    // the edited row.
    if (filtered_ && Active())
        CheckBrowseMode();
    filter_ = std::move(filter);
    shownFor_ = 0;
    if (filtered_ && Active())
        Refresh();
}

void DataSet::SetUpdateStatusFilter(int hiddenStatus) {
    const int status = FieldByName(QStringLiteral("UpdateStatus")).index();
    SetFilter([status, hiddenStatus](const RecordView& row) {
        const QVariant value = row.value(status);
        // Rows with a NULL status are always shown.
        return isNull(value) || value.toInt() != hiddenStatus;
    });
}

void DataSet::SetFiltered(bool on) {
    if (filtered_ == on)
        return;
    if (Active())
        CheckBrowseMode();
    filtered_ = on;
    if (Active())
        Refresh();
}

// ---- field access ----

const std::vector<QVariant>* DataSet::recordValues() const {
    // ValueAt and DisplayTextAt point peekRow_ at another row; when that row is the one being
    // edited, the edit buffer is read instead so unposted values show.
    if (peekRow_ && !(state_ == DataSetState::Edit && peekRow_ == current_.get()))
        return &peekRow_->values;
    if (Editing())
        return &record_;
    return current_ ? &current_->values : nullptr;
}

QVariant DataSet::fieldValue(int index) {
    checkActive();
    if (fieldDef(index).kind == FieldKind::Calculated)
        return calculatedValue(index);
    const std::vector<QVariant>* values = recordValues();
    return values ? RecordView(*this, *values).value(index) : QVariant();
}

QVariant DataSet::calculatedValue(int index) {
    // Each outer read recomputes every calculated value: OnCalcFields fills calcValues_ through
    // setFieldValue while calculating_ is set, and reads inside the handler return what is already
    // filled instead of recursing.
    if (!calculating_) {
        calcValues_.assign(store_->fields.size(), QVariant());
        if (OnCalcFields && recordValues()) {
            Assign<bool> calculating(calculating_, true);
            fire(OnCalcFields);
        }
    }
    return calcValues_[index];
}

void DataSet::setFieldValue(int index, const QVariant& value, bool force) {
    checkActive();
    const FieldDef& def = fieldDef(index);
    // Writes from OnCalcFields go to the calculation buffer, skipping the edit-state and read-only
    // checks.
    if (def.kind == FieldKind::Calculated && calculating_) {
        calcValues_[index] = def.convert(value);
        return;
    }
    if (!Editing())
        throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    if (def.kind != FieldKind::Data || (slot(index).readOnly && !force))
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(def.label()));

    // The old value is kept so a throwing OnValidate can restore it, unless the validator already
    // ended the edit.
    QVariant old = std::exchange(record_[index], def.convert(value));
    const Field field(this, index);
    if (const auto validate = slot(index).events.OnValidate) {
        try {
            validate(field);
        } catch (...) {
            if (Editing())
                record_[index] = std::move(old);
            throw;
        }
    }
    // The record counts as modified only once validation has passed.
    modified_ = true;
    notify([&field](DataSetObserver& observer) { observer.onRecordChanged(field); });
    if (const auto change = slot(index).events.OnChange)
        change(field);
}

QVariant DataSet::ValueAt(int recNo, int fieldIndex) {
    checkActive();
    const Index index = visibleIndex(recNo);
    if (index < 0)
        throw DataSetError(QStringLiteral("Record %1 does not exist").arg(recNo));
    // The guard restores peekRow_ when the read ends, even on a throw.
    Assign<const Row*> peek(peekRow_, rows()[index].get());
    return fieldValue(fieldIndex);
}

QString DataSet::DisplayTextAt(int recNo, int fieldIndex) {
    checkActive();
    const Index index = visibleIndex(recNo);
    if (index < 0)
        throw DataSetError(QStringLiteral("Record %1 does not exist").arg(recNo));
    Assign<const Row*> peek(peekRow_, rows()[index].get());
    return FieldAt(fieldIndex).displayText();
}

// ---- events and observers ----

void DataSet::fire(const Event& event) {
    if (event) {
        const Event call = event; // the handler may replace itself
        call(*this);
    }
}

void DataSet::EnableControls() {
    // Calls at a zero count do nothing.
    if (disableCount_ > 0 && --disableCount_ == 0)
        notify(&DataSetObserver::onDataChanged);
}

void DataSet::AddObserver(DataSetObserver* observer) {
    // Adding an observer twice has no effect.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void DataSet::RemoveObserver(DataSetObserver* observer) {
    std::erase(observers_, observer);
}
