/*
 * Keeps the document lines of a business object in an in-memory buffer and writes them inside the
 * header's save. Each TLineSet pairs the grid-facing cursor tblLine with a clone ctblLine over the
 * same buffer. Edits through either cursor record a per-line UpdateStatus and Version, and the
 * loops, numbering and writing run on the clone. TCompositeBusinessObject forwards each buffer
 * step of TBusinessObject's protocol to every registered line set: the base first for the setup
 * steps, and the line sets in reverse before the base for the teardown steps. A save writes a new
 * header's lines as inserts, in blocks when a server is used, and otherwise writes deleted,
 * changed and new lines in that order under version tests.
 */
#include "framework/CompositeBusinessObject.h"

#include "core/Exceptions.h"
#include "core/db/InsertBlock.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"

namespace {
// Names of the bookkeeping fields the constructor adds to each line buffer.
const QString kUpdateStatus = QStringLiteral("UpdateStatus");
const QString kVersion = QStringLiteral("Version");
const QString kOldVersion = QStringLiteral("OldVersion");

// Reads the current row's UpdateStatus, compared against the TLineSet::Status values.
int statusOf(DataSet& cursor) { return cursor.FieldByName(kUpdateStatus).asInteger(); }
} // namespace

// Adds the fields every line set relies on: Version and OldVersion for the save's version test,
// and the buffer-only UpdateStatus that statusOf reads.
TLineSet::TLineSet(TBusinessObject& owner) : owner_(owner) {
    tblLine.AddField(kVersion, FieldType::Integer);
    tblLine.AddField(FieldDef(kUpdateStatus, FieldType::SmallInt).setBufferOnly());
    tblLine.AddField(kOldVersion, FieldType::Integer);
}

// Both cursors are switched together, so tblLine and the clone agree on whether marked-deleted
// lines are hidden.
void TLineSet::setFiltered(bool on) {
    tblLine.SetFiltered(on);
    ctblLine->SetFiltered(on);
}

// A line edited for the first time since its load becomes a changed line with
// the next version; new, changed and deleted lines keep their status.
void TLineSet::beforePost(DataSet& cursor) {
    // While the owner loads, rows are posted without status or version changes. Example: an
    // Unchanged line with OldVersion 4 is posted as Changed with Version 5, and a later edit of it
    // is not bumped again.
    if (owner_.Loading() || statusOf(cursor) != Unchanged)
        return;
    cursor.FieldByName(kVersion).setValueForce(cursor.FieldByName(kOldVersion).asInteger() + 1);
    cursor.FieldByName(kUpdateStatus).setValueForce(Changed);
}

void TLineSet::AssignName() { tblLine.SetName(dmApp->NewTempTableName()); }

void TLineSet::Open() {
    tblLine.Open();
    // The clone gets the buffer's name, and once filtering is on, both cursors hide lines whose
    // UpdateStatus is Deleted.
    ctblLine = tblLine.Clone();
    ctblLine->SetName(tblLine.Name());
    ctblLine->Open();
    tblLine.SetUpdateStatusFilter(Deleted);
    ctblLine->SetUpdateStatusFilter(Deleted);
    setFiltered(true);

    // A line inserted by the user through tblLine becomes New with Version 1; during a load this
    // handler does nothing.
    tblLine.OnNewRecord = [this](DataSet& t) {
        if (owner_.Loading())
            return;
        t.FieldByName(kUpdateStatus).setValueForce(New);
        t.FieldByName(kVersion).setValueForce(1);
    };
    // The clone accepts new rows only during a load (LoadFrom appends there); any other insert
    // through it throws, so user lines enter through tblLine.
    ctblLine->OnNewRecord = [this](DataSet&) {
        if (!owner_.Loading())
            throw Exception(QStringLiteral("ctblLineNewRecord called!"));
    };
    tblLine.BeforePost = [this](DataSet& t) { beforePost(t); };
    ctblLine->BeforePost = [this](DataSet& t) { beforePost(t); };
    // A post through either cursor, or a real delete through tblLine, marks the owner modified,
    // except while loading.
    auto modified = [this](DataSet&) {
        if (!owner_.Loading())
            owner_.SetModified();
    };
    tblLine.AfterPost = modified;
    ctblLine->AfterPost = modified;
    tblLine.AfterDelete = modified;
    // A stored line goes only through DeleteCurrent, which keeps it marked.
    tblLine.BeforeDelete = [this](DataSet& t) {
        // New lines, deletes during a load and the call made from DeleteCurrent (markingDeleted_)
        // pass; any other delete of a stored line throws, with its own message when the line is
        // already marked.
        if (owner_.Loading() || markingDeleted_ || statusOf(t) == New)
            return;
        if (statusOf(t) == Deleted)
            throw Exception(QStringLiteral("Error: record has already been deleted before!"));
        throw Exception(QStringLiteral("A stored line is deleted through its line set!"));
    };
}

