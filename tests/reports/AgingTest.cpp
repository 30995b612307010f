// AR and AP aging: the day boundaries of the buckets by document date, what
// is due as the document's remaining balance, memos as credits, cash refunds,
// closed and later documents left out, and the details agreeing with the
// summary.
#include "LedgerFixture.h"

#include "reports/dmAge.h"

using namespace ledgertest;

namespace {

// The single as-of date; documents are dated by days counted back from it.
const QDate kAsOf(2026, 6, 30);

class AgingTest : public LedgerTest {
protected:
    // An invoice (SalesInv or PurcInv) with its state as payments left it.
    void invoice(const char* table, const char* partyField, int party, QDate date,
                 const char* total, const char* paid = "0", const char* discount = "0",
                 const char* closed = "F", QTime time = QTime(0, 0)) {
        // DueDate is always the document date plus 30 days. lastId_ is shared with memo, so ids
        // and refs stay distinct across every table the fixture fills.
        execSql(QString("insert into %1 (Id, Version, Ref, Kind, %2, Date_, DueDate, Total, "
                        "AmountPaid, Discount, IsClosed) values (:Id, 1, :Ref, 0, :P, :D, :Due, "
                        ":T, :Paid, :Disc, :C)")
                    .arg(table, partyField),
                {{"Id", ++lastId_},
                 {"Ref", QString("INV-%1").arg(lastId_)},
                 {"P", party},
                 {"D", QDateTime(date, time)},
                 {"Due", date.addDays(30).startOfDay()},
                 {"T", MV(total)},
                 {"Paid", MV(paid)},
                 {"Disc", MV(discount)},
                 {"C", closed}});
    }
    // Memos have no due date column. The kind is passed through, and the tests treat kind 1 as a
    // cash refund that must not age.
    void memo(const char* table, const char* partyField, int party, QDate date, const char* total,
              const char* applied = "0", int kind = 0) {
        execSql(QString("insert into %1 (Id, Version, Ref, CreationDate, LastModifiedDate, Kind, "
                        "%2, Date_, Total, AmountApplied, Discount, IsClosed) values (:Id, 1, "
                        ":Ref, :D, :D, :K, :P, :D, :T, :A, 0, 'F')")
                    .arg(table, partyField),
                {{"Id", ++lastId_},
                 {"Ref", QString("MEMO-%1").arg(lastId_)},
                 {"K", kind},
                 {"P", party},
                 {"D", date.startOfDay()},
                 {"T", MV(total)},
                 {"A", MV(applied)}});
    }
    void sale(int customer, QDate date, const char* total, const char* paid = "0",
              const char* discount = "0", const char* closed = "F", QTime time = QTime(0, 0)) {
        invoice("SalesInv", "CustAcctId", customer, date, total, paid, discount, closed, time);
    }
    void creditMemo(int customer, QDate date, const char* total, const char* applied = "0",
                    int kind = 0) {
        memo("CreditMemo", "CustAcctId", customer, date, total, applied, kind);
    }
    // A linear search of the summary that returns nullptr when the party has no row. Party 0 finds
    // the total row.
    static const TdmAge::TSummaryRow* rowOf(const TdmAge& age, int partyId) {
        for (const auto& r : age.Summary())
            if (r.PartyId == partyId)
                return &r;
        return nullptr;
    }
    using Buckets = std::array<Money, TdmAge::BucketCount>;
    // Bucket order is Current, Period1, Period2, Period3.
    static Buckets B(const char* a, const char* b, const char* c, const char* d) {
        return {M(a), M(b), M(c), M(d)};
    }
    int lastId_ = 0;
};

} // namespace

TEST_F(AgingTest, DocumentsFallIntoBucketsByTheDaysFromTheirDateToTheAsOfDate) {
    // Amounts are powers of two so each bucket's sum names its documents.
    const struct {
        int days;
        const char* amount;
        int bucket;
    } cases[] = {
        {0, "1", TdmAge::Current},   {30, "2", TdmAge::Current},    {31, "4", TdmAge::Period1},
        {60, "8", TdmAge::Period1},  {61, "16", TdmAge::Period2},   {90, "32", TdmAge::Period2},
        {91, "64", TdmAge::Period3}, {400, "128", TdmAge::Period3},
    };
    for (const auto& c : cases)
        sale(1, kAsOf.addDays(-c.days), c.amount);
    // Late in the day of the boundary still counts by its day.
    sale(2, kAsOf.addDays(-30), "10", "0", "0", "F", QTime(23, 59));
    sale(2, kAsOf.addDays(-31), "20", "0", "0", "F", QTime(0, 1));
    // Left out: dated after the as-of date, closed.
    sale(1, kAsOf.addDays(1), "1000");
    sale(1, kAsOf.addDays(-5), "2000", "2000", "0", "T");

    TdmARAge age;
    age.Refresh(kAsOf);
    ASSERT_EQ(age.Summary().size(), 3); // two customers and the total
    // Customer 1 sums to 1+2, 4+8, 16+32 and 64+128, for 255 in all. The 1000 and 2000 documents
    // are not among them.
    EXPECT_EQ(rowOf(age, 1)->Buckets, B("3", "12", "48", "192"));
    EXPECT_EQ(rowOf(age, 1)->All(), M("255"));
    EXPECT_EQ(rowOf(age, 2)->Buckets, B("10", "20", "0", "0"));
    const auto& total = age.Summary().back();
    EXPECT_EQ(total.PartyId, 0);
    EXPECT_EQ(total.Name, "Total");
    // The total row adds customer 2's 10 and 20 to customer 1's cells: 3+10 and 12+20.
    EXPECT_EQ(total.Buckets, B("13", "32", "48", "192"));

    for (const auto& c : cases) {
        EXPECT_EQ(TdmAge::BucketOf(c.days), c.bucket) << c.days;
        bool found = false;
        for (const auto& d : age.Details(1, c.bucket))
            found = found || (d.DayDiff == c.days && d.AmountDue == M(c.amount));
        EXPECT_TRUE(found) << c.days << " days not in bucket " << c.bucket;
    }
    // The details of each bucket add up to the summary's cell, for one
    // customer and for all.
    for (int party : {1, 2, 0})
        for (int b = 0; b <= TdmAge::BucketCount; ++b) {
            Money sum;
            for (const auto& d : age.Details(party, b))
                sum += d.AmountDue;
            const auto* row = rowOf(age, party);
            EXPECT_EQ(sum, b < TdmAge::BucketCount ? row->Buckets[size_t(b)] : row->All())
                << "party " << party << " bucket " << b;
        }
    // One party's buckets alone, as a statement's footer reads them.
    for (int party : {1, 2})
        EXPECT_EQ(age.PartyBuckets(party, kAsOf), rowOf(age, party)->Buckets) << party;
    // A customer with no open documents gets zeros, not an error.
    EXPECT_EQ(age.PartyBuckets(3, kAsOf), B("0", "0", "0", "0"));
    const auto all = age.Details(0, TdmAge::AllBuckets);
    // All ten open documents: eight for customer 1 and two for customer 2.
    ASSERT_EQ(all.size(), 10);
    for (int i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].Date, all[i].Date);
}

