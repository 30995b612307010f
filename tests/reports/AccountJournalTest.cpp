// Account journals of GL accounts, customers, vendors and items: the opening
// balance before From (also from the summaries of a frozen period), a running
// balance that ends at the account's balance as of To, the sides of the
// summary lines, and the clearing mark written through to the ledger line.
#include "LedgerFixture.h"

#include "reports/dmAccountJournal.h"
#include "reports/dmBalAsOf.h"

using namespace ledgertest;

namespace {

// GL account ids, passed as the journal id whenever the kind is 0. Bank is also looked up by name
// as GLAcct Id 12 in a later test.
enum : int { Bank = 12, AR = 13, Inventory = 14, AP = 15, Capital = 18, Sales = 19, Rent = 29 };

class AccountJournalTest : public LedgerTest {
protected:
    // Through March, Bank runs 1000 - 40 = 960 by the end of January, then + 200 - 100 = 1060. The
    // April sale falls after every To used below. The trailing numbers on a Dr or Cr tie the line
    // to a customer or vendor, which the journals of kind 1 and 2 then list.
    void SetUp() override {
        LedgerTest::SetUp();
        post({Dr(Bank, "1000"), Cr(Capital, "1000")}, "Capital", {2026, 1, 5});
        post({Dr(AP, "40", 1, 2), Cr(Bank, "40")}, "Advance to vendor 1", {2026, 1, 10});
        post({Dr(AR, "500", 1), Cr(Sales, "500")}, "Sale", {2026, 1, 20});
        post({Dr(Bank, "200"), Cr(AR, "200", 1)}, "Receipt", {2026, 2, 10});
        post({Dr(Rent, "300"), Cr(AP, "300", 2, 2)}, "Rent bill", {2026, 2, 15});
        post({Dr(AP, "100", 2, 2), Cr(Bank, "100")}, "Rent paid", {2026, 3, 5});
        post({Dr(Bank, "50"), Cr(Sales, "50")}, "Later sale", {2026, 4, 2});
        // January frozen: its summaries stand for its lines.
        summary(Bank, 0, 0, "1000", "40");
        summary(Capital, 0, 0, "0", "1000");
        summary(AP, 2, 1, "40", "0");
        summary(AR, 1, 1, "500", "0");
        summary(Sales, 0, 0, "0", "500");
        execSql("update Protect set FreezeDate = :D where Id = 1",
                {{"D", QDate(2026, 1, 31).startOfDay()}});
    }
    // Each row spans the whole of January. It is written straight to TransLineSum, beside the
    // lines it sums.
    void summary(int accountId, int kind, int sub, const char* debit, const char* credit) {
        execSql("insert into TransLineSum (AccountKind, AccountId, SubAccountId, FromDate, ToDate, "
                "Debit, Credit) values (:K, :A, :S, :F, :T, :D, :C)",
                {{"K", kind},
                 {"A", accountId},
                 {"S", sub},
                 {"F", QDate(2026, 1, 1).startOfDay()},
                 {"T", QDate(2026, 1, 31).startOfDay()},
                 {"D", MV(debit)},
                 {"C", MV(credit)}});
    }
    // Reads a money field as it is stored. A null field is not mapped to zero here, so nulls are
    // checked apart with isNull.
    static Money money(DataSet& t, const char* field) {
        return t.FieldByName(field).value().value<Money>();
    }
    static bool isNull(DataSet& t, const char* field) { return t.FieldByName(field).isNull(); }
};

} // namespace

