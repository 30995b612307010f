// Document numbering settings: the digits rule and its picture, the numbers
// drawn after a save, rows that cannot be added, deleted or renamed, and the
// version test against a number drawn meanwhile. Every failure checks that
// nothing was written.
#include "DataFileFixture.h"

#include "admin/DocRefBO.h"
#include "core/Exceptions.h"
#include "core/db/Statement.h"

namespace {

using testsupport::messageOf;

class DocRefs : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        refs_ = std::make_unique<TboDocRef>();
        refs_->Load(1);
    }
    void TearDown() override {
        refs_.reset();
        DataFileTest::TearDown();
    }

    // Puts the grid cursor on a row and starts editing it.
    DataSet& editRow(const QString& doc) {
        DataSet& l = refs_->tblLine;
        EXPECT_TRUE(l.Locate("Doc", doc)) << doc;
        l.Edit();
        return l;
    }
    // The number the next document of this kind would get.
    QString nextRef(const QString& doc) {
        dmApp->StartTrans();
        const QString ref = dmApp->GetNextDocRef(doc);
        dmApp->RollbackTrans();
        return ref;
    }
    // Another workstation, with the data file open.
    std::unique_ptr<TdmApp> workstation() {
        auto other = std::make_unique<TdmApp>(testsupport::binDir());
        other->OpenDataFile(file_);
        return other;
    }
    // Another workstation numbers a document of this kind.
    void drawElsewhere(const QString& doc, TdmApp* open = nullptr) {
        std::unique_ptr<TdmApp> own = open ? nullptr : workstation();
        TdmApp& other = open ? *open : *own;
        other.StartTrans();
        other.GetNextDocRef(doc);
        other.CommitTrans();
    }
    // "Doc:Version:LastId:Digits:FormatStr:Prefix" of every stored row.
    QStringList stored() {
        QStringList out;
        for (const db::Row& r :
             db::selectRows(dmApp->Db(), dmApp->Tr(), "select * from DocRef order by Doc"))
            out << QString("%1:%2:%3:%4:%5:%6")
                       .arg(r.value(u"Doc").toString())
                       .arg(r.value(u"Version").toInt())
                       .arg(r.value(u"LastId").toInt())
                       .arg(r.value(u"Digits").toInt())
                       .arg(r.value(u"FormatStr").toString(), r.value(u"Prefix").toString());
        return out;
    }

    std::unique_ptr<TboDocRef> refs_;
};

TEST_F(DocRefs, DigitsSetThePictureAndOnlyOneToTwentyAreTaken) {
    EXPECT_EQ(refs_->tblLine.RecordCount(), scalar("select count(*) from DocRef").toInt());
    DataSet& l = editRow("SalesInv");
    const Field digits = l.FieldByName("Digits");
    const Field picture = l.FieldByName("FormatStr");
    for (int n : {20, 1, 5}) {
        digits.setValue(n);
        EXPECT_EQ(picture.asString(), QString(n, u'0')) << n;
    }
    for (const QVariant& bad : {QVariant(21), QVariant(0), QVariant(-3), QVariant()}) {
        EXPECT_EQ(messageOf([&] { digits.setValue(bad); }), "Value must be between 1 - 20!")
            << bad.toString();
        EXPECT_EQ(digits.asInteger(), 5);
        EXPECT_EQ(picture.asString(), "00000");
    }
}

// Rows left alone are not written: a number drawn meanwhile for another kind
// neither fails the save nor is taken back.
TEST_F(DocRefs, SavedRowsGiveTheNextNumbersAndOnlyChangedRowsAreWritten) {
    execSql("update DocRef set Digits = 3, FormatStr = '000' where Doc = 'SalesInv'");
    refs_->Load(1);

    DataSet& l = editRow("SalesInv");
    l.FieldByName("Digits").setValue(5);
    l.FieldByName("LastId").setValue(41);
    l.Post();
    editRow("GJ").FieldByName("LastId").setValue(99);
    l.Post();
    drawElsewhere("CreditMemo");
    const QStringList before = stored();
    ASSERT_TRUE(before.contains("CreditMemo:2:1:5:00000:CM-"));
    refs_->Save();

    EXPECT_EQ(nextRef("SalesInv"), "INV-00042");
    EXPECT_EQ(nextRef("GJ"), "GJ-00100");
    QStringList expected = before;
    for (QString& row : expected) {
        if (row.startsWith("SalesInv:"))
            row = "SalesInv:2:41:5:00000:INV-";
        else if (row.startsWith("GJ:"))
            row = "GJ:2:99:5:00000:GJ-";
    }
    EXPECT_EQ(stored(), expected);
}

TEST_F(DocRefs, RowsCannotBeAddedDeletedOrRenamed) {
    const QStringList before = stored();
    DataSet& l = refs_->tblLine;
    const int rows = l.RecordCount();

    EXPECT_THROW(l.Append(), EAbort); // the silent abort
    ASSERT_TRUE(l.Locate("Doc", "GJ"));
    refs_->Lines.DeleteCurrent();
    EXPECT_EQ(l.RecordCount(), rows);
    EXPECT_TRUE(l.Locate("Doc", "GJ"));

    l.Edit();
    l.FieldByName("Doc").setValue("GJ"); // the same name is no change
    EXPECT_EQ(messageOf([&] { l.FieldByName("Doc").setValue("Journal"); }),
              "No changing of Doc field is allowed!");
    EXPECT_EQ(l.FieldByName("Doc").asString(), "GJ");
    l.Cancel();

    refs_->Save();
    EXPECT_EQ(stored(), before);
}

// Another workstation numbers a sales invoice after the load: saving the
// changed row fails on its version and no row is written, not even another
// changed one.
TEST_F(DocRefs, ASaveAfterANumberWasDrawnFailsAndWritesNothing) {
    editRow("CreditMemo").FieldByName("LastId").setValue(7);
    refs_->tblLine.Post();
    editRow("SalesInv").FieldByName("Prefix").setValue("SI-");
    refs_->tblLine.Post();
    editRow("CashReceipt").FieldByName("Prefix").setValue("RC-");
    refs_->tblLine.Post();
    drawElsewhere("SalesInv");
    const QStringList before = stored();

    EXPECT_EQ(messageOf([&] { refs_->Save(); }),
              "Cannot update record because it has been changed or deleted by another user!");
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(dmApp->InTransaction());
}

// A number given back (its save rolled back after a later one was saved)
// comes next; once the counter is set by hand, numbering goes on from the
// number typed instead. Other changes of the row keep it.
TEST_F(DocRefs, ACounterSetByHandGoesOnFromTheNumberTyped) {
    // Number 1 given back below another workstation's number 2.
    const std::unique_ptr<TdmApp> other = workstation();
    dmApp->StartTrans();
    EXPECT_EQ(dmApp->GetNextDocRef("GJ"), "GJ-00001");
    drawElsewhere("GJ", other.get());
    dmApp->RollbackTrans();

    refs_->Load(1);
    editRow("GJ").FieldByName("Prefix").setValue("J-");
    refs_->tblLine.Post();
    refs_->Save();
    EXPECT_EQ(nextRef("GJ"), "J-00001");

    refs_->Load(1);
    editRow("GJ").FieldByName("LastId").setValue(99);
    refs_->tblLine.Post();
    refs_->Save();
    EXPECT_EQ(nextRef("GJ"), "J-00100");
}

} // namespace
