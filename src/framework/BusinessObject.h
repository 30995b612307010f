#pragma once

#include "core/db/Row.h"

#include "core/DocNumbers.h"
#include "core/EndTransactionEvent.h"
#include "core/StatementCache.h"
#include "framework/DataSet.h"
#include "framework/PostingPart.h"
#include "framework/Repositable.h"

#include <QHash>
#include <QString>

class Exception;
namespace db {
class DbError;
}

#include <functional>
#include <memory>
#include <vector>

// One record of one table, held in an edit buffer (Table, with the clone
// cursor CTable): loaded by id, edited by the user, checked for rights, dates
// and required fields, and written back in one database transaction under an
// optimistic version test.
//
// A concrete class declares its fields on Table in its constructor, sets its
// flags, calls OpenBuffers() last, and implements LoadRecord, DoPost and
// DeleteRecord (usually through the standard statements of TableSql).
class TBusinessObject : public TdmRepositable {
public:
    // className is the class name with its "Tbo" prefix ("TboTerms").
    explicit TBusinessObject(const QString& className);
    ~TBusinessObject() override;
    TBusinessObject(const TBusinessObject&) = delete;
    TBusinessObject& operator=(const TBusinessObject&) = delete;

    // The item name: access item, LastId and DocRef name, Protect column.
    const QString& ItemName() const { return itemName_; }

    DataSet Table;                   // what the windows bind to
    std::unique_ptr<DataSet> CTable; // a second cursor over the same rows

    // Called first when saving: a window copies its own grids in here.
    std::function<void(TBusinessObject&)> OnBeforeSave;
    // Called after every load or clear and when an insert starts.
    std::function<void(TBusinessObject&)> OnRefresh;
    // The parts of a posting document (ledger, stock, tax, settlement), driven
    // by Save and Delete in their stages' order (see PostingPart.h). A part
    // registers itself from its constructor.
    void AddPostingPart(TPostingPart& part);
    bool IsPostingDocument() const { return !parts_.empty(); }
    // Inside this document's save, after its Id and reference are drawn: a
    // record it writes along (its ledger transaction, its stock movement)
    // takes the document's reference and Id as SourceRef and SourceId, gets
    // its own Id and Version, and a new record's Id goes into idField.
    void PrepareOwnedRecord(TBusinessObject& record, const QString& idField);

    // How a refusal names the document: its reference, or "new <Caption>".
    virtual QString Caption() const { return itemName_; }
    QString DocumentLabel();

    virtual void AddNew();
    virtual void StartAppend();
    virtual void Load(int id);
    virtual void Save(bool inTransaction = true);
    virtual void Delete(bool inTransaction = true);
    virtual void Clear();
    void Reload();

    virtual void ValidateForSave();
    // Questions asked before the save's transaction, from figures read for
    // them (a credit limit); the same figures are checked again under lock.
    virtual void AskBeforeSave() {}
    virtual void PrepareForPost();
    virtual void ValidateForDelete();
    virtual void CheckRequiredFields();
    // "<label> field is required!" for the first required field of the
    // row that holds no value.
    static void CheckRequiredFieldsOf(DataSet& row);
    virtual void EnsureEditing();
    virtual bool IsModified();
    // Like IsModified, but input that cannot even be written into the buffer
    // (a refused value, a line missing a required field) counts as a change
    // instead of raising: reverting and closing never depend on it.
    bool HasUnsavedChanges();
    virtual bool IsEmpty();
    virtual void DisableControls();
    virtual void EnableControls();

    virtual bool CheckViewRight();
    virtual bool CheckAddRight();
    virtual bool CheckUpdateRight();
    virtual bool CheckDeleteRight();
    virtual bool CheckUpdateProtectedRight();

    void BeginUpdate();
    void EndUpdate();
    void SetModified() { modified_ = true; }
    bool Loading() const { return loadingCount_ > 0; }

    // Raises the loading count for its lifetime, so that field rules which
    // react to changes stay quiet while the object writes fields itself.
    class LoadingBracket {
    public:
        explicit LoadingBracket(TBusinessObject& bo) : bo_(bo) { ++bo_.loadingCount_; }
        ~LoadingBracket() { --bo_.loadingCount_; }
        LoadingBracket(const LoadingBracket&) = delete;
        LoadingBracket& operator=(const LoadingBracket&) = delete;

    private:
        TBusinessObject& bo_;
    };

    bool IsDated() const { return isDated_; }
    bool AutoRef() const { return autoRef_; }
    QString RefFieldName() const { return refFieldName_; }
    bool SkipProtection = false;

    // Copies every "Old"-prefixed field of the cursor's current row from the
    // field named by the rest of its name.
    static void CopyOldFields(DataSet& cursor);

    // The columns of a table's row by Id (through the object's prepared
    // statements); an empty row when there is none.
    db::Row LookupRow(const QString& table, const QString& columns, const QVariant& id);
    // Reference rows. A document names, as it is built, the columns it reads
    // of a table's rows (a customer's name, accounts and terms; an item's
    // kind, prices and accounts). LookupRow of those columns then reads a row
    // once, with all of them, and keeps it while the document is worked on:
    // typing and the save read it once between them. It is forgotten when
    // another document is started or loaded, when a save ends and when the
    // buffers are refreshed. Only what describes a row belongs there, never a
    // running figure (a balance, a quantity on hand): those are read where
    // they are used, under the save's locks.
    void ReadOnce(const QString& table, const QStringList& columns);
    // The kept row of the table by Id; null when it was not read.
    const db::Row* KeptRow(const QString& table, const QVariant& id) const;
    void ForgetReadRows() { keptRows_.clear(); }
    // One integer column of the row with this Id (an account of a customer,
    // an item ...); no such row: "<table> Id <id>: Record not found!".
    int LookupInt(const QString& table, const QString& column, const QVariant& id);
    // The Name of a row for display (an account, a tax item), read once
    // until the buffers are refreshed; empty for a null or unknown Id.
    QString NameOf(const QString& table, const QVariant& id);
    // The same as a lookup field shows it: null for a null or unknown Id.
    QVariant NameValue(const QString& table, const QVariant& id);

protected:
    // Finishes creation: names the buffers, opens them and the clone cursor.
    // Concrete classes call it at the end of their constructor.
    void OpenBuffers();

