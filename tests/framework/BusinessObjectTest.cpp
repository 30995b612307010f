// The save protocol on a real data file: ids and numbers, the version test,
// freeze and protection dates, rights, required fields, and the line writes of
// composite documents. Every failure checks that nothing was written.
#include "DataFileFixture.h"
#include "TestDocument.h"

#include "admin/EmployeeBO.h"
#include "admin/PaymentMethodBO.h"
#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "invoicing/TermsBO.h"
#include "util/Money.h"

#include <QDateTime>

namespace {

using testsupport::messageOf;

QVariant money(const char* text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); }

// Fixture for the document tests. Each test gets a data file from DataFileTest with the
// test-document schema applied, and a fresh TboTestDoc whose buffers start empty.
class Documents : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // The document is created only after every schema statement has run, so the tables it
        // reads and writes already exist in the file.
        for (const char* sql : kTestDocSchema)
            execSql(sql);
        doc_ = std::make_unique<TboTestDoc>();
    }
    void TearDown() override {
        // The document is released before DataFileTest::TearDown, while the data file it works on
        // is still there.
        doc_.reset();
        DataFileTest::TearDown();
    }

    // A new document with the given line descriptions, saved; returns its id.
    int saveNew(const QStringList& lines, const QString& ref = {}) {
        // Fills the header fields every test relies on. Description and Amount are required, as
        // RequiredFieldsAreCheckedInFieldOrder shows. It then posts the lines, saves, and reloads
        // by the new id, so the buffer holds what a user opening the stored document would see.
        TboTestDoc& d = *doc_;
        d.StartAppend();
        d.Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
        d.Table.FieldByName("Description").setValue("Stock count");
        d.Table.FieldByName("Amount").setValue(money("12.50"));
        // Without a typed reference, Ref stays null and Save draws the next number from the
        // counter.
        if (!ref.isEmpty())
            d.Table.FieldByName("Ref").setValue(ref);
        for (const QString& l : lines)
            addLine(l);
        d.Save();
        const int id = d.Table.FieldByName("Id").asInteger();
        // Reloading resets the line buffers to the stored state, so the edits a test makes next
        // start from saved versions and positions.
        d.Load(id);
        return id;
    }
    void addLine(const QString& description, DataSet* lines = nullptr) {
        // Lines go to tblLine unless another buffer is passed. tblLine2 names its text column
        // Note, and every other buffer uses Description.
        DataSet& t = lines ? *lines : doc_->tblLine;
        t.Append();
        t.FieldByName(lines == &doc_->tblLine2 ? "Note" : "Description").setValue(description);
        t.Post();
    }
    // "LineNo_:Pos:Version:Description" of the stored lines, in Pos order.
    QStringList storedLines(int id, const QString& table = "TestDocLine") {
        QStringList out;
        // Picks the text column to match addLine: TestDocLine stores the text in Description, and
        // any other line table stores it in Note.
        const QString col = table == "TestDocLine" ? "Description" : "Note";
        // Reads straight from the file inside the application's transaction, not through the
        // document's buffers, so the strings show what Save actually wrote. Pos gives the display
        // order, which can differ from LineNo_, as in "3:2:2:c".
        for (const db::Row& r : db::selectRows(
                 dmApp->Db(), dmApp->Tr(),
                 QString("select * from %1 where MasterId = :Id order by Pos").arg(table),
                 {{"Id", id}}))
            out << QString("%1:%2:%3:%4")
                       .arg(r.value(u"LineNo_").toInt())
                       .arg(r.value(u"Pos").toInt())
                       .arg(r.value(u"Version").toInt())
                       .arg(r.value(col).toString());
        return out;
    }
    // The counter that drawn references advance; a typed reference leaves it alone.
    int docRefLastId() { return scalar("select LastId from DocRef where Doc = 'TestDoc'").toInt(); }

    std::unique_ptr<TboTestDoc> doc_;
};