TEST_F(AccountJournalTest, RunningBalanceEndsAtTheBalanceAsOfToAcrossTheFreezeBoundary) {
    // Each case sets the opening and closing in the account's normal sign, and the number of
    // ledger lines between the opening row and the Change row.
    const struct {
        int kind, id;
        QDate from, to;
        const char *opening, *closing;
        int lines;
        bool debitNormal;
    } cases[] = {
        // Spanning the frozen month's end, and starting after it.
        {0, Bank, {2026, 1, 15}, {2026, 3, 31}, "960", "1060", 2, true},
        {0, Bank, {2026, 2, 1}, {2026, 3, 31}, "960", "1060", 2, true},
        {0, Capital, {2026, 1, 15}, {2026, 3, 31}, "1000", "1000", 0, false},
        {0, AR, {2026, 1, 15}, {2026, 3, 31}, "0", "300", 2, true}, // the control account lists its
                                                                    // customers
        {1, 1, {2026, 1, 15}, {2026, 3, 31}, "0", "300", 2, true},
        {1, 1, {2026, 2, 1}, {2026, 3, 31}, "500", "300", 1, true},
        {2, 2, {2026, 1, 1}, {2026, 3, 31}, "0", "200", 2, false},
        // Both ends are days of the range.
        {1, 1, {2026, 2, 10}, {2026, 2, 10}, "500", "300", 1, true},
        {2, 2, {2026, 2, 16}, {2026, 3, 5}, "300", "200", 1, false},
        // More debits than credits on a vendor before From: a debit opening,
        // negative on the vendor's credit side.
        {2, 1, {2026, 2, 1}, {2026, 3, 31}, "-40", "-40", 0, false},
    };
    // One journal object and one balance object are reused for every case. OpenJournal must
    // therefore replace the previous case's lines each time.
    TdmAccountJournal j;
    TdmBalAsOf asOf;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " id " << c.id << " from "
                                        << c.from.toString(Qt::ISODate).toStdString());
        const QDate to = c.to;
        j.OpenJournal(c.kind, c.id, c.from, to);
        DataSet& t = j.tblLine;
        // The two extra records are the "Previous Balance" row before the lines and the "Change"
        // row after them.
        ASSERT_EQ(t.RecordCount(), c.lines + 2);
        EXPECT_EQ(j.IsDebitNormal(), c.debitNormal);

        t.First();
        EXPECT_EQ(t.FieldByName("Description").asString(), "Previous Balance");
        EXPECT_EQ(t.FieldByName("Id").asInteger(), -1);
        EXPECT_EQ(money(t, "Balance"), M(c.opening));
        EXPECT_EQ(money(t, "Amount"), M(c.opening));
        // On the side the sums fall; an even balance as a zero on the normal side.
        const Money opening = M(c.opening);
        const bool debitSide =
            opening == Money() ? c.debitNormal : (opening > Money()) == c.debitNormal;
        EXPECT_EQ(money(t, debitSide ? "Debit" : "Credit"), opening > Money() ? opening : -opening);
        EXPECT_TRUE(isNull(t, debitSide ? "Credit" : "Debit"));

        Money running = opening;
        // Starts at the first ledger line and stops on the last record, the Change row, which the
        // checks after the loop then read.
        for (t.Next(); t.RecNo() < t.RecordCount(); t.Next()) {
            const Money amount = money(t, "Amount");
            // Amount is the line signed to the normal side. For example, the Rent paid line
            // credits Bank 100 and gives -100, taking the running balance from 1160 to 1060.
            EXPECT_EQ(amount, c.debitNormal ? money(t, "Debit") - money(t, "Credit")
                                            : money(t, "Credit") - money(t, "Debit"));
            running += amount;
            EXPECT_EQ(money(t, "Balance"), running);
            // Both ends of the range are inclusive. The one-day case of Feb 10 still lists the
            // receipt of that day.
            EXPECT_GE(t.FieldByName("Date_").asDateTime().date(), c.from);
            EXPECT_LE(t.FieldByName("Date_").asDateTime().date(), to);
        }
        EXPECT_EQ(running, M(c.closing));
        // The balance is computed a second way, through TdmBalAsOf as of To, and compared against
        // the journal's running balance in the same normal sign.
        const TdmBalAsOf::TBalance b = asOf.BalanceAsOf(c.kind, c.id, to);
        EXPECT_EQ(running, c.debitNormal ? b.Debit - b.Credit : b.Credit - b.Debit);

        EXPECT_EQ(t.FieldByName("Description").asString(), "Change");
        // The Change row's amount is closing minus opening, e.g. 1060 - 960 = 100 for Bank. It
        // carries no balance of its own.
        EXPECT_EQ(money(t, "Amount"), M(c.closing) - M(c.opening));
        EXPECT_TRUE(isNull(t, "Balance"));
    }
}

