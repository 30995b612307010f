// Repositories and lists: shared, counted instances; the list protocol that
// couples scrolling to the business object, with its save questions.
#include "DataFileFixture.h"
#include "ScriptedPrompt.h"

#include "admin/EmployeeBO.h"
#include "core/Exceptions.h"
#include "framework/Repository.h"
#include "invoicing/TermsBO.h"
#include "invoicing/TermsBOL.h"

namespace {

using testsupport::ScriptedPrompt;

using testsupport::messageOf;

class Lists : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        context_ = std::make_unique<TdmContext>();
        dmContext = context_.get();
        context_->BusinessObjects.Register("Terms", [] { return std::make_unique<TboTerms>(); });
        context_->BusinessObjects.Register("Employee",
                                           [] { return std::make_unique<TboEmployee>(); });
        context_->BusinessObjectLists.Register("Terms",
                                               [] { return std::make_unique<TbolTerms>(); });
    }
    void TearDown() override {
        context_.reset();
        dmContext = nullptr;
        DataFileTest::TearDown();
    }
    TbolTerms& list() {
        if (!list_)
            list_ = context_->BusinessObjectLists.AcquireAs<TbolTerms>("Terms");
        return *list_;
    }
    QString boName() { return list().BusinessObject->Table.FieldByName("Name").asString(); }
    QString rowName() { return list().Query.FieldByName("Name").asString(); }
    void rename(const QString& name) {
        list().BusinessObject->EnsureEditing();
        list().BusinessObject->Table.FieldByName("Name").setValue(name);
    }

    std::unique_ptr<TdmContext> context_;
    TbolTerms* list_ = nullptr;
    ScriptedPrompt prompt_;
};

TEST_F(Lists, RepositoriesShareOneCountedInstancePerName) {
    TDataModuleRepository& bos = context_->BusinessObjects;
    auto* a = bos.Acquire("Employee");
    auto* b = bos.Acquire("Employee");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Name, "Employee");
    EXPECT_EQ(bos.ReferenceCount("Employee"), 2);
    bos.Release(a);
    EXPECT_TRUE(bos.IsCreated("Employee"));
    bos.Release(b);
    EXPECT_FALSE(bos.IsCreated("Employee"));
    EXPECT_EQ(messageOf([&] { bos.Acquire("Nobody"); }), "Nobody not found!");

    // A list holds its business object: both go with the list's last release.
    TbolTerms& l = list();
    EXPECT_EQ(bos.ReferenceCount("Terms"), 1);
    context_->BusinessObjectLists.Release(&l);
    list_ = nullptr;
    EXPECT_FALSE(bos.IsCreated("Terms"));

    TboTerms stray; // never acquired: has no record in the count
    stray.Name = "Terms";
    EXPECT_EQ(messageOf([&] { bos.Release(&stray); }), "Reference count < 1!");
}

TEST_F(Lists, ConnectingLoadsTheFirstRowAndScrollingLoadsAfterThePause) {
    EXPECT_EQ(rowName(), "2% 10 Net 30"); // ordered by name
    EXPECT_EQ(boName(), "2% 10 Net 30");
    list().Query.Next();
    EXPECT_TRUE(list().Timer.isActive()); // loads after the pause
    EXPECT_EQ(boName(), "2% 10 Net 30");
    list().TimerTimer();
    EXPECT_EQ(boName(), "COD");
    EXPECT_TRUE(prompt_.questions.isEmpty());
}

TEST_F(Lists, LeavingAModifiedRecordAsks) {
    list();
    rename("Changed");
    // Cancel: the cursor stays and the changes stay.
    EXPECT_THROW(list().Query.Next(), EAbort);
    EXPECT_EQ(list().Query.RecNo(), 1);
    EXPECT_EQ(boName(), "Changed");

    // No: the changes are dropped and the list re-queried.
    prompt_.answers = {UserPrompt::No};
    list().Query.Next();
    list().TimerTimer();
    EXPECT_EQ(boName(), "COD");
    EXPECT_EQ(scalar("select count(*) from Terms where Name = 'Changed'").toInt(), 0);

    // Yes: saved before moving on.
    rename("COD (saved)");
    prompt_.answers = {UserPrompt::Yes};
    list().Query.Next();
    list().TimerTimer();
    EXPECT_EQ(scalar("select count(*) from Terms where Name = 'COD (saved)'").toInt(), 1);
    EXPECT_EQ(prompt_.questions, QStringList(3, "Do you want to save the changes you made?"));
}

TEST_F(Lists, SavingRelocatesTheRecordWhereverTheSortPutsIt) {
    const int id = list().CurrentId().toInt();
    rename("Zulu terms");
    list().SaveAndLocate();
    EXPECT_EQ(list().CurrentId().toInt(), id);
    EXPECT_EQ(list().Query.RecNo(), list().Query.RecordCount()); // now last by name
    EXPECT_EQ(boName(), "Zulu terms");
    EXPECT_FALSE(list().IsModified());
}