TEST_F(Documents, NewDocumentsDrawIdAndNumberAndKeepATypedNumber) {
    EXPECT_EQ(doc_->ItemName(), "TestDoc");
    EXPECT_TRUE(doc_->Table.Name().startsWith("Tmp"));
    // On the first save the id and the reference both come out as number one. Version and
    // OldVersion both read 1 after the reload. Lines a and b get LineNo_ and Pos 1 and 2, each at
    // version 1.
    const int first = saveNew({"a", "b"});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(doc_->Table.FieldByName("Ref").asString(), "TD-0001");
    EXPECT_EQ(doc_->Table.FieldByName("Version").asInteger(), 1);
    EXPECT_EQ(doc_->Table.FieldByName("OldVersion").asInteger(), 1);
    EXPECT_FALSE(doc_->Table.FieldByName("CreationDate").isNull());
    EXPECT_EQ(storedLines(first), (QStringList{"1:1:1:a", "2:2:1:b"}));

    // A typed reference keeps its leading spaces exactly as typed.
    const int second = saveNew({}, "  MY-REF");
    EXPECT_EQ(second, 2);
    EXPECT_EQ(doc_->Table.FieldByName("Ref").asString(), "  MY-REF"); // typed: kept as typed
    // Ids and references use separate counters: the id moved on to 2, but the typed reference left
    // DocRef's LastId at 1.
    EXPECT_EQ(docRefLastId(), 1);
}

// References are unique per kind of document: a typed one that exists is
// refused, and a counter set back below numbers in use skips them.
TEST_F(Documents, ReferencesNeverRepeat) {
    // Stores a typed reference first, then a drawn one, so both kinds exist for the duplicate
    // checks below.
    saveNew({}, "MY-REF");
    saveNew({});
    EXPECT_EQ(doc_->Table.FieldByName("Ref").asString(), "TD-0001");
    const int before = scalar("select count(*) from TestDoc").toInt();
    // A typed duplicate is refused whether it copies a typed reference or a drawn one, and the row
    // count checked next shows neither attempt wrote a header.
    EXPECT_EQ(messageOf([&] { saveNew({}, "MY-REF"); }), "Doc No MY-REF already exists!");
    EXPECT_EQ(messageOf([&] { saveNew({}, "TD-0001"); }), "Doc No TD-0001 already exists!");
    EXPECT_EQ(scalar("select count(*) from TestDoc").toInt(), before);

    saveNew({}, "TD-0003");
    // With LastId back at 0, the next candidate is TD-0001, which exists, so the draw moves on to
    // TD-0002. The draw after that meets the typed TD-0003 and lands on TD-0004.
    execSql("update DocRef set LastId = 0 where Doc = 'TestDoc'"); // "Last No" lowered
    saveNew({});
    EXPECT_EQ(doc_->Table.FieldByName("Ref").asString(), "TD-0002");
    saveNew({});
    EXPECT_EQ(doc_->Table.FieldByName("Ref").asString(), "TD-0004"); // TD-0003 passed over
    // Over all stored documents, the number of distinct references equals the number of rows, so
    // no reference repeats.
    EXPECT_EQ(scalar("select count(distinct Ref) from TestDoc").toInt(),
              scalar("select count(*) from TestDoc").toInt());
}

