#pragma once

#include "framework/DataSetError.h"
#include "framework/DataSetObserver.h"
#include "framework/Field.h"
#include "framework/FieldDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text fields: the stored value need only begin with the key
};

// One stored row as a filter sees it. Lookup fields are looked up; calculated
// fields read as NULL.
class RecordView {
public:
    QVariant value(const QString& fieldName) const;
    QVariant value(int fieldIndex) const;

private:
    friend class DataSet;
    RecordView(const DataSet& ds, const std::vector<QVariant>& values) : ds_(ds), values_(values) {}

    const DataSet& ds_;
    const std::vector<QVariant>& values_;
};

// An edit buffer: rows in memory, kept in the order they were added, seen
// through a cursor. Clone() gives another cursor over the same rows and field
// definitions, with its own state, position, filter, events and observers.
//
// The state machine is the familiar one: Inactive, Browse, Edit, Insert. Edits
// and inserts go to a record buffer of the cursor and reach the shared rows only
// on Post, so other cursors see a row once it is posted (and never see a pending
// insert). A cursor keeps its position valid when other cursors change the rows:
// it moves off a row they delete (dropping its own edit of that row) or hide,
// and onto the first row they post into its empty view; it tells its observers
// then, and otherwise only on Refresh. Moving the cursor while editing first
// posts the record when it was modified, else cancels it (CheckBrowseMode).
//
// Events are plain callbacks. A Before event, OnNewRecord or a field's
// OnValidate that throws aborts the operation and leaves the data set as it was
// before the call; an After event runs when the operation is complete and its
// exception only propagates.
class DataSet {
public:
    using Event = std::function<void(DataSet&)>;
    using Filter = std::function<bool(const RecordView&)>;

    explicit DataSet(QString name = {});
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // Field definitions, shared by all cursors. Names are case-insensitive. Fields
    // can be added only while every cursor is closed.
    Field AddField(FieldDef def);
    Field AddField(const QString& name, FieldType type, int size = 0, bool required = false);
    int FieldCount() const;
    int FieldIndex(const QString& name) const; // -1 when there is no such field
    Field FieldAt(int index);
    Field FieldByName(const QString& name); // throws "Field '<name>' not found"
    std::optional<Field> FindField(const QString& name);
    // Whether the save requires the field (a rule of the record's kind).
    void SetRequired(const QString& name, bool on);

    // A new cursor over the same rows (closed, not filtered, no events).
    std::unique_ptr<DataSet> Clone();
    // Makes this data set a cursor over the rows of `source` (closing it first).
    // Its data-set events stay; field events and read-only flags start afresh.
    void CloneCursor(DataSet& source);

    void Open();  // Browse on the first visible row
    void Close(); // drops a pending edit or insert; the rows stay
    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }
    bool Editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    // A field was written since the edit or insert began.
    bool Modified() const { return modified_; }

    // Navigation over the visible rows. Each call fires AfterScroll, also when it
    // stays on the first or last row.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int recNo); // 1-based; throws when out of range
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecordCount() const; // visible rows
    int RecNo() const;       // 1-based; 0 with no current row or while inserting
    bool IsEmpty() const;    // no visible row and not inserting
    // Moves to the first visible row whose fields equal the values (NULL equals
    // only NULL). Returns false, and stays, when none does or when a value
    // cannot be a value of its field.
    bool Locate(const QStringList& fieldNames, const QVariantList& values,
                LocateOptions options = {});
    bool Locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});
    // Posts or cancels a pending edit, takes in what other cursors posted, tells
    // the observers.
    void Refresh();

    void Append(); // Insert state with a new record for the end; defaults, then OnNewRecord
    void Insert(); // the same, the new row going before the current one
    void Edit();   // Edit state on the current row; on an empty data set it is Insert()
    void Post();   // stores the record (Required is not checked here)
    void Cancel();
    void Delete();          // deletes the current row; while inserting it cancels
    void CheckBrowseMode(); // while editing: Post when modified, else Cancel
    void UpdateRecord();    // asks the observers to write pending control input
    // Removes every row, without delete events; every cursor drops a pending
    // edit or insert.
    void EmptyDataSet();
    // Reorders the rows (ascending, NULL first, stable).
    void SortBy(const QStringList& fieldNames);
    // The order SortBy uses for two values: -1, 0 or 1, NULL first.
    static int CompareValues(const QVariant& a, const QVariant& b);

    // The filter hides rows from navigation and RecordCount while Filtered is on.
    // It is asked about a row when the row is stored and again after
    // SetFilter or Refresh, so it must depend on the row's values only (or
    // the owner calls Refresh when what it depends on changes).
    void SetFilter(Filter filter);
    // The filter "UpdateStatus <> hiddenStatus" (a NULL status is shown).
    void SetUpdateStatusFilter(int hiddenStatus);
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // A field of another visible row, read without moving the cursor (for grid
    // models); the current row in Edit state reads the record being edited.
    QVariant ValueAt(int recNo, int fieldIndex);
    QString DisplayTextAt(int recNo, int fieldIndex);

    // Nesting: observers hear nothing until the last EnableControls, which sends
    // one onDataChanged.
    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    void AddObserver(DataSetObserver* observer);
    void RemoveObserver(DataSetObserver* observer);

    Event BeforeInsert;
    Event AfterInsert;
    Event OnNewRecord;
    Event BeforePost;
    Event AfterPost;
    Event BeforeDelete;
    Event AfterDelete;
    // Before the cursor moves (First, Last, Next, Prior, MoveTo); throwing
    // keeps it where it is.
    Event BeforeScroll;
    Event AfterScroll;
    // Fills the calculated fields of the current record with setValue; it runs
    // whenever a calculated field is read.
    Event OnCalcFields;