// The owner's BeforeDelete rules run first; their silent refusal (EAbort)
// leaves the line as it is.
void TLineSet::DeleteCurrent() {
    DataSet& t = tblLine;
    try {
        switch (statusOf(t)) {
        case New:
            t.Delete(); // never stored: really deleted
            return;
        case Deleted:
            throw Exception(QStringLiteral("Error: record has already been deleted before!"));
        default:
            // With markingDeleted_ set, the handler installed by Open returns at once, so a
            // refusal can only come from a handler put in its place; Reset clears the flag on
            // every exit, throwing ones included.
            if (t.BeforeDelete) {
                markingDeleted_ = true;
                struct Reset {
                    bool& flag;
                    ~Reset() { flag = false; }
                } reset{markingDeleted_};
                t.BeforeDelete(t);
            }
            break;
        }
    } catch (const EAbort&) {
        return;
    }
    // Keep the row, marked deleted; the filter hides it and the save deletes
    // it under its version test. Its posting counts as the line's deletion.
    if (t.Editing())
        t.Cancel();
    // For this one post AfterPost is swapped for AfterDelete, so the marking fires the delete
    // handler; the original is restored on both the normal and the throwing path. beforePost sees
    // the status already Deleted and leaves Version alone.
    auto afterPost = std::move(t.AfterPost);
    t.AfterPost = t.AfterDelete;
    try {
        t.Edit();
        t.FieldByName(kUpdateStatus).setValueForce(Deleted);
        t.Post();
    } catch (...) {
        t.AfterPost = std::move(afterPost);
        throw;
    }
    t.AfterPost = std::move(afterPost);
}

void TLineSet::ForEachLine(const std::function<void(DataSet&)>& fn) {
    // The clone is filtered, so marked-deleted lines are skipped.
    DataSet& c = *ctblLine;
    for (c.First(); !c.Eof(); c.Next())
        fn(c);
}

void TLineSet::ForEachLineAndDeleted(const std::function<void(DataSet&, int)>& fn) {
    DataSet& c = *ctblLine;
    // The filter comes back on whether fn returns or throws.
    c.SetFiltered(false);
    try {
        for (c.First(); !c.Eof(); c.Next())
            fn(c, statusOf(c));
    } catch (...) {
        c.SetFiltered(true);
        throw;
    }
    c.SetFiltered(true);
}

void TLineSet::CopyOldValues() {
    // The clone is refreshed before the loop so it walks the rows as the buffer now holds them.
    ctblLine->Refresh();
    ForEachLine([](DataSet& c) { TBusinessObject::CopyOldFields(c); });
}

void TLineSet::Empty() { EmptyDataSet(*ctblLine); }

void TLineSet::CancelPending() {
    if (tblLine.Editing())
        tblLine.Cancel();
    // Leaves both cursors unfiltered, with marked-deleted lines visible, until RefreshBuffers
    // turns filtering back on.
    setFiltered(false);
}

void TLineSet::RefreshBuffers() {
    setFiltered(true);
    tblLine.Refresh();
    tblLine.First();
    // LastLineNo becomes the highest line number among visible lines, the base from which
    // NumberNewLines counts up.
    if (NumberLines)
        LastLineNo = MaxLineNo();
}

void TLineSet::CaptureInput() {
    // Ends any edit in progress on tblLine and refreshes the clone, so the clone loops of the save
    // see the user's last input.
    tblLine.CheckBrowseMode();
    ctblLine->Refresh();
}

void TLineSet::StampForSave() {
    CaptureInput();
    // Positions are renumbered before new lines get their numbers; both post through the clone and
    // so pass through beforePost.
    if (RenumberPositions)
        DoRenumberPositions();
    if (NumberLines)
        NumberNewLines();
}

void TLineSet::PrepareDelete() { ctblLine->Refresh(); }