TEST_F(Documents, AFailedSaveWritesNothingAndReleasesTheNumber) {
    doc_->StartAppend();
    doc_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
    doc_->Table.FieldByName("Description").setValue("Will fail");
    doc_->Table.FieldByName("Amount").setValue(money("1"));
    addLine("line");
    // The simulated failure strikes after the lines are written inside the save. The checks below
    // show that header, lines and both counters were all undone.
    doc_->FailAfterLines = true;
    EXPECT_EQ(messageOf([&] { doc_->Save(); }), "new TestDoc: Simulated failure after the lines");

    EXPECT_TRUE(doc_->Table.FieldByName("Ref").isNull()); // the drawn number was cleared
    EXPECT_EQ(doc_->Table.FieldByName("Description").asString(), "Will fail"); // input kept
    // Both the reference counter in DocRef and the id counter in LastId are back at 0, so the
    // failed save used up neither a number nor an id.
    EXPECT_EQ(docRefLastId(), 0);
    EXPECT_EQ(scalar("select LastId from LastId where Name = 'TestDoc'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from TestDoc").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from TestDocLine").toInt(), 0);

    // The same buffer saves once the cause is gone, with the same first number.
    doc_->FailAfterLines = false;
    // The same buffer, lines included, saves on the second try and draws TD-0001 again, which is
    // the number released by the failure.
    doc_->Save();
    EXPECT_EQ(doc_->Table.FieldByName("Ref").asString(), "TD-0001");
    EXPECT_EQ(scalar("select count(*) from TestDocLine").toInt(), 1);
}

TEST_F(Documents, RequiredFieldsAreCheckedInFieldOrder) {
    doc_->StartAppend();
    // Fields are checked in the order they were added. With both empty, the error names
    // Description. Once Description is filled, Amount is reported. Neither refusal leaves a row or
    // advances the counter.
    EXPECT_EQ(messageOf([&] { doc_->Save(); }), "new TestDoc: Description field is required!");
    doc_->Table.FieldByName("Description").setValue("x");
    EXPECT_EQ(messageOf([&] { doc_->Save(); }), "new TestDoc: Amount field is required!");
    EXPECT_EQ(scalar("select count(*) from TestDoc").toInt(), 0);
    EXPECT_EQ(docRefLastId(), 0);
}

TEST_F(Documents, FreezeAndProtectionDates) {
    const int id = saveNew({"a"});
    // Writes both dates into every Protect row, then refreshes the application's shared tables so
    // the next save sees them without reopening the file.
    const auto setDates = [&](const QString& freeze, const QString& protection) {
        execSql("update Protect set FreezeDate = :F, ProtectionA = :P", {{"F", freeze}, {"P", protection}});
        dmApp->RefreshSharedTables();
    };
    // Each successful rename raises the stored Version by one; a refused one changes nothing.
    const auto rename = [&](const QString& text) {
        doc_->Load(id);
        doc_->EnsureEditing();
        doc_->Table.FieldByName("Description").setValue(text);
        doc_->Save();
    };
    // Without a protect column for this document, only the freeze date counts.
    execSql("alter table Protect add TestDoc smallint");
    execSql("update Protect set TestDoc = 1");

    // With the freeze date set to the document's own day, both update and delete are refused, each
    // with its own wording.
    setDates("2026-03-10", QString());
    EXPECT_EQ(messageOf([&] { rename("frozen"); }),
              "TD-0001: Cannot update data that are before the freeze date!");
    doc_->Load(id);
    EXPECT_EQ(messageOf([&] { doc_->Delete(); }),
              "TD-0001: Cannot delete data that are before data freeze date!");
    // A freeze date one day before the document's date lets the save through. So a record dated on
    // the freeze date counts as frozen, and a later one does not.
    setDates("2026-03-09", QString());
    rename("a day later it saves");

    setDates(QString(), "2026-03-10");
    // Only the protection date is set now. The rights function grants every right except 6, and
    // both the update and the delete ask for right 6 and fail.
    dmApp->SetRightsFunction([](const QString&, int right) { return right != 6; });
    EXPECT_EQ(messageOf([&] { rename("protected"); }), "TD-0001: Update protected right required!");
    doc_->Load(id);
    EXPECT_EQ(messageOf([&] { doc_->Delete(); }), "TD-0001: Update protected right required!");
    // Clearing the rights function restores the default answer, under which the protected save
    // succeeds.
    dmApp->SetRightsFunction({});
    rename("with right 6");

    EXPECT_EQ(scalar("select Description from TestDoc").toString(), "with right 6");
    // Version 3 means three writes: the first save plus two successful renames. None of the
    // refused attempts counted.
    EXPECT_EQ(scalar("select Version from TestDoc").toInt(), 3);

    // Another workstation freezes: the next save here is bound at once,
    // without reopening the file (its stored version changed).
    {
        // A second Database with its own transaction acts as the other workstation. It commits and
        // detaches before the next save here, so this process's connection can see the change.
        db::Database other;
        other.attach(file_, "SYSDBA", "");
        db::Transaction tr(other);
        tr.start();
        db::exec(other, tr,
                 "update Protect set FreezeDate = '2026-03-31', Version = Version + 1 where Id = 1");
        tr.commit();
        other.detach();
    }
    EXPECT_EQ(messageOf([&] { rename("after the other's freeze"); }),
              "TD-0001: Cannot update data that are before the freeze date!");
}

TEST_F(Documents, RightsAreAskedByItemName) {
    const int id = saveNew({});
    // Each case denies one right: 1 view, 2 add, 3 update, 4 delete. Update and delete messages
    // carry the reference, while view and add do not.
    struct Case {
        int denied;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {1, [&] { doc_->Load(id); }, "View right required!"},
        {2, [&] { doc_->StartAppend(); }, "Add right required!"},
        {3, [&] { doc_->Load(id); doc_->Save(); }, "TD-0001: Update right required!"},
        {4, [&] { doc_->Load(id); doc_->Delete(); }, "TD-0001: Deletion right required!"},
    };
    for (const Case& c : cases) {
        QString asked;
        // The lambda captures c and asked by reference, and it is reinstalled on every pass, so it
        // always denies the current case's right and records which item was asked about.
        dmApp->SetRightsFunction([&](const QString& item, int right) {
            asked = item;
            return right != c.denied;
        });
        EXPECT_EQ(messageOf(c.action), c.message);
        EXPECT_EQ(asked, "TestDoc");
    }
    dmApp->SetRightsFunction({});
    // Version is still 1, so the update refused in case 3 wrote nothing.
    EXPECT_EQ(scalar("select Version from TestDoc").toInt(), 1);
}

TEST_F(Documents, MissingRecordLeavesTheBufferEmpty) {
    saveNew({"a"});
    // The failed load clears the header and the lines instead of keeping the record loaded before
    // it.
    EXPECT_THROW(doc_->Load(999), ERecordNotFound);
    EXPECT_TRUE(doc_->IsEmpty());
    EXPECT_EQ(doc_->tblLine.RecordCount(), 0);
}

TEST_F(Documents, DeletingLinesRenumbersAndWritesOnlyWhatChanged) {
    const int id = saveNew({"a", "b", "c"});
    // Row 2 is "b". DeleteCurrent takes it out of view at once, and the document counts as
    // modified.
    doc_->tblLine.MoveTo(2);
    doc_->Lines.DeleteCurrent();
    EXPECT_EQ(doc_->tblLine.RecordCount(), 2); // gone from view at once
    EXPECT_TRUE(doc_->IsModified());

    // A line added and deleted before saving never reaches the data file.
    addLine("temporary");
    doc_->tblLine.Last();
    doc_->Lines.DeleteCurrent();
    // Trace: a, b and c are stored at Pos 1, 2 and 3. "b" is deleted and "temporary" is added and
    // removed, so it is never inserted. "c" moves from Pos 3 to Pos 2 and its version rises to 2,
    // while it keeps LineNo_ 3.
    doc_->Save();
    // "a" is untouched; "c" moved to Pos 2 and was saved as changed.
    EXPECT_EQ(storedLines(id), (QStringList{"1:1:1:a", "3:2:2:c"}));

    // Deleting it again through a cursor without the filter is refused.
    doc_->Load(id);
    doc_->tblLine.First();
    doc_->Lines.DeleteCurrent();
    // With the filter off, the row that DeleteCurrent hid is visible again under First, and
    // deleting it directly through the data set is refused.
    doc_->tblLine.SetFiltered(false);
    doc_->tblLine.First();
    EXPECT_EQ(messageOf([&] { doc_->tblLine.Delete(); }), "Error: record has already been deleted before!");
}

TEST_F(Documents, EditingALineTwiceRaisesItsVersionOnce) {
    const int id = saveNew({"a", "b"});
    for (const char* text : {"a1", "a2"}) {
        doc_->tblLine.First();
        doc_->tblLine.Edit();
        doc_->tblLine.FieldByName("Description").setValue(text);
        doc_->tblLine.Post();
    }
    doc_->Save();
    EXPECT_EQ(storedLines(id), (QStringList{"1:1:2:a2", "2:2:1:b"}));
}

TEST_F(Documents, NewLinesAreNumberedAfterTheLargestLoadedNumber) {
    const int id = saveNew({"a"});
    execSql("update TestDocLine set LineNo_ = 7 where MasterId = :Id", {{"Id", id}});
    doc_->Load(id);
    addLine("x");
    addLine("y");
    doc_->Save();
    // New numbers come from the largest loaded LineNo_ (7), giving 8 and 9. Counting lines plus
    // one would have given 2 and 3. Pos still follows buffer order: 1, 2, 3.
    EXPECT_EQ(storedLines(id), (QStringList{"7:1:1:a", "8:2:1:x", "9:3:1:y"}));
}

TEST_F(Documents, TheSecondLineSetIsIndependent) {
    const int id = saveNew({"a"});
    // Freshly loaded, the document is unmodified. A change to tblLine2 alone marks it modified and
    // is enough to make Save write.
    EXPECT_FALSE(doc_->IsModified());
    addLine("note", &doc_->tblLine2);
    EXPECT_TRUE(doc_->IsModified());
    doc_->Save();
    EXPECT_EQ(storedLines(id), (QStringList{"1:1:1:a"}));
    EXPECT_EQ(storedLines(id, "TestDocLine2"), (QStringList{"1:1:1:note"}));

    doc_->Load(id);
    // Deleting the document removes the header and the rows in both line tables.
    doc_->Delete();
    EXPECT_EQ(scalar("select count(*) from TestDoc").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from TestDocLine").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from TestDocLine2").toInt(), 0);
}

