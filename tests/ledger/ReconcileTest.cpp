// Bank reconciliation: ticking the uncleared lines of a bank account against
// the statement's balance, and what applying it writes and refuses.
#include "LedgerFixture.h"

#include "ledger/dmReconcile.h"

namespace {

using namespace ledgertest;

class Reconcile : public LedgerTest {
protected:
    // A receipt of 100 and a payment of 30 through bank account 12.
    void SetUp() override {
        LedgerTest::SetUp();
        post({Dr(12, "100"), Cr(19, "100")});
        post({Dr(19, "30"), Cr(12, "30")});
    }
    static void tick(TdmReconcile& r, int row, bool on) {
        r.tblLine.First();
        for (int i = 0; i < row; ++i)
            r.tblLine.Next();
        r.tblLine.Edit();
        r.tblLine.FieldByName("Cleared").setValue(on ? "T" : "F");
        r.tblLine.Post();
    }
    static void endingBalance(TdmReconcile& r, const char* amount) {
        r.Table.Edit();
        r.Table.FieldByName("EndingBal").setValue(MV(amount));
        r.Table.Post();
    }
    QString cleared() {
        return testsupport::dumpRows("select Cleared from TransLine where AccountId = 12 order by MasterId");
    }
};

TEST_F(Reconcile, TheTickedLinesAreClearedWhenTheStatementAgrees) {
    TdmReconcile r;
    r.SetBankAccount(12);
    EXPECT_EQ(r.Table.FieldByName("OpeningBal").asMoney(), M("0"));
    ASSERT_EQ(r.tblLine.RecordCount(), 2);
    tick(r, 0, true);
    tick(r, 1, true);
    EXPECT_EQ(r.Table.FieldByName("AmountCleared").asMoney(), M("70"));

    // Not yet the statement's balance: nothing is written.
    endingBalance(r, "60");
    EXPECT_EQ(r.Difference(), M("-10"));
    EXPECT_EQ(messageOf([&] { r.ApplyReconcile(); }), "Difference is not equal to zero!");
    EXPECT_EQ(cleared(), "F\nF\n");

    endingBalance(r, "70");
    EXPECT_EQ(r.Table.FieldByName("Difference").asMoney(), M("0"));
    r.ApplyReconcile();
    EXPECT_EQ(cleared(), "T\nT\n");
    EXPECT_EQ(r.tblLine.RecordCount(), 0);
    EXPECT_EQ(r.Table.FieldByName("OpeningBal").asMoney(), M("70"));
    // Balances are not touched.
    EXPECT_EQ(gl(12), M("70"));
}

// Select All and Unselect All; only ticked lines are written.
TEST_F(Reconcile, SelectAllAndOnlyTickedLinesAreWritten) {
    TdmReconcile r;
    r.SetBankAccount(12);
    r.SetAllCleared(true);
    EXPECT_EQ(r.Table.FieldByName("AmountCleared").asMoney(), M("70"));
    r.SetAllCleared(false);
    EXPECT_EQ(r.Table.FieldByName("AmountCleared").asMoney(), M("0"));
    tick(r, 0, true);
    endingBalance(r, "100");
    r.ApplyReconcile();
    EXPECT_EQ(cleared(), "T\nF\n");
    ASSERT_EQ(r.tblLine.RecordCount(), 1);
    EXPECT_EQ(r.Table.FieldByName("OpeningBal").asMoney(), M("100"));
}

// A line rewritten by another user after it was read clears nothing.
TEST_F(Reconcile, ALineChangedMeanwhileClearsNone) {
    TdmReconcile r;
    r.SetBankAccount(12);
    r.SetAllCleared(true);
    endingBalance(r, "70");
    execSql("update TransLine set Version = Version + 1 where AccountId = 12 and Credit is not null");
    EXPECT_EQ(messageOf([&] { r.ApplyReconcile(); }),
              "Cannot update record because it has been changed or deleted by another user!");
    EXPECT_EQ(cleared(), "F\nF\n");
    EXPECT_EQ(r.tblLine.RecordCount(), 2); // the ticks stay on screen
}

} // namespace
