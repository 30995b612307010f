#pragma once

#include "framework/DataSet.h"

#include <QObject>

#include <functional>
#include <vector>

// The link between one cursor of a data set and everything of a window bound
// to it: data-aware controls, grid models, navigators. It observes the
// cursor and passes each notice on to its clients, so a window detaches all
// of them at once by pointing the source at another data set (or none)
// before the data set goes away.
//
// Clients are DataSetObservers that register themselves; a client that goes
// first removes itself.
class TDataSource : public QObject, private DataSetObserver {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    // nullptr detaches. Every client hears onDataChanged.
    void SetDataSet(DataSet* dataSet);
    DataSet* GetDataSet() const { return dataSet_; }
    // An open cursor is bound.
    bool Active() const { return dataSet_ && dataSet_->Active(); }
    // Puts the cursor into edit state (an empty data set starts an insert).
    void Edit();

    void AddClient(DataSetObserver* client);
    void RemoveClient(DataSetObserver* client);

    // Called after the clients: with the field that was written, or with
    // nullptr when anything may have changed (another record, a reload).
    std::function<void(const Field* field)> OnDataChange;
    // Called after the clients when the cursor's state changed.
    std::function<void()> OnStateChange;

private:
    void onDataChanged() override;
    void onStateChanged() override;
    void onRecordChanged(const Field& field) override;
    void onScroll() override;
    void onUpdateRecord() override;

    template <typename Notice> void tell(Notice notice);

    DataSet* dataSet_ = nullptr;
    std::vector<DataSetObserver*> clients_;
};