bool TLineSet::IsModified() {
    // A pending edit is posted only when it holds changes, otherwise cancelled; the answer comes
    // back through the owner's flag, which TCompositeBusinessObject::IsModified reads again
    // afterwards.
    if (tblLine.Editing()) {
        tblLine.UpdateRecord();
        if (tblLine.Modified())
            tblLine.Post();
        else
            tblLine.Cancel();
    }
    return false; // a post sets the owner's Modified flag
}

int TLineSet::MaxLineNo() {
    // 0 when there are no visible lines; marked-deleted lines are not counted.
    int max = 0;
    ForEachLine([&](DataSet& c) { max = std::max(max, c.FieldByName(LineNoFieldName).asInteger()); });
    return max;
}

void TLineSet::NumberNewLines() {
    // New lines are numbered in visible order from LastLineNo + 1 without moving LastLineNo: with
    // LastLineNo 5, two new lines get 6 and 7.
    int next = LastLineNo;
    ForEachLine([&](DataSet& c) {
        if (statusOf(c) != New)
            return;
        c.Edit();
        c.FieldByName(LineNoFieldName).setValueForce(++next);
        c.Post();
    });
}

void TLineSet::DoRenumberPositions() {
    // Pos becomes 1, 2, 3 ... in visible order. An Unchanged line already at its non-null Pos is
    // left alone, so only lines that move are posted and turn Changed. Example: Pos 1, 3, 4
    // becomes 1, 2, 3, and only the last two are posted.
    int i = 0;
    ForEachLine([&](DataSet& c) {
        ++i;
        const Field pos = c.FieldByName(PosFieldName);
        if (statusOf(c) == Unchanged && pos.asInteger() == i && !pos.isNull())
            return;
        c.Edit();
        pos.setValueForce(i);
        c.Post();
    });
}

void TLineSet::SetLineMasterFields(const QVariant& masterId, const QVariant& masterVersion) {
    ForEachLine([&](DataSet& c) {
        // With master versions, every visible line is posted with the header's Id and Version, so
        // each stored line turns Changed and is rewritten under its version test; otherwise only
        // new lines get the master Id.
        if (LinesHaveMasterVersion) {
            c.Edit();
            c.FieldByName(MasterIdFieldName).setValueForce(masterId);
            c.FieldByName(MasterVersionFieldName).setValueForce(masterVersion);
            c.Post();
        } else if (statusOf(c) == New) {
            c.Edit();
            c.FieldByName(MasterIdFieldName).setValueForce(masterId);
            c.Post();
        }
    });
}

void TLineSet::LoadFrom(db::Statement& query, int masterId) {
    // The statement is opened in the app's transaction and its rows are appended to the clone,
    // which accepts them only while the owner loads.
    query.close();
    query.setParam(u"Id", masterId);
    query.open(dmApp->Tr());
    AppendAllFromQuery(*ctblLine, query);
    query.close();
}

void TLineSet::setOldParams(db::Statement& q, int masterId) {
    // Example: with KeyFieldNames {"LineNo_"} and no OldLineNo_ field, :OLD_LineNo_ takes the
    // current LineNo_; :OLD_Version comes from the line's OldVersion.
    q.setParam(u"OLD_MasterId", masterId);
    for (const QString& key : KeyFieldNames) {
        const auto oldKey = ctblLine->FindField(QStringLiteral("Old") + key);
        q.setParam(QStringLiteral("OLD_") + key,
                   oldKey ? oldKey->value() : ctblLine->FieldByName(key).value());
    }
    q.setParam(u"OLD_Version", ctblLine->FieldByName(kOldVersion).value());
}

void TLineSet::Write(bool headerIsNew, int masterId, db::Statement& insertLine,
                     db::Statement& updateLine, db::Statement& deleteLine) {
    DataSet& c = *ctblLine;
    // A new header's visible lines go straight to insertAll, without the status passes or version
    // tests.
    if (headerIsNew) {
        insertAll(insertLine);
        return;
    }
    // Filtering is off so the Deleted pass can reach hidden lines. The clone is scanned once per
    // pass, and each delete or update must touch exactly one row; any other count throws
    // CannotDelete or ChangedByAnother, and the catch turns the filter back on.
    c.SetFiltered(false);
    try {
        for (const int pass : {Deleted, Changed, New})
            for (c.First(); !c.Eof(); c.Next()) {
                if (statusOf(c) != pass)
                    continue;
                switch (pass) {
                case Deleted:
                    setOldParams(deleteLine, masterId);
                    if (deleteLine.execute(dmApp->Tr()) != 1)
                        throw Exception(Msg::CannotDelete);
                    break;
                case Changed:
                    AssignUpdateParams(updateLine, c);
                    setOldParams(updateLine, masterId);
                    if (updateLine.execute(dmApp->Tr()) != 1)
                        throw Exception(Msg::ChangedByAnother);
                    break;
                default:
                    ExecWithFieldParams(insertLine, c); // adds its row or fails
                    break;
                }
            }
    } catch (...) {
        c.SetFiltered(true);
        throw;
    }
    c.SetFiltered(true);
}