TEST_F(AgingTest, RemainingBalancesAndMemosAsCredits) {
    // What is due is Total - AmountPaid - Discount: 100 - 40 - 5 = 55.
    sale(1, kAsOf.addDays(-10), "100", "40", "5");  // 55 still due
    creditMemo(1, kAsOf.addDays(-3), "30");         // unapplied: a credit of 30
    creditMemo(1, kAsOf.addDays(-45), "20", "5");   // partly applied: 15
    creditMemo(1, kAsOf.addDays(-2), "70", "0", 1); // a cash refund: never open credit
    creditMemo(3, kAsOf.addDays(-100), "25");       // a customer with only a credit

    TdmARAge age;
    age.Refresh(kAsOf);
    ASSERT_EQ(age.Summary().size(), 3);
    EXPECT_EQ(age.Summary()[0].Name, "Customer 1");
    // Current nets 55 - 30 = 25. The partly applied memo, 20 - 5 = 15 at 45 days, is a credit in
    // Period1. The 70 refund is in no cell.
    EXPECT_EQ(age.Summary()[0].Buckets, B("25", "-15", "0", "0"));
    EXPECT_EQ(age.Summary()[1].Name, "Customer 3");
    EXPECT_EQ(age.Summary()[1].Buckets, B("0", "0", "0", "-25"));
    // The total is 25 - 15 - 25 = -15 across both customers.
    EXPECT_EQ(age.Summary()[2].All(), M("-15"));

    // Three documents for customer 1, since the refund is left out. They come in date order: the
    // 45-day memo, the invoice, then the 3-day memo.
    const auto docs = age.Details(1, TdmAge::AllBuckets);
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0].SourceKindName, "CM");
    // Memos show their total and open amount with a credit's negative sign.
    EXPECT_EQ(docs[0].Total, M("-20"));
    EXPECT_EQ(docs[0].AmountDue, M("-15"));
    EXPECT_FALSE(docs[0].DueDate.isValid());
    EXPECT_EQ(docs[1].SourceKindName, "SI");
    EXPECT_EQ(docs[1].AmountDue, M("55"));
    // The invoice's due date is its date plus 30: 10 days back plus 30 is 20 days ahead.
    EXPECT_EQ(docs[1].DueDate, kAsOf.addDays(20));
}

TEST_F(AgingTest, PayablesAgeVendorsPurchaseInvoicesAndDebitMemos) {
    // A 61-day-old invoice of 300 with 100 paid puts 200 in Period2 for vendor 2.
    invoice("PurcInv", "VendAcctId", 2, kAsOf.addDays(-61), "300", "100");
    memo("DebitMemo", "VendAcctId", 2, kAsOf.addDays(-1), "50");
    // Vendor 1's only document is a kind 1 memo, which is left out, so vendor 1 has no row at all.
    memo("DebitMemo", "VendAcctId", 1, kAsOf.addDays(-1), "80", "0", 1);
    sale(1, kAsOf, "999"); // receivables stay out

    TdmAPAge age;
    age.Refresh(kAsOf);
    // Vendor 2 and the total. The sale to customer 1 does not reach the payables aging.
    ASSERT_EQ(age.Summary().size(), 2);
    EXPECT_EQ(age.Summary()[0].Name, "Vendor 2");
    EXPECT_EQ(age.Summary()[0].Buckets, B("-50", "0", "200", "0"));
    const auto docs = age.Details(0, TdmAge::AllBuckets);
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].SourceKindName, "PI");
    EXPECT_EQ(docs[1].SourceKindName, "DM");
    // The first row of the report table is the heading row, which names the party column "Vendor".
    EXPECT_EQ(age.ToReportTable().Rows[0].Cells[0].Text, "Vendor");
}

TEST_F(AgingTest, NothingOpenLeavesOnlyTheTotalRowOfZeros) {
    // Dated a day after the as-of date, so nothing is open.
    sale(1, kAsOf.addDays(1), "10");
    TdmARAge age;
    age.Refresh(kAsOf);
    ASSERT_EQ(age.Summary().size(), 1);
    EXPECT_EQ(age.Summary()[0].Name, "Total");
    EXPECT_EQ(age.Summary()[0].All(), Money());
    EXPECT_TRUE(age.Details(0, TdmAge::AllBuckets).isEmpty());
}