TEST_F(Documents, FailedLineWriteRollsBackTheHeader) {
    const int id = saveNew({"a", "b"});
    doc_->tblLine.First();
    doc_->tblLine.Edit();
    doc_->tblLine.FieldByName("Description").setValue("changed");
    doc_->tblLine.Post();
    doc_->EnsureEditing();
    doc_->Table.FieldByName("Description").setValue("new header text");
    // Someone else changed line 1 meanwhile.
    execSql("update TestDocLine set Version = 5 where MasterId = :Id and LineNo_ = 1", {{"Id", id}});
    EXPECT_EQ(messageOf([&] { doc_->Save(); }),
              "TD-0001: Cannot update record because it has been changed or deleted by another "
              "user!");
    EXPECT_EQ(scalar("select Description from TestDoc").toString(), "Stock count");
    EXPECT_EQ(scalar("select Version from TestDoc").toInt(), 1);
    EXPECT_EQ(storedLines(id), (QStringList{"1:1:5:a", "2:2:1:b"}));
    EXPECT_EQ(doc_->tblLine.FieldByName("Description").asString(), "changed"); // kept
}

// Lines keyed by what they apply to, as payment lines are keyed by the
// invoice: (SourceKind, SourceId) within the master, which the user may change.
class TboTestApp : public TCompositeBusinessObject {
public:
    // Lines here are identified by SourceKind and SourceId instead of a line number. Each key
    // field gets an Old twin in the buffer, which lets a stored line be found by the key it was
    // saved under after the user changes it. OpenBuffers runs last, once every field has been
    // added.
    TboTestApp()
        : TCompositeBusinessObject(QStringLiteral("TboTestApp")),
          header_(TableSql::ForRecord("TestApp", {"Id", "Version", "Description"})),
          lines_(TableSql::ForLines("TestAppLine",
                                    {"MasterId", "SourceKind", "SourceId", "Version", "Amount"},
                                    "SourceKind, SourceId", {"SourceKind", "SourceId"})) {
        Table.AddField(FieldDef("Description", FieldType::String, 50));
        tblLine.AddField(FieldDef("MasterId", FieldType::Integer));
        for (const QString key : {"SourceKind", "SourceId"}) {
            tblLine.AddField(FieldDef(key, FieldType::Integer));
            tblLine.AddField(FieldDef("Old" + key, FieldType::Integer));
        }
        tblLine.AddField(FieldDef("Amount", FieldType::Currency));
        // Tells the line handler which fields identify a line, in place of a line number.
        Lines.KeyFieldNames = {"SourceKind", "SourceId"};
        OpenBuffers();
    }

protected:
    // The three overrides pass the header and line table descriptions to the shared load, post and
    // delete helpers; that is all this document has to supply.
    void LoadRecord(int id) override { LoadWithLines(header_, lines_, id); }
    void DoPost() override { PostWithLines(header_, lines_); }
    void DeleteRecord() override { DeleteWithLines(header_, lines_); }

private:
    TableSql header_, lines_;
};