TEST_F(AccountJournalTest, LinesCarryTheirSourceAndTheDataMarksTheSummaryLines) {
    TdmAccountJournal j;
    j.OpenJournal(0, Bank, {2026, 2, 1}, {2026, 3, 31});
    EXPECT_EQ(j.AccountName(),
              db::selectRows(dmApp->Db(), dmApp->Tr(), "select Name from GLAcct where Id = 12")
                  .first()
                  .value(u"Name")
                  .toString());
    EXPECT_TRUE(j.ShowsRemark()); // a bank account
    DataSet& t = j.tblLine;
    // Record 2 is the first ledger line after the opening row, here the Feb 10 receipt.
    t.MoveTo(2);
    EXPECT_EQ(t.FieldByName("SourceKindName").asString(), "GJ");
    EXPECT_EQ(t.FieldByName("Description").asString(), "Receipt");

    // The report keeps one record per journal row in the same order: opening, the two lines, then
    // change. The second line's balance is the closing 1060.
    const TReportData d = j.ToReportData();
    ASSERT_EQ(d.Records.size(), 4);
    const int type = d.FieldIndex("type"), balance = d.FieldIndex("balance");
    EXPECT_EQ(d.Records[0][type].toString(), "opening");
    EXPECT_EQ(d.Records[1][type].toString(), "line");
    EXPECT_EQ(d.Records[2][balance].value<Money>(), M("1060"));
    EXPECT_EQ(d.Records[3][type].toString(), "change");
    EXPECT_EQ(d.Records[3][d.FieldIndex("amount")].value<Money>(), M("100"));

    // Nothing can be added to or taken from the journal.
    t.Last();
    // Delete is refused with EAbort rather than a plain Exception, and the record count is
    // unchanged afterwards.
    EXPECT_THROW(t.Delete(), EAbort);
    EXPECT_EQ(t.RecordCount(), 4);
}

TEST_F(AccountJournalTest, ClearingMarkIsWrittenThroughAndRefusedWhenTheLineChanged) {
    TdmAccountJournal j;
    j.OpenJournal(0, Bank, {2026, 2, 1}, {2026, 3, 31});
    DataSet& t = j.tblLine;
    t.MoveTo(2);
    // Id and LineNo_ of a journal row are the MasterId and LineNo_ of its TransLine row, which
    // dbVersion reads back.
    const int id = t.FieldByName("Id").asInteger(), lineNo = t.FieldByName("LineNo_").asInteger();
    auto dbVersion = [&] {
        return db::selectRows(dmApp->Db(), dmApp->Tr(),
                              "select Version, Cleared from TransLine where MasterId = :M and "
                              "LineNo_ = :L",
                              {{"M", id}, {"L", lineNo}})
            .first();
    };
    const int before = dbVersion().value(u"Version").toInt();
    // Each Post writes Cleared straight to TransLine. Each Post also raises Version by one, so two
    // marks give before + 2.
    for (const char* mark : {"T", "F"}) {
        t.Edit();
        t.FieldByName("Cleared").setValue(mark);
        t.Post();
        EXPECT_EQ(dbVersion().value(u"Cleared").toString(), mark);
    }
    EXPECT_EQ(dbVersion().value(u"Version").toInt(), before + 2);

    // Someone else changed the line since: refused, nothing written.
    execSql("update TransLine set Version = Version + 1 where MasterId = :M and LineNo_ = :L",
            {{"M", id}, {"L", lineNo}});
    t.Edit();
    // The refusal comes as soon as the field is set, before any Post. Cancel then drops the edit,
    // and Cleared keeps the "F" from the loop's last round.
    EXPECT_THROW(t.FieldByName("Cleared").setValue("T"), Exception);
    t.Cancel();
    EXPECT_EQ(dbVersion().value(u"Cleared").toString(), "F");

    // The summary lines have no ledger line behind them.
    t.First();
    // The first record is the opening row with Id -1, so no TransLine row backs it. Setting the
    // mark there aborts with EAbort.
    t.Edit();
    EXPECT_THROW(t.FieldByName("Cleared").setValue("T"), EAbort);
    t.Cancel();
}

TEST_F(AccountJournalTest, AccountsWithoutAJournalAreRefused) {
    execSql("update ItemAcct set Kind = 1 where Id = 2"); // a non-stocked kind
    TdmAccountJournal j;
    EXPECT_NO_THROW(j.CheckAccount(0, Bank));
    EXPECT_NO_THROW(j.CheckAccount(3, 1));
    // Returns the refusal's message, or an empty string when CheckAccount accepts the account.
    const auto message = [&](int kind, int id) {
        try {
            j.CheckAccount(kind, id);
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    };
    // Any GL group account serves, since only the IsGroup flag is being tested.
    const int group = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                     "select first 1 Id from GLAcct where IsGroup = 'T'")
                          .first()
                          .value(u"Id")
                          .toInt();
    EXPECT_EQ(message(0, group), TdmAccountJournal::NoDetailsForGroup);
    EXPECT_EQ(message(3, 2), TdmAccountJournal::NoDetailsForNonInventory);
    EXPECT_EQ(message(4, 1), TdmAccountJournal::KindNotSupported);
    EXPECT_EQ(message(1, 99), TdmAccountJournal::RecordNotFound);
    // OpenJournal refuses an unsupported kind as well, so it cannot be opened without passing the
    // same check.
    EXPECT_THROW(j.OpenJournal(4, 1, {2026, 1, 1}, {2026, 1, 31}), Exception);
}

