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

// ---- bank statements ----

namespace {

using namespace ledgertest;

TEST(StatementAmount, BanksWriteAmountsManyWays) {
    struct Case {
        const char* text;
        const char* amount; // nullptr: refused
    } cases[] = {
        {"1,234.56", "1234.56"}, {"1.234,56", "1234.56"}, {"-12.5", "-12.50"},
        {"(12.50)", "-12.50"},   {"12.50-", "-12.50"},    {"€ 1 234,56", "1234.56"},
        {"100", "100.00"},       {"+3,5", "3.50"},        {"1,234", "1234.00"},
        {"abc", nullptr},        {"", nullptr},
    };
    for (const Case& c : cases) {
        Money m;
        const bool ok = ParseStatementAmount(QString::fromUtf8(c.text), &m);
        EXPECT_EQ(ok, c.amount != nullptr) << c.text;
        if (ok && c.amount) {
            EXPECT_EQ(m.toString(2), QString(c.amount)) << c.text;
        }
    }
}

TEST(StatementFile, CsvByMappingOfxAndARefusedLine) {
    TStatementMapping mapping = TStatementMapping::FromJson(
        R"({"date": 0, "description": 1, "debit": 2, "credit": 3, "separator": ";",
            "dateFormat": "dd.MM.yyyy"})");
    const QList<TStatementLine> csv = ReadStatementCsv(
        "Datum;Text;Soll;Haben\n11.03.2026;\"Takings; shop\";;1.100,00\n12.03.2026;Rent;30,00;\n",
        mapping, "bank.csv");
    ASSERT_EQ(csv.size(), 2);
    EXPECT_EQ(csv[0].Description, "Takings; shop");
    EXPECT_EQ(csv[0].Amount.toString(2), "1100.00");
    EXPECT_EQ(csv[1].Amount.toString(2), "-30.00");
    EXPECT_EQ(csv[1].Date, QDate(2026, 3, 12));

    EXPECT_EQ(messageOf([&] {
                  ReadStatementCsv("Datum;Text;Soll;Haben\n11.03.2026;A;;5\n32.03.2026;B;;5\n",
                                   mapping, "bank.csv");
              }),
              "bank.csv line 3: \"32.03.2026\" is no date");

    const QList<TStatementLine> ofx = ReadOfx(
        "OFXHEADER:100\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n"
        "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260311<TRNAMT>100.00<NAME>Takings\n</STMTTRN>\n"
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260312120000<TRNAMT>-30.00<NAME>Rent<MEMO>March\n"
        "</STMTTRN>\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n",
        "bank.ofx");
    ASSERT_EQ(ofx.size(), 2);
    EXPECT_EQ(ofx[1].Date, QDate(2026, 3, 12));
    EXPECT_EQ(ofx[1].Amount.toString(2), "-30.00");
    EXPECT_EQ(ofx[1].Description, "Rent March");
}

// A statement matched to the ledger lines: one sure match ticked, two equal
// payments on near dates left to the user, a bank charge with no line.
TEST_F(Reconcile, AStatementIsMatchedAndWhatIsNotSureIsLeft) {
    post({Dr(19, "30"), Cr(12, "30")}, "Second rent", QDate(2026, 3, 11));
    TdmReconcile r;
    r.SetBankAccount(12);
    ASSERT_EQ(r.tblLine.RecordCount(), 3);
    const QList<TStatementLine> statement = {
        {2, QDate(2026, 3, 11), "Takings", M("100")},
        {3, QDate(2026, 3, 11), "Rent", M("-30")},
        {4, QDate(2026, 3, 12), "Rent", M("-30")},
        {5, QDate(2026, 3, 31), "Charges", M("-2.5")},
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

} // namespace
