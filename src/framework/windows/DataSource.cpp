/*
 * Passes the notices of one observed DataSet on to registered client observers, then to the
 * optional OnDataChange and OnStateChange callbacks. SetDataSet moves the observer registration
 * from the old data set to the new one and then tells every client that the data changed.
 */
#include "framework/windows/DataSource.h"

#include <algorithm>

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

TDataSource::~TDataSource() {
    // Unregistering leaves the data set holding no pointer to the destroyed source.
    if (dataSet_)
        dataSet_->RemoveObserver(this);
}

void TDataSource::SetDataSet(DataSet* dataSet) {
    if (dataSet_ == dataSet)
        return;
    if (dataSet_)
        dataSet_->RemoveObserver(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddObserver(this);
    // Clients hear a data change even when the source detaches to nullptr, so they can empty
    // themselves.
    onDataChanged();
}

void TDataSource::Edit() {
    // Edit is called only when the cursor is not already editing, so a repeated call does nothing.
    if (dataSet_ && !dataSet_->Editing())
        dataSet_->Edit();
}

void TDataSource::AddClient(DataSetObserver* client) {
    // A duplicate registration is ignored, so each client is told once per notice.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void TDataSource::RemoveClient(DataSetObserver* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

// A client may add or remove clients while it is told.
template <typename Notice> void TDataSource::tell(Notice notice) {
    // The loop runs over a copy, so clients that are added or removed during a notice leave it
    // intact. Each client is checked against the live list, so one removed earlier in the same
    // notice is skipped; clients added during a notice do not hear it.
    for (DataSetObserver* client : std::vector<DataSetObserver*>(clients_))
        if (std::find(clients_.begin(), clients_.end(), client) != clients_.end())
            notice(*client);
}

void TDataSource::onDataChanged() {
    tell([](DataSetObserver& c) { c.onDataChanged(); });
    if (OnDataChange)
        OnDataChange(nullptr);
}

void TDataSource::onStateChanged() {
    tell([](DataSetObserver& c) { c.onStateChanged(); });
    if (OnStateChange)
        OnStateChange();
}

void TDataSource::onRecordChanged(const Field& field) {
    tell([&field](DataSetObserver& c) { c.onRecordChanged(field); });
    // The written field is passed on, so the callback can tell a single field change from nullptr,
    // which means anything.
    if (OnDataChange)
        OnDataChange(&field);
}

void TDataSource::onScroll() {
    tell([](DataSetObserver& c) { c.onScroll(); });
    if (OnDataChange)
        OnDataChange(nullptr);
}

// Pending input goes into the fields; a refusal propagates to whoever is
// posting (a save), which shows it and keeps the input.
void TDataSource::onUpdateRecord() {
    // No callback follows here; only the clients take part.
    tell([](DataSetObserver& c) { c.onUpdateRecord(); });
}
