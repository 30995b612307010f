#pragma once

#include "framework/DataSet.h"

#include <QString>
#include <QVector>

#include <memory>

class TWhereDef;

// The accounts offered for printing their journals in one run: the posting
// accounts of the chart (account kind 0), the customers (1), the vendors (2)
// or the stocked items (3), by name, each with its balance and a Selected
// mark. Customers, vendors and items are offered through the filter of their
// list (its "Default" filter when one is saved).
//
// Table: Name, Balance, Selected ("T"/"F", the only field typed into) and
// the hidden Id.
class TdmPrintJournal {
public:
    explicit TdmPrintJournal(int accountKind);
    ~TdmPrintJournal();
    TdmPrintJournal(const TdmPrintJournal&) = delete;
    TdmPrintJournal& operator=(const TdmPrintJournal&) = delete;

    int AccountKind() const { return accountKind_; }
    // The list's filter; none for the chart of accounts.
    TWhereDef* Filter() const { return filter_.get(); }

    // Reads the accounts again, every one unselected.
    void LoadAccounts();
    // Marks every row selected or not and goes back to the first.
    void SelectAll(bool on);
    // Makes current the first row whose name begins with `text` (compared in
    // upper case); no such row, or no text: the current row stays.
    bool Search(const QString& text);
    // The Ids of the selected rows in name order.
    QVector<int> SelectedIds();

    DataSet Table;

private:
    QString selectSql() const;

    int accountKind_ = 0;
    bool loading_ = false;
    std::unique_ptr<TWhereDef> filter_;
};
