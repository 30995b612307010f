// The taxable journal: the records of one tax item and side in a date range,
// the day after To left out, negative records reducing the totals.
#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "reports/dmTaxableJournal.h"

namespace {

// Parses a decimal text into Money and dereferences the result without checking it, so every
// literal passed here must be one that Money::parse accepts.
Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

class TaxableJournalTest : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // Adds two tax items of kind 6: id 10 is active and id 11 is not, so TaxItems is expected
        // to list only id 10.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
                "values (10, 1, 6, 'VAT 10', 10, 'T')");
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
                "values (11, 1, 6, 'Old tax', 7, 'F')");
        // Each row gives a SourceKind, a SourceId, a date, the taxable and tax amounts as text, a
        // tax item id and the side written to the Kind column.
        struct R {
            int kind, id;
            QDate date;
            const char *taxable, *tax;
            int taxId;
            const char* side;
        } records[] = {
            {1, 1, {2026, 3, 1}, "100", "10", 10, "S"},
            {1, 2, {2026, 3, 31}, "200", "20", 10, "S"},
            {1, 3, {2026, 4, 1}, "999", "99", 10, "S"},  // the day after To
            {2, 1, {2026, 3, 15}, "50", "5", 10, "P"},   // purchase side
            {6, 1, {2026, 3, 20}, "-30", "-3", 10, "S"}, // a credit memo
            {1, 4, {2026, 3, 10}, "70", "7", 11, "S"},   // another tax item
        };
        // Each record goes through execSql, so each one is committed in its own transaction before
        // the journal is built.
        for (const R& r : records)
            execSql("insert into Taxable (SourceKind, SourceId, LineNo_, SourceRef, Date_, "
                    "Description, Taxable, TaxId, Kind, Tax) values (:K, :I, 1, :Ref, :D, 'x', "
                    ":Taxable, :TaxId, :Side, :Tax)",
                    {{"K", r.kind},
                     {"I", r.id},
                     {"Ref", QString("REF-%1").arg(r.id)},
                     {"D", r.date.startOfDay()},
                     {"Taxable", QVariant::fromValue(M(r.taxable))},
                     {"TaxId", r.taxId},
                     {"Side", r.side},
                     {"Tax", QVariant::fromValue(M(r.tax))}});
    }
};

// March sales of tax item 10 are 100 + 200 - 30 = 270, with tax 10 + 20 - 3 = 27, over three rows.
// The April row, the purchase row and the row of tax item 11 are left out.
TEST_F(TaxableJournalTest, RecordsAndTotals) {
    TdmTaxableJournal tj;
    EXPECT_EQ(tj.TaxItems().size(), 1); // only active tax items
    struct Case {
        const char* side;
        QDate from, to;
        int rows;
        const char *taxable, *tax;
    } cases[] = {
        {"S", {2026, 3, 1}, {2026, 3, 31}, 3, "270", "27"},
        {"P", {2026, 3, 1}, {2026, 3, 31}, 1, "50", "5"},
        {"S", {2026, 1, 1}, {2026, 1, 31}, 0, "0", "0"},
        {"S", {2026, 4, 1}, {2026, 4, 1}, 1, "999", "99"},
    };
    // Each LoadTaxable call replaces the previous load. The one-day April range still includes its
    // own day, so it returns the single 999 row.
    for (const Case& c : cases) {
        tj.LoadTaxable(c.side, 10, c.from, c.to);
        EXPECT_EQ(tj.qryTaxable.RecordCount(), c.rows) << c.side << c.rows;
        EXPECT_EQ(tj.Table.FieldByName("TaxableTotal").value().value<Money>(), M(c.taxable));
        EXPECT_EQ(tj.Table.FieldByName("TaxTotal").value().value<Money>(), M(c.tax));
    }
    // Reloads March sales so the header fields and the cursor start from a known state.
    tj.LoadTaxable("S", 10, {2026, 3, 1}, {2026, 3, 31});
    EXPECT_EQ(tj.Table.FieldByName("KindName").asString(), "Sales");
    EXPECT_EQ(tj.Table.FieldByName("TaxName").asString(), "VAT 10");
    EXPECT_EQ(tj.qryTaxable.FieldByName("SourceKindName").asString(), "SI");
    // The rows are ordered by date, so the last one is REF-2 of 31 March.
    tj.qryTaxable.Last();
    EXPECT_EQ(tj.qryTaxable.FieldByName("SourceRef").asString(), "REF-2"); // by date
    // The current row has SourceKind 1 and SourceId 2. The test expects that to resolve to the
    // SalesInv item with Id 2.
    const auto source = tj.SourceDocument();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->ItemName, "SalesInv");
    EXPECT_EQ(source->Id, 2);

    const TReportTable t = tj.ToReportTable();
    // The table has one row before and one row after the three records. The last row carries the
    // taxable total in cell 4.
    EXPECT_EQ(t.Rows.size(), 1 + 3 + 1);
    EXPECT_EQ(t.Rows.back().Cells[4].Value, M("270"));
    // Building the report table leaves the cursor on the row it was on.
    EXPECT_EQ(tj.qryTaxable.FieldByName("SourceRef").asString(), "REF-2"); // row kept
}

TEST_F(TaxableJournalTest, Refusals) {
    TdmTaxableJournal tj;
    try {
        // Before any LoadTaxable call, there is nothing to report, so the call must raise.
        tj.ToReportTable();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Data not available!");
    }
    // Giving the purchase record a SourceId of -1 makes its source lookup fail, which
    // SourceDocument reports as an Exception.
    execSql("update Taxable set SourceId = -1 where Kind = 'P'");
    tj.LoadTaxable("P", 10, {2026, 3, 1}, {2026, 3, 31});
    try {
        tj.SourceDocument();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Source document not found!");
    }
    // January has no purchase rows, so SourceDocument returns an empty result instead of raising.
    tj.LoadTaxable("P", 10, {2026, 1, 1}, {2026, 1, 2});
    EXPECT_FALSE(tj.SourceDocument());
}

} // namespace