// The moves give an opening from before From and receipts and issues with and without cost. Each
// move is its own ItemTrans of one line for item 1.
TEST_F(AccountJournalTest, ItemJournalRunsCostAndQuantityWithZeroCostsOnTheirMovementsSide) {
    const struct {
        QDate date;
        int kind;
        const char* qty;
        const char* cog;
    } moves[] = {
        {{2026, 2, 2}, 0, "10", "100"}, // before From
        {{2026, 2, 3}, 1, "-4", "-40"}, {{2026, 2, 20}, 0, "1", "0"},
        {{2026, 3, 1}, 1, "-1", "0"},   {{2026, 3, 2}, 3, "0.5", "5"},
    };
    int id = 0;
    for (const auto& m : moves) {
        ++id;
        // The header's SourceRef "IA-n" names the move in the scoped trace below.
        execSql("insert into ItemTrans (Id, Version, Date_, SourceKind, SourceId, SourceRef) "
                "values (:Id, 1, :D, 11, :Id, :Ref)",
                {{"Id", id}, {"D", m.date.startOfDay()}, {"Ref", QString("IA-%1").arg(id)}});
        execSql("insert into ItemTransLine (MasterId, LineNo_, Version, Kind, ItemId, Qty, Cog) "
                "values (:Id, 1, 1, :K, 1, :Q, :C)",
                {{"Id", id}, {"K", m.kind}, {"Q", QString(m.qty).toDouble()}, {"C", MV(m.cog)}});
    }
    TdmAccountJournal j;
    // From Feb 3 leaves only the Feb 2 receipt of 10 at a cost of 100 before the range. That
    // receipt becomes the opening debit 100 with a quantity balance of 10.
    j.OpenJournal(3, 1, {2026, 2, 3}, {2026, 3, 31});
    EXPECT_TRUE(j.ShowsQty());
    DataSet& t = j.tblLine;
    // Four moves in the range, plus the opening and Change rows.
    ASSERT_EQ(t.RecordCount(), 6);
    t.First();
    EXPECT_EQ(money(t, "Debit"), M("100"));
    EXPECT_EQ(t.FieldByName("QtyBal").asFloat(), 10.0);
    // Traced from the opening of 100 and 10. The issue of -40 gives 60 and 6, the free receipt
    // gives 60 and 7, the free issue gives 60 and 6, and the last move of +5 gives 65 and 6.5.
    const struct {
        const char* side;
        const char* amount;
        const char* balance;
        double qtyBal;
    } expected[] = {
        {"Credit", "40", "60", 6},
        {"Debit", "0", "60", 7},  // a receipt of no cost: a zero debit
        {"Credit", "0", "60", 6}, // an issue of no cost: a zero credit
        {"Debit", "5", "65", 6.5},
    };
    for (const auto& e : expected) {
        t.Next();
        SCOPED_TRACE(t.FieldByName("SourceRef").asString().toStdString());
        EXPECT_EQ(money(t, e.side), M(e.amount));
        // The zero-cost moves keep their side by the sign of the quantity. Only that side holds
        // the zero, and the other side stays null.
        EXPECT_TRUE(isNull(t, std::string(e.side) == "Debit" ? "Credit" : "Debit"));
        EXPECT_EQ(money(t, "Balance"), M(e.balance));
        EXPECT_DOUBLE_EQ(t.FieldByName("QtyBal").asFloat(), e.qtyBal);
    }
    // The Change row holds the net cost, 65 - 100 = -35, shown as a credit of 35. It also holds
    // the net quantity, 6.5 - 10 = -3.5.
    t.Next();
    EXPECT_EQ(money(t, "Credit"), M("35"));
    EXPECT_EQ(money(t, "Amount"), M("-35"));
    EXPECT_DOUBLE_EQ(t.FieldByName("Qty").asFloat(), -3.5);
}
