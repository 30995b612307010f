#pragma once

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"

#include <optional>
#include <vector>

namespace db {
class Statement;
}

// One set of document lines: the buffer tblLine that grids bind to and its
// clone cursor ctblLine. Each line carries UpdateStatus (0 unchanged,
// 1 changed, 2 new, 3 deleted and hidden) and OldVersion, so a save writes
// exactly the lines that were inserted, changed or deleted, each under its
// own version test.
class TLineSet {
public:
    enum Status { Unchanged = 0, Changed = 1, New = 2, Deleted = 3 };

    explicit TLineSet(TBusinessObject& owner);
    TLineSet(const TLineSet&) = delete;
    TLineSet& operator=(const TLineSet&) = delete;

    DataSet tblLine;
    std::unique_ptr<DataSet> ctblLine;

    bool LinesHaveMasterId = true;
    bool LinesHaveMasterVersion = false;
    QString MasterIdFieldName = QStringLiteral("MasterId");
    QString MasterVersionFieldName = QStringLiteral("MasterVersion");
    bool NumberLines = false;
    QString LineNoFieldName = QStringLiteral("LineNo_");
    // The line's key within its master, one or more fields: updates and
    // deletes match each as :OLD_<field>, taken from the field "Old<field>"
    // when the lines have one (a key the user may change, such as the part of
    // a bill of materials or the invoice a payment applies to), else from the
    // key field itself.
    QStringList KeyFieldNames = {QStringLiteral("LineNo_")};
    int LastLineNo = 0;
    bool RenumberPositions = false;
    QString PosFieldName = QStringLiteral("Pos");

    // Deletes the current line of tblLine: a stored line is only marked
    // deleted (and hidden); a new one goes.
    void DeleteCurrent();

    // Appends the rows of the statement (opened here with :Id) to the buffer.
    void LoadFrom(db::Statement& query, int masterId);
    // Writes the lines inside the header's save: all visible lines when the
    // header is new; otherwise by UpdateStatus, deleted lines first, then
    // changed, then new ones, so a key freed by one line may be taken by
    // another in the same save.
    void Write(bool headerIsNew, int masterId, db::Statement& insertLine,
               db::Statement& updateLine, db::Statement& deleteLine);
    // Deletes every stored line (after the header was deleted).
    void DeleteAll(int masterId, db::Statement& deleteLine);


    int MaxLineNo();
    void NumberNewLines();
    void DoRenumberPositions();
    void SetLineMasterFields(const QVariant& masterId, const QVariant& masterVersion);
    // Calls fn with ctblLine on every visible line, in order.
    void ForEachLine(const std::function<void(DataSet&)>& fn);
    // Calls fn with ctblLine and its UpdateStatus on every line, the
    // deleted ones too (what a save must undo of them).
    void ForEachLineAndDeleted(const std::function<void(DataSet&, int status)>& fn);

    // The buffer steps of the owner's protocol.
    void AssignName();
    void Open();
    void CopyOldValues();
    void Empty();
    void CancelPending();
    void RefreshBuffers();
    void CaptureInput();
    void StampForSave();
    void PrepareDelete();
    bool IsModified();

private:
    void setFiltered(bool on);
    void beforePost(DataSet& cursor);
    void setOldParams(db::Statement& q, int masterId);
    void insertAll(db::Statement& insertLine);
    TBusinessObject& owner_;
    bool markingDeleted_ = false; // DeleteCurrent runs the owner's delete rules
    QHash<QString, std::optional<db::ParsedSql>> blocks_; // by size and insert text
    StatementCache blockSql_;
};

// A business object with one set of lines.
class TCompositeBusinessObject : public TBusinessObject {
public:
    explicit TCompositeBusinessObject(const QString& className);

    TLineSet Lines;
    DataSet& tblLine; // Lines.tblLine

    bool IsModified() override;
    // The line set whose tblLine (or clone cursor) this is; nullptr if none.
    TLineSet* LineSetOf(const DataSet* lines) const;
    void DisableControls() override;
    void EnableControls() override;

protected:
    // Line sets in declaration order; a second set registers itself here.
    std::vector<TLineSet*> lineSets_;

    void AssignBufferTables() override;
    void OpenBufferTables() override;
    void CopyOldValues() override;
    void EmptyBuffers() override;
    void CancelPending() override;
    void RefreshBuffers() override;
    void CaptureInput() override;
    void StampForSave() override;
    void PrepareForPost() override;

    // The standard bodies of LoadRecord, DoPost and DeleteRecord for a header
    // and its Lines whose statements follow TableSql.
    void LoadWithLines(const TableSql& header, const TableSql& lines, int id);
    void PostWithLines(const TableSql& header, const TableSql& lines);
    void DeleteWithLines(const TableSql& header, const TableSql& lines);
    void PrepareDelete() override;
};

// A business object with two independent sets of lines.
class TComposite2BusinessObject : public TCompositeBusinessObject {
public:
    explicit TComposite2BusinessObject(const QString& className);

    TLineSet Lines2;
    DataSet& tblLine2; // Lines2.tblLine
};