TEST_F(Lists, ASaveReReadsOnlyItsOwnRowWhereTheListCanTell) {
    auto names = [&] {
        QStringList out;
        DataSet& q = list().Query;
        for (int i = 1; i <= q.RecordCount(); ++i)
            out << q.ValueAt(i, q.FieldIndex("Name")).toString();
        return out;
    };
    ASSERT_EQ(names(), (QStringList{"2% 10 Net 30", "COD", "Net 30"}));
    // Another workstation renames a row: only a full read shows it.
    execSql("update Terms set Name = 'Net 45' where Id = 2");

    rename("Zulu");
    list().SaveAndLocate();
    EXPECT_EQ(names(), (QStringList{"COD", "Net 30", "Zulu"}));
    EXPECT_EQ(rowName(), "Zulu");
    EXPECT_EQ(boName(), "Zulu");
    rename("Alpha");
    list().SaveAndLocate();
    EXPECT_EQ(names(), (QStringList{"Alpha", "COD", "Net 30"}));
    EXPECT_EQ(rowName(), "Alpha");

    // A filter changed but not yet applied: the whole list is read.
    list().ResetFilter();
    rename("Bravo");
    list().SaveAndLocate();
    EXPECT_EQ(names(), (QStringList{"Bravo", "COD", "Net 45"}));

    // Under a filter, a save that takes the row out of its reach drops it.
    list().WhereDef->SetRow(u"Name", true, TWhereDef::cLike, "Net");
    list().FilterChanged = true;
    list().RefreshCurrent();
    ASSERT_EQ(names(), QStringList{"Net 45"});
    rename("Net 60");
    list().SaveAndLocate();
    EXPECT_EQ(names(), QStringList{"Net 60"});
    rename("Gone");
    list().SaveAndLocate();
    EXPECT_TRUE(list().Query.IsEmpty());
    EXPECT_EQ(scalar("select count(*) from Terms where Name = 'Gone'").toInt(), 1);
}

TEST_F(Lists, AStaleRowIsReadAgainAloneWhenItsRecordLoads) {
    list();
    // Another workstation saves the second and the third row.
    execSql("update Terms set Name = 'Zebra', Version = Version + 1 where Name = 'COD'");
    execSql(
        "update Terms set Description = 'Changed', Version = Version + 1 where Name = 'Net 30'");
    list().Query.MoveTo(2);
    list().TimerTimer();
    EXPECT_EQ(boName(), "Zebra");
    EXPECT_EQ(rowName(), "Zebra"); // read again and moved to its place
    EXPECT_EQ(list().Query.RecNo(), 3);
    EXPECT_TRUE(list().Query.Locate("Name", "Net 30"));
    EXPECT_NE(list().Query.FieldByName("Description").asString(), "Changed"); // not read yet
}

TEST_F(Lists, NewAndDeleteMoveTheListSensibly) {
    list().NewCurrent();
    list().BusinessObject->Table.FieldByName("Name").setValue("Net 60");
    list().SaveAndLocate();
    EXPECT_EQ(rowName(), "Net 60");
    EXPECT_EQ(list().Query.RecordCount(), 4);

    prompt_.answers = {UserPrompt::Ok};
    list().DeleteWithConfirm();
    EXPECT_EQ(list().Query.RecordCount(), 3);
    EXPECT_EQ(rowName(), "Net 30"); // the last row went: the one before it
    EXPECT_EQ(boName(), "Net 30");

    // Cancel on the question deletes nothing; deleting a new record drops it.
    list().DeleteWithConfirm();
    EXPECT_EQ(scalar("select count(*) from Terms").toInt(), 3);
    list().NewCurrent();
    prompt_.answers = {UserPrompt::Ok};
    list().DeleteWithConfirm();
    EXPECT_EQ(boName(), "Net 30");
}

TEST_F(Lists, TheFilterNarrowsTheRows) {
    TWhereDef& w = *list().WhereDef;
    ASSERT_GE(w.IndexOf(u"Name"), 0);
    w.SetRow(u"Name", true, TWhereDef::cLike, "Net");
    list().FilterChanged = true;
    list().RefreshCurrent();
    EXPECT_EQ(list().Query.RecordCount(), 1);
    EXPECT_EQ(boName(), "Net 30");
    list().ResetFilter();
    list().RefreshCurrent();
    EXPECT_EQ(list().Query.RecordCount(), 3);
}

TEST_F(Lists, AFilterNarrowsAListWhoseSelectHasItsOwnCondition) {
    // The terms with a due day, by name; the user's filter comes on top.
    struct DueTerms : TbolWithFilter {
        DueTerms()
            : TbolWithFilter("TbolTerms", "Select * From Terms Where DueDay > 0 Or Kind = 9",
                             "Name") {}
    };
    context_->BusinessObjectLists.Register("DueTerms", [] { return std::make_unique<DueTerms>(); });
    auto* due = context_->BusinessObjectLists.AcquireAs<DueTerms>("DueTerms");
    EXPECT_EQ(due->Query.RecordCount(), 2);
    due->WhereDef->SetRow(u"Name", true, TWhereDef::cLike, "Net");
    due->FilterChanged = true;
    due->RefreshCurrent();
    EXPECT_EQ(due->Query.RecordCount(), 1);
    EXPECT_EQ(due->Query.FieldByName("Name").asString(), "Net 30");
    context_->BusinessObjectLists.Release(due);
}

TEST_F(Lists, ARecordDeletedByAnotherUserIsReportedOnRevert) {
    list();
    rename("Mine");
    execSql("delete from Terms where Id = :Id", {{"Id", list().CurrentId()}});
    EXPECT_EQ(messageOf([&] { list().RevertCurrent(); }), "Record not found!");
}

} // namespace