private:
    friend class Field;
    friend class RecordView;
    struct Row;
    struct Store;
    struct FieldSlot {
        FieldEvents events;
        bool readOnly = false;
    };
    using Index = std::ptrdiff_t;

    void checkActive() const;
    const FieldDef& fieldDef(int index) const;
    FieldSlot& slot(int index);
    const std::vector<std::shared_ptr<Row>>& rows() const;

    // Positions.
    Index indexOf(const Row* row) const;
    bool visible(const Row& row) const;
    bool passes(const Row& row) const; // the filter's verdict, filtered or not
    bool filtering() const { return filtered_ && filter_; }
    const std::vector<Index>& shown() const;
    bool shownCurrent() const;
    void shownRowStored(Index at, bool inserted, bool passedBefore);
    void shownRowErased(Index at);
    Index nextVisible(Index from) const;
    Index priorVisible(Index from) const;
    Index visibleIndex(int recNo) const;
    void setCurrent(Index index);
    void positionFirst();
    void settleAt(Index from);
    bool settleIfHidden();
    void scrolled();

    // Editing.
    void beginInsert(bool atEnd);
    void postRecord();
    void setState(DataSetState state);
    void dropRecordBuffer();
    std::vector<QVariant> newRecord() const;

    // What other cursors did to the rows.
    void rowRemoved(const std::shared_ptr<Row>& row, Index index);
    void rowsChanged();
    void emptied();

    // Field access.
    const std::vector<QVariant>* recordValues() const;
    QVariant fieldValue(int index);
    QVariant calculatedValue(int index);
    void setFieldValue(int index, const QVariant& value, bool force);
    bool matches(const RecordView& row, const std::vector<int>& fields,
                 const std::vector<QVariant>& keys, LocateOptions options) const;

    void fire(const Event& event);
    template <typename Notice> void notify(Notice notice);

    std::shared_ptr<Store> store_;
    QString name_;
    DataSetState state_ = DataSetState::Inactive;
    std::shared_ptr<Row> current_; // null: no current row
    mutable Index pos_ = 0;        // where current_ was last seen
    bool bof_ = true;
    bool eof_ = true;
    std::vector<QVariant> record_;      // the record being edited or inserted
    std::shared_ptr<Row> insertBefore_; // Insert(): the row the new one goes before
    bool modified_ = false;
    Filter filter_;
    bool filtered_ = false;
    // The store indices of the rows the filter passes, ascending, as of the
    // store's version shownFor_ (0: not made).
    mutable std::vector<Index> shown_;
    mutable quint64 shownFor_ = 0;
    std::vector<FieldSlot> slots_;
    int disableCount_ = 0;
    std::vector<DataSetObserver*> observers_;
    const Row* peekRow_ = nullptr; // ValueAt: the row read instead of the current one
    bool calculating_ = false;
    std::vector<QVariant> calcValues_;
};
