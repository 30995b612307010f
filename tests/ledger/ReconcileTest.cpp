// Bank reconciliation: ticking the uncleared lines of a bank account against
// the statement's balance, and what applying it writes and refuses.
#include "LedgerFixture.h"

#include "ledger/BankStatement.h"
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
        return testsupport::dumpRows(
            "select Cleared from TransLine where AccountId = 12 order by MasterId");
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
    execSql(
        "update TransLine set Version = Version + 1 where AccountId = 12 and Credit is not null");
    EXPECT_EQ(messageOf([&] { r.ApplyReconcile(); }),
              "Cannot update record because it has been changed or deleted by another user!");
    EXPECT_EQ(cleared(), "F\nF\n");
    EXPECT_EQ(r.tblLine.RecordCount(), 2); // the ticks stay on screen
}

} // namespace

// ---- matching a statement ----

namespace {

using namespace ledgertest;

TStatementLine line(int lineNo, QDate date, const char* text, const char* amount) {
    TStatementLine l;
    l.LineNo = lineNo;
    l.Date = date;
    l.Description = text;
    l.Amount = l.Exact = M(amount);
    return l;
}

// One sure match ticked, two equal payments on near dates left to the user,
// a bank charge with no line.
TEST_F(Reconcile, AStatementIsMatchedAndWhatIsNotSureIsLeft) {
    post({Dr(19, "30"), Cr(12, "30")}, "Second rent", QDate(2026, 3, 11));
    TdmReconcile r;
    r.SetBankAccount(12);
    ASSERT_EQ(r.tblLine.RecordCount(), 3);
    const QList<TStatementLine> statement = {
        line(2, QDate(2026, 3, 11), "Takings", "100"),
        line(3, QDate(2026, 3, 11), "Rent", "-30"),
        line(4, QDate(2026, 3, 12), "Rent", "-30"),
        line(5, QDate(2026, 3, 31), "Charges", "-2.5"),
    };
    const auto matches = r.MatchStatement(statement);
    ASSERT_EQ(matches.size(), 4);
    EXPECT_EQ(matches[0].Result, TdmReconcile::TMatch::Matched);
    EXPECT_EQ(matches[1].Result, TdmReconcile::TMatch::Ambiguous);
    EXPECT_EQ(matches[1].Rows.size(), 2);
    EXPECT_EQ(matches[2].Result, TdmReconcile::TMatch::Ambiguous);
    EXPECT_EQ(matches[3].Result, TdmReconcile::TMatch::Unmatched);
    EXPECT_EQ(r.Table.FieldByName("AmountCleared").asMoney(), M("100"));
    // Only lines up to the statement's date are offered.
    r.SetStatementDate(QDate(2026, 3, 10));
    r.LoadReconcile();
    EXPECT_EQ(r.tblLine.RecordCount(), 2);
}

// A statement line is ticked only when it and its ledger line are each
// other's only candidate: two statement lines fitting one ledger line are
// both left, whatever their order in the file; a line already ticked, a
// sub-cent amount and a date out of reach are no candidates.
TEST_F(Reconcile, OnlyMutualSingleCandidatesAreTicked) {
    struct Case {
        const char* what;
        QList<TStatementLine> statement;
        QList<TdmReconcile::TMatch::Kind> expected;
        QList<QList<int>> rivals;
    };
    using K = TdmReconcile::TMatch;
    const QDate d10(2026, 3, 10);
    TStatementLine subCent = line(9, d10, "Takings", "100");
    subCent.Exact = M("100.004");
    const Case cases[] = {
        {"two statement lines for one payment",
         {line(3, d10, "Rent", "-30"), line(4, d10.addDays(1), "Rent", "-30")},
         {K::Ambiguous, K::Ambiguous},
         {{4}, {3}}},
        {"the same, the other way round",
         {line(4, d10.addDays(1), "Rent", "-30"), line(3, d10, "Rent", "-30")},
         {K::Ambiguous, K::Ambiguous},
         {{3}, {4}}},
        {"out of reach",
         {line(3, d10.addDays(4), "Rent", "-30"), line(4, d10.addDays(-3), "Rent", "-30")},
         {K::Unmatched, K::Matched},
         {{}, {}}},
        {"a sub-cent amount matches by its exact value", {subCent}, {K::Unmatched}, {{}}},
    };
    for (const Case& c : cases) {
        TdmReconcile r;
        r.SetBankAccount(12);
        const auto matches = r.MatchStatement(c.statement);
        ASSERT_EQ(matches.size(), c.expected.size()) << c.what;
        for (qsizetype i = 0; i < matches.size(); ++i) {
            EXPECT_EQ(matches[i].Result, c.expected[i]) << c.what << " " << i;
            EXPECT_EQ(matches[i].Rivals, c.rivals[i]) << c.what << " " << i;
        }
    }
    // A ledger line ticked by hand is taken: a second import leaves it.
    TdmReconcile r;
    r.SetBankAccount(12);
    tick(r, 1, true);
    EXPECT_EQ(r.MatchStatement({line(3, d10, "Rent", "-30")}).first().Result, K::Unmatched);
    EXPECT_EQ(r.MatchStatement({line(2, d10, "Takings", "100")}).first().Result, K::Matched);
    EXPECT_EQ(r.Table.FieldByName("AmountCleared").asMoney(), M("70"));
}

// Each applied reconciliation is kept: account, statement date, balances,
// count, and the lines it cleared; a refused one keeps nothing.
TEST_F(Reconcile, AnAppliedReconciliationIsOnRecord) {
    TdmReconcile r;
    r.SetStatementDate(QDate(2026, 3, 31));
    r.SetBankAccount(12);
    r.SetAllCleared(true);
    EXPECT_EQ(r.TickedCount(), 2);
    endingBalance(r, "60");
    EXPECT_EQ(messageOf([&] { r.ApplyReconcile(); }), "Difference is not equal to zero!");
    endingBalance(r, "70");
    execSql(
        "update TransLine set Version = Version + 1 where AccountId = 12 and Credit is not null");
    EXPECT_NE(messageOf([&] { r.ApplyReconcile(); }), "(no error)");
    EXPECT_EQ(testsupport::dumpRows("select count(*) from Reconciliation"), "0\n");
    EXPECT_EQ(testsupport::dumpRows("select count(*) from ReconciliationLine"), "0\n");

    r.LoadReconcile();
    r.SetAllCleared(true);
    endingBalance(r, "70");
    EXPECT_EQ(r.ApplyReconcile(), 2);
    EXPECT_EQ(testsupport::dumpRows("select AccountId, cast(StatementDate as date), OpeningBal, "
                                    "EndingBal, AmountCleared, LineCount from Reconciliation"),
              "12|2026-03-31|0.0000|70.0000|70.0000|2\n");
    EXPECT_EQ(
        testsupport::dumpRows("select Debit, Credit from ReconciliationLine order by MasterId"),
        "100.0000|\n|30.0000\n");
}

// Reading the lines again keeps the user's work: the ticks of lines still
// uncleared and unchanged, the ending balance; a document entered since for
// a statement line left over comes back ticked against it.
TEST_F(Reconcile, ReloadingKeepsTheTicksAndMatchesWhatWasEntered) {
    TdmReconcile r;
    r.SetBankAccount(12);
    const auto matches = r.MatchStatement({line(2, QDate(2026, 3, 10), "Takings", "100"),
                                           line(3, QDate(2026, 3, 31), "Charges", "-2.5")});
    EXPECT_EQ(matches[1].Result, TdmReconcile::TMatch::Unmatched);
    ASSERT_EQ(r.Pending().size(), 1);
    endingBalance(r, "97.50");
    tick(r, 1, true); // the payment of 30, by hand

    post({Dr(27, "2.5"), Cr(12, "2.5")}, "Charges", QDate(2026, 3, 31));
    const auto again = r.Reload();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].Result, TdmReconcile::TMatch::Matched);
    EXPECT_TRUE(r.Pending().isEmpty());
    ASSERT_EQ(r.tblLine.RecordCount(), 3);
    EXPECT_EQ(r.TickedCount(), 3);
    EXPECT_EQ(r.Table.FieldByName("EndingBal").asMoney(), M("97.50"));
    EXPECT_EQ(r.Table.FieldByName("AmountCleared").asMoney(), M("67.50"));

    // A ticked line changed meanwhile loses its tick; a new account starts afresh.
    execSql("update TransLine set Credit = 31 where AccountId = 12 and Credit = 30");
    r.Reload();
    EXPECT_EQ(r.TickedCount(), 2);
    r.SetBankAccount(19);
    EXPECT_TRUE(r.Pending().isEmpty());
    EXPECT_EQ(r.TickedCount(), 0);
}

} // namespace