// Through a server, the lines of a new document go in blocks of 4 or 16
// rows, one round trip each, instead of one a line. An embedded file gains
// nothing from a block and its engine takes longer over it (a tenth of a
// 10-line invoice's save), so there each line is its own statement.
void TLineSet::insertAll(db::Statement& insertLine) {
    const auto single = [&] {
        ForEachLine([&](DataSet& line) { ExecWithFieldParams(insertLine, line); });
    };
    // Fewer than two lines, or a database without a server, use one statement per line.
    int count = 0;
    ForEachLine([&](DataSet&) { ++count; });
    if (count < 2 || !dmApp->Db().isServed()) {
        single();
        return;
    }
    // Block statements are cached by size and insert text. A build that fails is cached too, as an
    // empty entry that yields nullptr, so it is not attempted again.
    const auto blockOf = [&](int size) -> db::Statement* {
        const QString key = QString::number(size) + u':' + insertLine.sql();
        auto made = blocks_.find(key);
        if (made == blocks_.end())
            made = blocks_.insert(key, db::insertBlock(insertLine.sql(), size));
        return *made ? &blockSql_.get(**made) : nullptr;
    };
    // The 4-row block decides: when it cannot be built, every line goes singly.
    if (!blockOf(4)) {
        single();
        return;
    }
    // A block is made only of an insert whose parameters are its values,
    // each named once, in the columns' order.
    const QStringList& params = insertLine.paramNames();
    db::Statement* block = nullptr;
    int size = 0, row = 0, left = count;
    // run executes the block only when it holds rows, so a count that fills the last block exactly
    // does not execute it twice; row is reset either way.
    const auto run = [&] {
        if (block && row > 0)
            block->execute(dmApp->Tr());
        row = 0;
    };
    ForEachLine([&](DataSet& line) {
        // Each block starts with its parameters cleared: 16 rows while more than 4 lines are left,
        // else 4. Example: 21 lines run as a full 16-row block and then a 16-row block holding 5;
        // 3 lines run as one 4-row block holding 3, the unused row's parameters left cleared.
        if (row == 0) {
            size = left > 4 ? 16 : 4;
            block = blockOf(size);
            block->clearParams();
        }
        // Row r's markers: its flag, then the insert's parameters in order.
        int marker = row * int(params.size() + 1);
        // Example: with 3 parameters, row 2's flag is marker 8 and its values are markers 9 to 11.
        block->setParamAt(marker++, 1);
        for (const QString& name : params)
            block->setParamAt(marker++, line.FieldByName(name).value());
        --left;
        if (++row == size)
            run();
    });
    run();
}

void TLineSet::DeleteAll(int masterId, db::Statement& deleteLine) {
    // Runs unfiltered so lines marked deleted are removed too. New lines are skipped, never having
    // been stored, and each stored one must delete exactly one row.
    DataSet& c = *ctblLine;
    c.SetFiltered(false);
    try {
        for (c.First(); !c.Eof(); c.Next()) {
            if (statusOf(c) == New)
                continue;
            setOldParams(deleteLine, masterId);
            if (deleteLine.execute(dmApp->Tr()) != 1)
                throw Exception(Msg::CannotDelete);
        }
    } catch (...) {
        c.SetFiltered(true);
        throw;
    }
    c.SetFiltered(true);
}

// Lines is bound to this object and registered first, so the forwarded steps handle it before any
// later set.
TCompositeBusinessObject::TCompositeBusinessObject(const QString& className)
    : TBusinessObject(className), Lines(*this), tblLine(Lines.tblLine) {
    lineSets_.push_back(&Lines);
}

// Matches either cursor, so a handler given the clone also finds its set.
TLineSet* TCompositeBusinessObject::LineSetOf(const DataSet* lines) const {
    for (TLineSet* s : lineSets_)
        if (&s->tblLine == lines || s->ctblLine.get() == lines)
            return s;
    return nullptr;
}

void TCompositeBusinessObject::AssignBufferTables() {
    TBusinessObject::AssignBufferTables();
    for (TLineSet* s : lineSets_)
        s->AssignName();
}