    virtual void AssignBufferTables();
    virtual void OpenBufferTables();
    virtual void CopyOldValues();
    // What the user typed reaches the buffers (a window's grids, a pending
    // line edit) before anything is checked.
    virtual void CaptureInput();
    // Values the save itself sets (time stamps, line numbers), set in the
    // plan step, inside the transaction.
    virtual void StampForSave();
    // A posting document states what its parts write: the ledger lines, the
    // stock moves, the tax records, the settlements. Runs inside the save's
    // transaction after PrepareForPost (the document has its Id).
    virtual void BuildPosting() {}
    // What a delete's parts undo beyond what they find stored themselves
    // (the applications a payment made). Inside the delete's transaction.
    virtual void BuildDeletion() {}
    virtual void ValidateRules() {}
    virtual int NewId();
    // The next number of the kind; inUse tells numbers to pass over.
    virtual QString NextDocRef(const TDocNumbers::InUse& inUse = {});
    // The table whose rows carry this object's references (its item name).
    virtual QString RefTableName() const { return itemName_; }
    // The field within whose values a reference must be unique (a vendor's
    // own invoice numbers: per vendor); empty: unique in the whole table.
    virtual QString RefScopeField() const { return {}; }
    // True when another record of the table (of the same scope) already
    // carries the reference.
    bool RefExists(const QString& ref);
    virtual void DoPost();
    virtual void PrepareDelete();
    virtual void BeforeDeleteRecord() {}
    virtual void DeleteRecord();
    virtual void LoadRecord(int id);
    virtual void EmptyBuffers();
    virtual void CancelPending();
    virtual void RefreshBuffers();
    virtual void NotifyRefresh();


    // The standard bodies of LoadRecord, DoPost and DeleteRecord for a class
    // whose statements follow TableSql.
    void LoadWith(db::Statement& load, int id);
    void PostWith(db::Statement& insert, db::Statement& update);
    void DeleteWith(db::Statement& remove);

    void SetDated(bool on) { isDated_ = on; }
    void SetAutoRef(bool on) { autoRef_ = on; }
    // Without numbering, a typed reference that exists is still refused
    // (the user types every reference of the kind).
    void SetTypedRefUnique(bool on) { typedRefUnique_ = on; }
    void SetRefFieldName(const QString& name) { refFieldName_ = name; }

    // Prepared statements of this object, once per open data file.
    StatementCache Sql;

private:
    QString itemName_;
    bool isDated_ = false;
    bool autoRef_ = false;
    bool typedRefUnique_ = false;
    QString refFieldName_ = QStringLiteral("Ref");
    bool modified_ = false;
    int updateCount_ = 0;
    bool appending_ = false;
    std::vector<TPostingPart*> parts_;
    QStringList context_; // where in the document a refusal comes from (TLineContext)
    QHash<QString, QString> names_; // NameOf
    QHash<QString, QStringList> readOnce_;  // table: its reference columns
    QHash<QString, db::Row> keptRows_;      // "table:id": the row read once
    // "TABLE|columns": whether a lookup's columns are all declared ones,
    // decided once per spelling (lookups run for every field a line sets).
    QHash<QString, bool> covered_;

    void postSteps();
    void addContext(Exception& e);
    Exception databaseRefusal(const db::DbError& e);
    int loadingCount_ = 0;
    std::unique_ptr<class WaitCursor> loadWait_;

    void assignRef();
    void postWith(db::Statement& insert, db::Statement& update);
    QString duplicateRefMessage(const QString& ref);

    friend class TClearRefEvent;
    friend class TLineContext;
};

// Names the document line being worked on while it lives: a refusal raised
// meanwhile names it ("line 3 (Widget 10mm)") after the document. Left by an
// exception, the line stays named for the save's message.
// The line's name is a field of it (an item's, an account's name), read only
// when a refusal leaves the line: naming every line up front would read each
// line's item again on every pass over the lines.
class TLineContext {
public:
    TLineContext(TBusinessObject& document, int lineNo, DataSet& line, const QString& nameField);
    TLineContext(TBusinessObject& document, int lineNo, const QString& name);
    ~TLineContext();
    TLineContext(const TLineContext&) = delete;
    TLineContext& operator=(const TLineContext&) = delete;

private:
    TBusinessObject& document_;
    int lineNo_;
    DataSet* line_ = nullptr;
    QString nameField_;
    int recNo_ = 0;
    int uncaught_;
    qsizetype depth_ = 0;
};

// Clears the reference number a save drew when its transaction is rolled back.
class TClearRefEvent : public TEndTransactionEvent {
public:
    explicit TClearRefEvent(TBusinessObject& object) : object_(object) {}
    void EndTransaction(bool rolledBack) override;

private:
    TBusinessObject& object_;
};
