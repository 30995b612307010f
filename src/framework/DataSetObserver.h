#pragma once

class Field;

// Something bound to one cursor of a data set: a control, a grid model. Every
// notification is held back while the data set's controls are disabled; the
// final EnableControls sends one onDataChanged instead.
class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;

    // Anything may have changed (rows, position, state): read everything again.
    virtual void onDataChanged() {}
    // The state changed (Inactive, Browse, Edit, Insert).
    virtual void onStateChanged() {}
    // A field of the current record was written.
    virtual void onRecordChanged(const Field&) {}
    // The cursor moved (or a navigation call ended at the first or last row).
    virtual void onScroll() {}
    // A post is about to happen: write what the user typed, and has not yet been
    // written, into the fields now.
    virtual void onUpdateRecord() {}
};