void TCompositeBusinessObject::OpenBufferTables() {
    TBusinessObject::OpenBufferTables();
    for (TLineSet* s : lineSets_)
        s->Open();
}

void TCompositeBusinessObject::CopyOldValues() {
    TBusinessObject::CopyOldValues();
    for (TLineSet* s : lineSets_)
        s->CopyOldValues();
}

void TCompositeBusinessObject::EmptyBuffers() {
    // Line sets are emptied in reverse order and before the header's buffers; DisableControls and
    // PrepareDelete follow the same order, while the other steps run the base first.
    for (auto it = lineSets_.rbegin(); it != lineSets_.rend(); ++it)
        (*it)->Empty();
    TBusinessObject::EmptyBuffers();
}

void TCompositeBusinessObject::CancelPending() {
    TBusinessObject::CancelPending();
    for (TLineSet* s : lineSets_)
        s->CancelPending();
}

void TCompositeBusinessObject::RefreshBuffers() {
    TBusinessObject::RefreshBuffers();
    for (TLineSet* s : lineSets_)
        s->RefreshBuffers();
}

void TCompositeBusinessObject::DisableControls() {
    for (auto it = lineSets_.rbegin(); it != lineSets_.rend(); ++it)
        (*it)->tblLine.DisableControls();
    TBusinessObject::DisableControls();
}

void TCompositeBusinessObject::EnableControls() {
    TBusinessObject::EnableControls();
    for (TLineSet* s : lineSets_)
        s->tblLine.EnableControls();
}

void TCompositeBusinessObject::CaptureInput() {
    TBusinessObject::CaptureInput();
    for (TLineSet* s : lineSets_)
        s->CaptureInput();
}

void TCompositeBusinessObject::StampForSave() {
    TBusinessObject::StampForSave();
    for (TLineSet* s : lineSets_)
        s->StampForSave();
}

void TCompositeBusinessObject::PrepareForPost() {
    TBusinessObject::PrepareForPost();
    // Id and Version are read after the base step has run and are stamped into the lines as their
    // master fields.
    const QVariant id = Table.FieldByName(QStringLiteral("Id")).value();
    const QVariant version = Table.FieldByName(kVersion).value();
    for (TLineSet* s : lineSets_)
        if (s->LinesHaveMasterId)
            s->SetLineMasterFields(id, version);
}

void TCompositeBusinessObject::LoadWithLines(const TableSql& header, const TableSql& lines,
                                             int id) {
    // Header and lines load with the same Id; these three helpers cover Lines only, not Lines2.
    LoadWith(Sql.get(header.load), id);
    Lines.LoadFrom(Sql.get(lines.load), id);
}

void TCompositeBusinessObject::PostWithLines(const TableSql& header, const TableSql& lines) {
    // Insert state is read before PostWith posts the header, since it decides how Write sends the
    // lines; the Id is read after the header's save.
    const bool isNew = Table.State() == DataSetState::Insert;
    PostWith(Sql.get(header.insert), Sql.get(header.update));
    Lines.Write(isNew, Table.FieldByName(QStringLiteral("Id")).asInteger(), Sql.get(lines.insert),
                Sql.get(lines.update), Sql.get(lines.remove));
}

void TCompositeBusinessObject::DeleteWithLines(const TableSql& header, const TableSql& lines) {
    // The header is deleted before its lines, as DeleteAll expects.
    DeleteWith(Sql.get(header.remove));
    Lines.DeleteAll(Table.FieldByName(QStringLiteral("Id")).asInteger(), Sql.get(lines.remove));
}

void TCompositeBusinessObject::PrepareDelete() {
    for (auto it = lineSets_.rbegin(); it != lineSets_.rend(); ++it)
        (*it)->PrepareDelete();
    TBusinessObject::PrepareDelete();
}

bool TCompositeBusinessObject::IsModified() {
    // The base flag is read a second time because line sets report changes only by posting a
    // pending edit, which sets it; the call comes before || so every set is asked.
    const bool header = TBusinessObject::IsModified();
    bool lines = false;
    for (TLineSet* s : lineSets_)
        lines = s->IsModified() || lines;
    return TBusinessObject::IsModified() || header || lines;
}

TComposite2BusinessObject::TComposite2BusinessObject(const QString& className)
    : TCompositeBusinessObject(className), Lines2(*this), tblLine2(Lines2.tblLine) {
    lineSets_.push_back(&Lines2);
}
