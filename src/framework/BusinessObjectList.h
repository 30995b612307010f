#pragma once

#include "framework/DataSet.h"
#include "framework/Repositable.h"
#include "framework/WhereDef.h"

#include <QTimer>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Statement;
}

class TBusinessObject;

// The list of one kind of record, coupled to the business object of the same
// name: scrolling the list loads the current row into the business object
// after a pause, and the list asks before a modified record is left.
// Questions go through userPrompt().
class TBusinessObjectList : public TdmRepositable {
public:
    // selectSql and orderBy are the list's query ("Select * From Terms", "Name").
    TBusinessObjectList(const QString& className, QString selectSql, QString orderBy);
    ~TBusinessObjectList() override;

    DataSet Query; // the rows shown; read-only
    QTimer Timer;  // 500 ms pause before the current row is loaded
    TBusinessObject* BusinessObject = nullptr;
    bool Connected = false;
    int LocatingCount = 0;
    bool ResyncAfterScroll = false;

    // The item name ("Terms" for TbolTerms): the business object to acquire.
    const QString& ItemName() const { return itemName_; }
    const QString& ClassName() const { return className_; }

    void Connect() override;
    virtual void Initialize();
    virtual void QueryBeforeScroll();
    virtual void QueryAfterScroll();
    virtual void HookScrollEvents(bool on);
    virtual void SaveCurrent();
    virtual void DeleteCurrent();
    virtual void LoadCurrent();
    virtual void ClearCurrent();
    virtual void Requery();
    virtual bool RequeryAndLocate(const QStringList& fields, const QVariantList& values,
                                  LocateOptions options = {});
    virtual void NewCurrent();
    virtual void EditCurrent();
    virtual void SaveAndLocate();
    virtual void DeleteWithConfirm();
    virtual void RevertCurrent();
    virtual void ResetFilter() {}
    virtual bool RefreshCurrent();
    virtual bool LocateAndLoad(const QStringList& fields, const QVariantList& values,
                               LocateOptions options = {});
    virtual bool IsModified();
    bool Locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});

    // The Id of the current row (null when the list is empty).
    QVariant CurrentId();
    // Stops a pending delayed load and loads now (the timer's work).
    void TimerTimer();

    // The rows were read after this many commits (TdmApp::CommitCount).
    int QueriedAtCommit() const { return queriedAtCommit_; }
    // Brings the rows up to date after a save elsewhere: read again on the
    // same row, and the record loaded again unless it is being edited or
    // holds changes (then only the rows). Nothing when the rows were read
    // since that commit.
    void RefreshAfterCommit(int commit);

protected:
    // Runs sql with params into Query, keeping the cursor's fields.
    void OpenQuery(const QString& sql, const QVariantMap& params = {});
    QString PlainSql() const;

    // After a save: re-reads only the row of this Id and puts it where the
    // list's order puts it, or takes it out when the list no longer selects
    // it. False, having changed nothing, when the list cannot tell from the
    // row alone (a join, an order by an expression, a filter not applied
    // yet ...); the caller then reads the whole list again.
    bool RelocateRow(const QVariant& id);
    // After a delete: takes the row out and moves to the next one (the
    // previous one at the end); false as for RelocateRow.
    bool DropRow(const QVariant& id);
    // The condition the rows were read with, when it still holds.
    virtual std::optional<WhereClause> RowsWhere() const { return WhereClause(); }
    // A list whose saves change other rows of its own (say, an order kept
    // in a tree) turns this off, and every save reads the whole list again.
    bool RowsStandAlone = true;

    QString selectSql_;
    QString orderBy_;

private:
    struct SortKey {
        int field;
        bool descending;
    };
    // The sort keys of the list's order, when each is a field of Query.
    std::optional<std::vector<SortKey>> sortKeys() const;
    bool canRelocate() const;
    void setRowValues(db::Statement& s);
    // Asks "Do you want to save the changes you made?"; false on Cancel.
    // Yes saves; No reverts when revertOnNo.
    bool askToSave(bool revertOnNo, bool* saved = nullptr);
    void moveAfterDelete(const QVariant& deletedId);

    QString className_;
    QString itemName_;
    bool fieldsMade_ = false;
    int queriedAtCommit_ = -1;
};

// A list whose rows can be narrowed by a filter of the user's (TWhereDef over
// the QueryDefField rows of its class name).
class TbolWithFilter : public TBusinessObjectList {
public:
    using TBusinessObjectList::TBusinessObjectList;

    std::unique_ptr<TWhereDef> WhereDef;
    bool FilterChanged = false;

    void Initialize() override;
    void Requery() override;
    void ResetFilter() override;
    // The condition last applied (for display and tests).
    const WhereClause& AppliedWhere() const { return where_; }

protected:
    std::optional<WhereClause> RowsWhere() const override;

private:
    WhereClause where_;
};