// Fixture for the keyed-line tests. Its line table's primary key (MasterId, SourceKind, SourceId)
// lets the file itself refuse two stored lines of one master on the same key.
class KeyedLines : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        execSql("create table TestApp (Id integer not null primary key, Version integer not null, "
                "Description varchar(50))");
        execSql(
            "create table TestAppLine (MasterId integer not null, SourceKind smallint not null, "
            "SourceId integer not null, Version integer not null, Amount numeric(18,4), "
            "primary key (MasterId, SourceKind, SourceId))");
        // Seeds the id counter for TestApp, so the first saved header gets its id from it.
        execSql("insert into LastId (Name, LastId) values ('TestApp', 0)");
        doc_ = std::make_unique<TboTestApp>();
    }
    void TearDown() override {
        doc_.reset();
        DataFileTest::TearDown();
    }
    void addLine(int kind, int source, const char* amount) {
        DataSet& t = doc_->tblLine;
        t.Append();
        t.FieldByName("SourceKind").setValue(kind);
        t.FieldByName("SourceId").setValue(source);
        t.FieldByName("Amount").setValue(money(amount));
        t.Post();
    }
    // Walks from the first line to the one with both key values. If none matches, FAIL records a
    // fatal failure and returns from this helper only.
    void moveTo(int kind, int source) {
        DataSet& t = doc_->tblLine;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("SourceKind").asInteger() == kind &&
                t.FieldByName("SourceId").asInteger() == source)
                return;
        FAIL() << "no line " << kind << ":" << source;
    }
    // "SourceKind:SourceId:Version:cents" of the stored lines.
    QStringList stored() {
        QStringList out;
        for (const db::Row& r :
             db::selectRows(dmApp->Db(), dmApp->Tr(),
                            "select SourceKind, SourceId, Version, "
                            "cast(Amount * 100 as integer) as Cents from TestAppLine "
                            "order by SourceKind, SourceId"))
            out << QString("%1:%2:%3:%4")
                       .arg(r.value(u"SourceKind").toInt())
                       .arg(r.value(u"SourceId").toInt())
                       .arg(r.value(u"Version").toInt())
                       .arg(r.value(u"Cents").toInt());
        return out;
    }
    // Saves three lines, keyed (0,1), (0,2) and (1,1) with amounts 10, 20 and 5, then reloads so
    // every line carries its stored version and old key.
    int saveNew() {
        doc_->StartAppend();
        doc_->Table.FieldByName("Description").setValue("Receipt");
        addLine(0, 1, "10");
        addLine(0, 2, "20");
        addLine(1, 1, "5");
        doc_->Save();
        const int id = doc_->Table.FieldByName("Id").asInteger();
        doc_->Load(id);
        return id;
    }

    std::unique_ptr<TboTestApp> doc_;
};

