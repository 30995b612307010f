#pragma once

#include <optional>

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"

#include <QStringList>

#include <functional>

// A record of a table that holds exactly one row (Id 1): the program loads,
// edits and saves it but never adds or deletes one. Every attempt to add,
// append or delete is refused, and so is a save of a record in insert state,
// which never writes anything. Once the transaction of a save commits,
// AfterCommit runs (re-reading dmApp's shared tables).
class TSingleRecordBusinessObject : public TBusinessObject {
public:
    void AddNew() override;                          // "New is not allowed!"
    void StartAppend() override;                     // "Append is not allowed!"
    void Delete(bool inTransaction = true) override; // "Delete is not allowed!"

protected:
    // The record's columns are its declared fields, as loaded and updated.
    TSingleRecordBusinessObject(const QString& className, const QString& table);

    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;
    // The record keeps its Id; no LastId counter is drawn for it.
    int NewId() override { return 1; }

    // Called with no reference to this object, so it may outlive it.
    std::function<void()> AfterCommit;

private:
    // Made at first use, once the subclass has declared its fields.
    const TableSql& statements();

    QString table_;
    std::optional<TableSql> sql_;
};