// A stored line moved onto the key of a line deleted in the same edit, a new
// line on the key it left, a line deleted and its key added again: deletes
// go first, and each stored line is written under its own version test,
// found by its old key.
TEST_F(KeyedLines, ChangedKeysDeletesAndInsertsSaveInOneGo) {
    const int id = saveNew();
    EXPECT_EQ(stored(), (QStringList{"0:1:1:1000", "0:2:1:2000", "1:1:1:500"}));
    moveTo(0, 2);
    doc_->Lines.DeleteCurrent();
    moveTo(0, 1);
    doc_->tblLine.Edit();
    doc_->tblLine.FieldByName("SourceId").setValue(2);
    doc_->tblLine.FieldByName("Amount").setValue(money("25"));
    doc_->tblLine.Post();
    addLine(0, 1, "7");
    moveTo(1, 1);
    doc_->Lines.DeleteCurrent();
    addLine(1, 1, "6");
    doc_->Save();
    // Trace: the stored (0,2) is deleted. The stored (0,1) moves to (0,2) at 25 and becomes
    // version 2. A new (0,1) holds 7. (1,1) is deleted and added again at 6, so it is a fresh
    // insert at version 1. Under the primary key, the moved line can take (0,2) only once the old
    // one is gone, and the new (0,1) only once the moved line has left it.
    EXPECT_EQ(stored(), (QStringList{"0:1:1:700", "0:2:2:2500", "1:1:1:600"}));

    // Loaded again, the moved line keys on its new values.
    doc_->Load(id);
    moveTo(0, 2);
    doc_->tblLine.Edit();
    // After the reload the moved line's old key is (0,2). Moving it to (2,3) updates it to version
    // 3, and it now sorts last.
    doc_->tblLine.FieldByName("SourceKind").setValue(2);
    doc_->tblLine.FieldByName("SourceId").setValue(3);
    doc_->tblLine.Post();
    doc_->Save();
    EXPECT_EQ(stored(), (QStringList{"0:1:1:700", "1:1:1:600", "2:3:3:2500"}));

    doc_->Load(id);
    doc_->Delete();
    // Deleting the document removes every line as well.
    EXPECT_EQ(scalar("select count(*) from TestAppLine").toInt(), 0);
}

// Another user changed the stored line meanwhile: changing its key or deleting
// it is refused and nothing of the save stays.
TEST_F(KeyedLines, AConcurrentChangeOfAKeyedLineFailsTheSave) {
    // The first case changes the stale line's key, and the second deletes it. In both, a new line
    // and a header change ride along and must be rolled back too.
    struct Case {
        std::function<void()> edit;
        const char* message;
    } cases[] = {
        {[&] {
             doc_->tblLine.Edit();
             doc_->tblLine.FieldByName("SourceId").setValue(9);
             doc_->tblLine.Post();
         },
         "Cannot update record because it has been changed or deleted by another user!"},
        {[&] { doc_->Lines.DeleteCurrent(); }, "Cannot delete record!"},
    };
    const int id = saveNew();
    for (const Case& c : cases) {
        // Each pass reloads, dropping the previous pass's refused edits, and then raises the
        // stored version of (0,2) so the buffer's copy is stale.
        doc_->Load(id);
        execSql(
            "update TestAppLine set Version = Version + 1 where SourceKind = 0 and SourceId = 2");
        const QStringList before = stored();
        moveTo(0, 2);
        c.edit();
        addLine(3, 3, "1");
        doc_->EnsureEditing();
        doc_->Table.FieldByName("Description").setValue("changed");
        EXPECT_EQ(messageOf([&] { doc_->Save(); }), c.message);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(scalar("select Description from TestApp").toString(), "Receipt");
    }
}

TEST_F(Documents, OnlyTheOutermostUpdateBracketRefreshes) {
    const int id = saveNew({"a"});
    int refreshes = 0;
    // The refresh callback counts how often the document announces a finished update.
    doc_->OnRefresh = [&](TBusinessObject&) { ++refreshes; };
    doc_->BeginUpdate();
    doc_->BeginUpdate();
    // Closing the inner bracket only lowers the depth. No refresh fires and the document still
    // reports Loading.
    doc_->EndUpdate();
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(doc_->Loading());
    doc_->EndUpdate();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(doc_->Loading());
    // A load fires exactly one refresh of its own.
    doc_->Load(id);
    EXPECT_EQ(refreshes, 2);
}

// Two users load the same record; the second save fails and changes nothing.
TEST_F(Documents, TheSecondOfTwoConcurrentSavesFails) {
    TboTerms first, second;
    first.StartAppend();
    first.Table.FieldByName("Name").setValue("Net 45");
    first.Save();
    const int id = first.Table.FieldByName("Id").asInteger();
    first.Load(id);
    second.Load(id);
    // Both objects loaded version 1 of the same record and each changes DueDay, first to 45 and
    // second to 60.
    for (TboTerms* t : {&first, &second}) {
        t->EnsureEditing();
        t->Table.FieldByName("DueDay").setValue(t == &first ? 45 : 60);
    }
    first.Save();
    // The first save raised the stored version, so the second save's version test fails and the
    // stored DueDay stays 45. The delete from the stale buffer is refused as well, and the row
    // survives.
    EXPECT_EQ(messageOf([&] { second.Save(); }),
              "Cannot update record because it has been changed or deleted by another user!");
    EXPECT_EQ(scalar("select DueDay from Terms where Id = :Id", {{"Id", id}}).toInt(), 45);
    EXPECT_EQ(messageOf([&] { second.Delete(); }), "Cannot delete record!");
    EXPECT_EQ(scalar("select count(*) from Terms where Id = :Id", {{"Id", id}}).toInt(), 1);
}

TEST_F(Documents, TheFirstRealRecordsRoundTrip) {
    TboTerms terms;
    terms.StartAppend();
    // A new Terms record starts with Kind 0 and DiscountPerc 0 before anything is typed.
    EXPECT_EQ(terms.Table.FieldByName("Kind").asInteger(), 0);
    EXPECT_EQ(terms.Table.FieldByName("DiscountPerc").asFloat(), 0.0);
    terms.Table.FieldByName("Name").setValue("EOM");
    terms.Table.FieldByName("Kind").setValue(2);
    terms.Save();
    EXPECT_EQ(terms.Table.FieldByName("Id").asInteger(), 101); // after the shipped terms

    TboEmployee employee;
    employee.StartAppend();
    EXPECT_EQ(employee.Table.FieldByName("IsActive").asString(), "T");
    // A new employee starts active ("T"). Saving it without a name is refused, and this message
    // carries no record prefix.
    EXPECT_EQ(messageOf([&] { employee.Save(); }), "Name field is required!");
    employee.Table.FieldByName("Name").setValue("Ada Lovelace");
    employee.Table.FieldByName("Initial").setValue("AL");
    employee.Save();
    const int empId = employee.Table.FieldByName("Id").asInteger();
    employee.Load(empId);
    employee.EnsureEditing();
    employee.Table.FieldByName("IsActive").setValue("F");
    employee.Save();
    EXPECT_EQ(scalar("select IsActive from Employee where Id = :Id", {{"Id", empId}}).toString(), "F");

    TboPaymentMethod method;
    // Loads the payment method with id 1, which the data file already holds as "Cash", and deletes
    // it for good.
    method.Load(1);
    EXPECT_EQ(method.Table.FieldByName("Name").asString(), "Cash");
    method.Delete();
    EXPECT_EQ(scalar("select count(*) from PaymentMethod where Id = 1").toInt(), 0);
}

} // namespace
