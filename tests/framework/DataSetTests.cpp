/*
 * These tests cover DataSet, an in-memory table reached through cursors: field definitions and
 * value conversion, the order of event callbacks, undoing a change when a callback throws, the
 * update-status filter, clone cursors over shared rows, Locate, observers, navigation, sorting,
 * and lookup and calculated fields. LinesTest builds a buffer of three posted lines with a clone
 * cursor over the same rows and leaves the main cursor on row 2. The parameterised suites reuse
 * that fixture through WithParamInterface, and each names its cases through PrintTo and a name
 * generator.
 */
#include "framework/DataSet.h"
#include "util/Money.h"

#include <gtest/gtest.h>

#include <QDate>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A separate exception type, so a test can tell a callback's refusal apart from any DataSetError
// the data set raises itself.
struct Refused : std::runtime_error {
    Refused() : std::runtime_error("refused") {}
};

// A line buffer as documents use it, with a clone cursor; three posted lines.
class LinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display labels set here are the names that error messages quote. Descr is required
        // and limited to 10 characters, and Taxable defaults to "F".
        tbl.AddField(FieldDef("LineNo_", FieldType::Integer).setDisplayLabel("Line No"));
        tbl.AddField(
            FieldDef("Descr", FieldType::String, 10).setRequired().setDisplayLabel("Description"));
        tbl.AddField("Qty", FieldType::Float);
        tbl.AddField("UpdateStatus", FieldType::SmallInt);
        tbl.AddField(FieldDef("Taxable", FieldType::Boolean).setDefaultValue("F"));
        tbl.Open();
        // The clone is taken after Open and opened on its own; it shares the rows posted
        // afterwards while keeping its own position and state.
        ctbl = tbl.Clone();
        ctbl->Open();
        addLine(1, "Bolt", 1.0, 0);
        addLine(2, "Nut", 2.0, 0);
        addLine(3, "Washer", 3.0, 0);
        // Row 2 is "Nut" with Qty 2.0. The event, abort and locate cases all measure against that
        // row.
        tbl.MoveTo(2);
    }

    void addLine(int lineNo, const QString& descr, double qty, int status) {
        tbl.Append();
        tbl.FieldByName("LineNo_").setValue(lineNo);
        tbl.FieldByName("Descr").setValue(descr);
        tbl.FieldByName("Qty").setValue(qty);
        tbl.FieldByName("UpdateStatus").setValue(status);
        tbl.Post();
    }

    // The LineNo_ of every visible row, walked with First/Next.
    static std::vector<int> lineNos(DataSet& ds) {
        std::vector<int> result;
        for (ds.First(); !ds.Eof(); ds.Next())
            result.push_back(ds.FieldByName("LineNo_").asInteger());
        return result;
    }

    int currentLine() { return tbl.FieldByName("LineNo_").asInteger(); }

    DataSet tbl{"Tmp1"};
    std::unique_ptr<DataSet> ctbl;
};

// ---- event order ----

struct EventCase {
    const char* name;
    std::function<void(DataSet&)> action;
    std::vector<std::string> events;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class EventOrderTest : public LinesTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventOrderTest, EventsFireInOrder) {
    std::vector<std::string> log;
    // Returns a callback that appends the given name. It captures the log by reference, which is
    // fine because the log outlives every callback in the test.
    auto record = [&log](const char* name) {
        return [&log, name](DataSet&) { log.push_back(name); };
    };
    tbl.BeforeInsert = record("BeforeInsert");
    tbl.AfterInsert = record("AfterInsert");
    tbl.OnNewRecord = record("OnNewRecord");
    tbl.BeforePost = record("BeforePost");
    tbl.AfterPost = record("AfterPost");
    tbl.BeforeDelete = record("BeforeDelete");
    tbl.AfterDelete = record("AfterDelete");
    tbl.AfterScroll = record("AfterScroll");
    FieldEvents& qty = tbl.FieldByName("Qty").events();
    qty.OnValidate = [&log](const Field& f) {
        log.push_back("OnValidate " + f.name().toStdString());
    };
    qty.OnChange = [&log](const Field& f) { log.push_back("OnChange " + f.name().toStdString()); };

    GetParam().action(tbl);
    EXPECT_EQ(log, GetParam().events);
    // Every case ends back in Browse, whether by a post, a cancel or a delete.
    EXPECT_EQ(tbl.State(), DataSetState::Browse);
}

INSTANTIATE_TEST_SUITE_P(
    DataSet, EventOrderTest,
    ::testing::Values(EventCase{"AppendSetPost",
                                [](DataSet& ds) {
                                    // Append fires BeforeInsert, OnNewRecord and AfterInsert, then
                                    // AfterScroll because the new row becomes current. Setting Qty
                                    // validates before it changes, and Post adds BeforePost and
                                    // AfterPost.
                                    ds.Append();
                                    ds.FieldByName("Qty").setValue(5);
                                    ds.Post();
                                },
                                {"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll",
                                 "OnValidate Qty", "OnChange Qty", "BeforePost", "AfterPost"}},
                      EventCase{"EditSetCancel",
                                [](DataSet& ds) {
                                    // Cancel fires neither post event and restores Qty to 2.0, the
                                    // value of row 2, though OnValidate and OnChange already fired
                                    // for the edit.
                                    ds.Edit();
                                    ds.FieldByName("Qty").setValue(5);
                                    ds.Cancel();
                                    EXPECT_EQ(ds.FieldByName("Qty").asFloat(), 2.0);
                                },
                                {"OnValidate Qty", "OnChange Qty"}},
                      EventCase{"Delete",
                                [](DataSet& ds) { ds.Delete(); },
                                {"BeforeDelete", "AfterDelete", "AfterScroll"}},
                      EventCase{"MovingPostsAModifiedEdit",
                                [](DataSet& ds) {
                                    // Leaving a modified edit posts it first, so both post events
                                    // come before AfterScroll.
                                    ds.Edit();
                                    ds.FieldByName("Qty").setValue(5);
                                    ds.Next();
                                },
                                {"OnValidate Qty", "OnChange Qty", "BeforePost", "AfterPost",
                                 "AfterScroll"}},
                      EventCase{"MovingDropsAnUnmodifiedEdit",
                                [](DataSet& ds) {
                                    // An edit with nothing changed is dropped on a move, with no
                                    // post events.
                                    ds.Edit();
                                    ds.Next();
                                },
                                {"AfterScroll"}},
                      EventCase{"DeleteWhileInsertingCancels",
                                [](DataSet& ds) {
                                    // A delete during an insert only cancels it: no delete events
                                    // fire, and the count stays at 3.
                                    ds.Append();
                                    ds.Delete();
                                    EXPECT_EQ(ds.RecordCount(), 3);
                                },
                                {"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Edit on an empty buffer starts an insert instead, with one BeforeInsert. Defaults such as
// Taxable "F" are filled in without marking the record modified.
TEST_F(LinesTest, EditOnAnEmptyDataSetStartsAnInsert) {
    tbl.EmptyDataSet();
    int inserts = 0;
    tbl.BeforeInsert = [&](DataSet&) { ++inserts; };
    tbl.Edit();
    EXPECT_EQ(tbl.State(), DataSetState::Insert);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(tbl.FieldByName("Taxable").asString(), "F"); // default value
    EXPECT_FALSE(tbl.Modified());
}

// ---- a throwing callback leaves the data set as it was ----

struct AbortCase {
    const char* name;
    std::function<void(DataSet&)> install;
    std::function<void(DataSet&)> action;
    // The state the cursor is in after the refusal.
    DataSetState state;
    double qty; // what the cursor reads afterwards
    bool modified;
};

void PrintTo(const AbortCase& c, std::ostream* os) {
    *os << c.name;
}

class AbortTest : public LinesTest, public ::testing::WithParamInterface<AbortCase> {};

// OnChange is hooked after install, so it shows whether the value reached the record buffer. It
// fires only in the cases that expect Qty to read something other than 2.0.
TEST_P(AbortTest, ThrowingCallbackLeavesStateAndValues) {
    const AbortCase& c = GetParam();
    c.install(tbl);
    bool changed = false;
    tbl.FieldByName("Qty").events().OnChange = [&](const Field&) { changed = true; };

    EXPECT_THROW(c.action(tbl), Refused);
    EXPECT_EQ(tbl.State(), c.state);
    EXPECT_EQ(tbl.RecordCount(), 3);
    EXPECT_EQ(currentLine(), 2);
    EXPECT_EQ(tbl.FieldByName("Qty").asFloat(), c.qty);
    EXPECT_EQ(tbl.Modified(), c.modified);
    EXPECT_EQ(changed, c.qty != 2.0);
    // The clone sees only the shared rows. Reading 2.0 there proves the refused change never left
    // the throwing cursor.
    ctbl->MoveTo(2);
    EXPECT_EQ(ctbl->FieldByName("Qty").asFloat(), 2.0); // nothing reached the rows
}

void refuse(DataSet&) {
    throw Refused();
}

// A refused BeforeDelete, BeforeInsert or OnNewRecord leaves the cursor browsing row 2 as before.
// No row is added or removed.
INSTANTIATE_TEST_SUITE_P(
    DataSet, AbortTest,
    ::testing::Values(AbortCase{"BeforePost", [](DataSet& ds) { ds.BeforePost = refuse; },
                                [](DataSet& ds) {
                                    // A BeforePost refusal keeps the cursor in Edit with the typed
                                    // 9 and Modified still set, so the user's entry survives for
                                    // another try.
                                    ds.Edit();
                                    ds.FieldByName("Qty").setValue(9);
                                    ds.Post();
                                },
                                DataSetState::Edit, 9.0, true},
                      AbortCase{"BeforeDelete", [](DataSet& ds) { ds.BeforeDelete = refuse; },
                                [](DataSet& ds) { ds.Delete(); }, DataSetState::Browse, 2.0, false},
                      AbortCase{"OnValidate",
                                [](DataSet& ds) {
                                    // OnValidate runs before the value is stored. Throwing there
                                    // keeps Qty at 2.0 and the record unmodified, though the
                                    // cursor stays in Edit.
                                    ds.FieldByName("Qty").events().OnValidate = [](const Field& f) {
                                        EXPECT_EQ(f.asFloat(), 9.0); // it sees the proposed value
                                        throw Refused();
                                    };
                                },
                                [](DataSet& ds) {
                                    ds.Edit();
                                    ds.FieldByName("Qty").setValue(9);
                                },
                                DataSetState::Edit, 2.0, false},
                      AbortCase{"BeforeInsert", [](DataSet& ds) { ds.BeforeInsert = refuse; },
                                [](DataSet& ds) { ds.Append(); }, DataSetState::Browse, 2.0, false},
                      AbortCase{"OnNewRecord", [](DataSet& ds) { ds.OnNewRecord = refuse; },
                                [](DataSet& ds) { ds.Insert(); }, DataSetState::Browse, 2.0,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the deleted-line filter ----

// Lines read from the database are only marked deleted (status 3) and the
// physical delete is aborted; a new line (status 2) is really deleted.
TEST_F(LinesTest, UpdateStatusFilterHidesMarkedLinesOnBothCursors) {
    // Adds a fourth line with status 2, which the callback below lets go for good.
    addLine(4, "Screw", 4.0, 2);
    for (DataSet* ds : {&tbl, ctbl.get()}) {
        ds->SetUpdateStatusFilter(3);
        ds->SetFiltered(true);
    }
    // Lines with status 2 are deleted normally. Any other line is marked 3 and posted, then the
    // throw cancels the physical delete.
    tbl.BeforeDelete = [](DataSet& ds) {
        const Field status = ds.FieldByName("UpdateStatus");
        if (status.asInteger() == 2)
            return;
        ds.Edit();
        status.setValue(3);
        ds.Post();
        throw Refused();
    };

    tbl.MoveTo(2);
    EXPECT_THROW(tbl.Delete(), Refused);
    EXPECT_EQ(currentLine(), 3); // the hidden line gave way to the next one
    tbl.Last();
    tbl.Delete(); // the new line goes for good
    EXPECT_TRUE(tbl.Eof());
    EXPECT_EQ(currentLine(), 3);

    EXPECT_EQ(lineNos(tbl), (std::vector<int>{1, 3}));
    EXPECT_EQ(lineNos(*ctbl), (std::vector<int>{1, 3}));
    ctbl->SetFiltered(false);
    EXPECT_EQ(lineNos(*ctbl), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(ctbl->Locate("LineNo_", 2));
    // With the filter off, the marked line is back in its place with status 3.
    EXPECT_EQ(ctbl->FieldByName("UpdateStatus").asInteger(), 3);
    EXPECT_EQ(lineNos(tbl), (std::vector<int>{1, 3})); // filters are per cursor
}

// A filtered cursor answers row numbers, counts and rows by position from
// what its filter passes; after every kind of change, through either cursor,
// it must agree with a walk over all rows.
TEST_F(LinesTest, FilteredPositionsFollowEveryChangeOnBothCursors) {
    for (DataSet* ds : {&tbl, ctbl.get()}) {
        ds->SetUpdateStatusFilter(3);
        ds->SetFiltered(true);
    }
    // The line numbers a filtered cursor shows, by a plain walk with the filter off.
    auto expected = [](DataSet& ds) {
        std::vector<int> result;
        ds.SetFiltered(false);
        for (int i = 1; i <= ds.RecordCount(); ++i)
            if (ds.ValueAt(i, ds.FieldIndex("UpdateStatus")).toInt() != 3)
                result.push_back(ds.ValueAt(i, ds.FieldIndex("LineNo_")).toInt());
        ds.SetFiltered(true);
        return result;
    };
    // Four views must agree on both cursors: the count, each row by position, a First/Next walk,
    // and MoveTo followed by RecNo.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (DataSet* ds : {&tbl, ctbl.get()}) {
            const std::vector<int> want = expected(*ds);
            ASSERT_EQ(ds->RecordCount(), int(want.size()));
            const int lineNo = ds->FieldIndex("LineNo_");
            for (int i = 1; i <= int(want.size()); ++i)
                EXPECT_EQ(ds->ValueAt(i, lineNo).toInt(), want[i - 1]) << "row " << i;
            EXPECT_EQ(lineNos(*ds), want);
            for (int i = 1; i <= int(want.size()); ++i) {
                ds->MoveTo(i);
                EXPECT_EQ(ds->RecNo(), i);
            }
        }
    };
    auto setStatus = [&](DataSet& ds, int recNo, int status) {
        ds.MoveTo(recNo);
        ds.Edit();
        ds.FieldByName("UpdateStatus").setValue(status);
        ds.Post();
    };
    check("filters on");
    setStatus(tbl, 2, 3);
    check("a line hidden through the cursor");
    ctbl->SetFiltered(false);
    ctbl->MoveTo(2);
    ctbl->Edit();
    ctbl->FieldByName("UpdateStatus").setValue(1);
    ctbl->Post();
    ctbl->SetFiltered(true);
    check("the line shown again through the clone, unfiltered");
    for (int n = 4; n <= 12; ++n)
        addLine(n, "Pin", n, n % 3 == 0 ? 3 : 0);
    check("appended, some hidden");
    tbl.MoveTo(2);
    // Insert places the new line before the current row. The clone's insert is hidden by its
    // status from the start.
    tbl.Insert();
    tbl.FieldByName("LineNo_").setValue(20);
    tbl.FieldByName("Descr").setValue("Inserted");
    tbl.Post();
    ctbl->MoveTo(1);
    ctbl->Insert();
    ctbl->FieldByName("LineNo_").setValue(21);
    ctbl->FieldByName("Descr").setValue("Hidden");
    ctbl->FieldByName("UpdateStatus").setValue(3);
    ctbl->Post();
    check("inserted in the middle by both cursors");
    // Row 3 is set to status 1, an edit that keeps the line visible, so filtered positions must
    // not shift.
    setStatus(*ctbl, 3, 1);
    check("an edit that keeps the line shown");
    tbl.MoveTo(4);
    tbl.Delete();
    ctbl->Last();
    ctbl->Delete();
    check("deleted through both cursors");
    tbl.SortBy({"Qty", "LineNo_"});
    check("sorted");
    // A custom filter replaces the status filter, letting only even line numbers through. The
    // status filter is then set back, and check must agree again.
    tbl.SetFilter([](const RecordView& r) { return r.value("LineNo_").toInt() % 2 == 0; });
    for (int lineNo : lineNos(tbl))
        EXPECT_EQ(lineNo % 2, 0);
    EXPECT_EQ(tbl.RecordCount(), int(lineNos(tbl).size()));
    tbl.SetUpdateStatusFilter(3);
    check("the filter replaced and set back");
    tbl.EmptyDataSet();
    check("emptied");
    addLine(1, "Bolt", 1.0, 3);
    addLine(2, "Nut", 2.0, 0);
    check("filled again");
}

// ---- two cursors ----

TEST_F(LinesTest, CloneSeesPostedRowsOnly) {
    tbl.Append();
    tbl.FieldByName("LineNo_").setValue(4);
    // The clone still counts 3, because the other cursor's pending insert is not yet a shared row.
    // After Post, the clone needs a Refresh to see the fourth line.
    EXPECT_EQ(ctbl->RecordCount(), 3); // a pending insert is the cursor's own
    tbl.Post();
    ctbl->Refresh();
    EXPECT_EQ(lineNos(*ctbl), (std::vector<int>{1, 2, 3, 4}));

    tbl.MoveTo(1);
    tbl.Edit();
    tbl.FieldByName("Descr").setValue("Hex bolt");
    // The clone reads the old text until the edit is posted. After the post, its current row shows
    // "Hex bolt" without a Refresh.
    ctbl->First();
    EXPECT_EQ(ctbl->FieldByName("Descr").asString(), "Bolt");
    tbl.Post();
    EXPECT_EQ(ctbl->FieldByName("Descr").asString(), "Hex bolt");

    // A cursor over an empty buffer finds the rows another cursor appends.
    DataSet header;
    header.AddField("Id", FieldType::Integer);
    header.Open();
    auto clone = header.Clone();
    clone->Open();
    clone->Append();
    clone->FieldByName("Id").setValue(7);
    clone->Post();
    // The header cursor opened on no rows and sits at Eof until Refresh makes it find the row the
    // clone posted.
    header.Refresh();
    EXPECT_EQ(header.FieldByName("Id").asInteger(), 7);
    EXPECT_FALSE(header.Eof());
}

TEST_F(LinesTest, DeletingAnotherCursorsRowMovesThatCursorOn) {
    ctbl->MoveTo(2);
    ctbl->Edit();
    ctbl->FieldByName("Qty").setValue(20);
    tbl.MoveTo(2);
    tbl.Delete();
    EXPECT_EQ(ctbl->State(), DataSetState::Browse); // its edit went with the row
    EXPECT_EQ(ctbl->FieldByName("LineNo_").asInteger(), 3);
    EXPECT_EQ(ctbl->RecNo(), 2);
}

TEST_F(LinesTest, EmptyDataSetClearsEveryCursor) {
    // Emptying through the clone also drops tbl's pending insert. Both cursors end at Bof and Eof
    // with null fields.
    tbl.Append(); // a pending insert on the other cursor is dropped too
    ctbl->EmptyDataSet();
    for (DataSet* ds : {&tbl, ctbl.get()}) {
        EXPECT_EQ(ds->State(), DataSetState::Browse);
        EXPECT_TRUE(ds->IsEmpty());
        EXPECT_TRUE(ds->Eof());
        EXPECT_TRUE(ds->Bof());
        EXPECT_TRUE(ds->FieldByName("LineNo_").isNull());
    }
    // Rows added after emptying reach the clone once it refreshes.
    addLine(9, "Pin", 1.0, 2);
    ctbl->Refresh();
    EXPECT_EQ(lineNos(*ctbl), std::vector<int>{9});
}

// ---- locate ----

struct LocateCase {
    QStringList fields;
    QVariantList values;
    LocateOptions options;
    // The 0 case also checks that a failed Locate does not move the cursor.
    int recNo; // 0: not found, the cursor stays on row 2
};

TEST_F(LinesTest, LocateMatchesEveryField) {
    // Row 4 repeats line number 1 with a lowercase "nut", so a match needs every given field to
    // agree.
    addLine(1, "nut", 5.0, 0); // row 4
    const std::vector<LocateCase> cases = {
        {{"LineNo_", "Descr"}, {1, "nut"}, {}, 4},
        {{"lineno_", "DESCR"}, {2, "nut"}, {}, 0},
        {{"LineNo_", "Descr"}, {2, "nut"}, {.caseInsensitive = true}, 2},
        {{"Descr", "Qty"}, {"Nut", 5}, {}, 0},
        {{"Descr"}, {"Was"}, {.partialKey = true}, 3},
        {{"Descr"}, {"Was"}, {}, 0},
        {{"LineNo_"}, {"abc"}, {}, 0},
        {{"Taxable"}, {QVariant()}, {}, 0},
        {{"Taxable"}, {"F"}, {}, 1},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.fields.join(',').toStdString() + " = " +
                     c.values.first().toString().toStdString());
        tbl.MoveTo(2);
        // Traces: (2,"nut") fails because row 2 holds "Nut" and values compare case-sensitively
        // unless caseInsensitive is set. ("Nut", 5) fails because no row has both. partialKey lets
        // "Was" match "Washer". "abc" against an integer field is simply not found. A null never
        // matches Taxable, while "F" is found on row 1 even though the search started on row 2.
        EXPECT_EQ(tbl.Locate(c.fields, c.values, c.options), c.recNo != 0);
        EXPECT_EQ(tbl.RecNo(), c.recNo != 0 ? c.recNo : 2);
    }
}

// ---- field rules ----

QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DataSetError& e) {
        return e.message();
    }
    return "(no error)";
}

TEST_F(LinesTest, FieldWritesAreRefusedWithTheLabel) {
    const Field descr = tbl.FieldByName("descr"); // names are case-insensitive
    // Writing in Browse is refused before any other check.
    EXPECT_EQ(errorOf([&] { descr.setValue("Pin"); }), "Dataset not in edit or insert mode");

    tbl.Edit();
    EXPECT_EQ(errorOf([&] { descr.setValue("Eleven char"); }),
              "Value of field 'Description' is longer than 10 characters");
    EXPECT_EQ(descr.asString(), "Nut");
    // Characters, not UTF-16 units: nine letters and an emoji fit.
    const QString tenChars = QString("ninechars") + QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_EQ(errorOf([&] { descr.setValue(tenChars + "x"); }),
              "Value of field 'Description' is longer than 10 characters");
    descr.setValue(tenChars);
    EXPECT_EQ(descr.asString(), tenChars);
    tbl.Cancel();
    tbl.Edit();
    // The write that succeeded was cancelled, so a new Edit starts unmodified.
    EXPECT_FALSE(tbl.Modified());

    const Field lineNo = tbl.FieldByName("LineNo_");
    lineNo.setReadOnly(true);
    EXPECT_EQ(errorOf([&] { lineNo.setValue(8); }), "Field 'Line No' cannot be modified");
    // setValueForce writes past the read-only flag, which the clone's own LineNo_ field does not
    // carry.
    lineNo.setValueForce(8);
    EXPECT_EQ(lineNo.asInteger(), 8);
    EXPECT_FALSE(ctbl->FieldByName("LineNo_").isReadOnly()); // read-only is per cursor

    descr.clear(); // Required is the owner's check, not the post's
    // Post accepts a null in a required field. The required flag stays on the definition, for the
    // owning business object to check.
    tbl.Post();
    EXPECT_TRUE(descr.isNull());
    EXPECT_TRUE(descr.def().required);

    EXPECT_EQ(errorOf([&] { tbl.FieldByName("Price"); }), "Field 'Price' not found");
}

struct ConversionCase {
    FieldType type;
    QVariant in;
    QVariant stored; // invalid: refused
};

TEST(FieldDefTest, ConvertsToTheFieldType) {
    const std::vector<ConversionCase> cases = {
        {FieldType::Boolean, true, "T"},
        {FieldType::Boolean, "F", "F"},
        {FieldType::Boolean, "Y", {}},
        {FieldType::Integer, " 12 ", 12},
        {FieldType::Integer, 2.0, 2},
        {FieldType::Integer, 2.5, {}},
        {FieldType::Integer, "abc", {}},
        {FieldType::SmallInt, 40000, {}},
        {FieldType::Float, "1.5", 1.5},
        {FieldType::DateTime, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {FieldType::DateTime, "2024-02-30", {}},
        // Money stays exact: typed text is parsed as a decimal.
        {FieldType::Currency, qint64(12), QVariant::fromValue(Money::fromRaw(120000))},
        {FieldType::Currency, " 10.005 ", QVariant::fromValue(Money::fromRaw(100050))},
        {FieldType::Currency, "1.23456", {}},
        {FieldType::Currency, "ten", {}},
    };
    // The result must match in type as well as value, so stored 12 must be an integer, and money
    // must stay a Money.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        const FieldDef def("F", c.type);
        if (c.stored.isValid()) {
            const QVariant out = def.convert(c.in);
            // Traces: true becomes "T", and "Y" is refused. " 12 " is trimmed to 12. 2.0 becomes
            // 2, but 2.5 is refused. 40000 does not fit SmallInt. A date becomes that day at
            // midnight, and a day that does not exist is refused. Money 12 is stored as raw
            // 120000, so raw units are ten-thousandths: " 10.005 " gives 100050, while the five
            // decimals of "1.23456" are refused.
            EXPECT_EQ(out, c.stored);
            EXPECT_EQ(out.typeId(), c.stored.typeId());
        } else {
            EXPECT_THROW(def.convert(c.in), DataSetError);
        }
    }
    // A null input converts to null rather than failing.
    EXPECT_TRUE(FieldDef("F", FieldType::Integer).convert(QVariant()).isNull());
}

// A refusal quotes a long value by its first 40 characters (a letter outside
// the basic plane is not cut in two), never the whole text.
TEST(FieldDefTest, ARefusalQuotesALongValueByItsBeginning) {
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    const QString longText = QString("0123456789").repeated(500) + "x";
    const struct {
        QString in;
        QString quoted;
    } cases[] = {
        {"ten", "ten"},
        {longText, longText.left(40) + "..."},
        {QString(39, 'a') + emoji + "tail", QString(39, 'a') + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.left(50).toStdString());
        try {
            FieldDef("Amount", FieldType::Float).convert(c.in);
            ADD_FAILURE() << "accepted";
        } catch (const DataSetError& e) {
            EXPECT_EQ(e.message(), "'" + c.quoted + "' is not a valid value for field 'Amount'");
        }
    }
}

// ---- observers ----

struct CountingObserver : DataSetObserver {
    // Logs each notification. onUpdateRecord also writes pendingQty into Qty, acting like a
    // control handing over what the user typed; std::exchange empties it, so later calls write
    // nothing.
    void onDataChanged() override { log.push_back("data"); }
    void onStateChanged() override { log.push_back("state"); }
    void onRecordChanged(const Field& field) override {
        log.push_back("record " + field.name().toStdString());
    }
    void onScroll() override { log.push_back("scroll"); }
    void onUpdateRecord() override {
        log.push_back("update");
        if (pendingQty.isValid())
            ds->FieldByName("Qty").setValue(std::exchange(pendingQty, QVariant()));
    }
    DataSet* ds = nullptr;
    QVariant pendingQty;
    std::vector<std::string> log;
};

TEST_F(LinesTest, ObserversAreSilencedWhileControlsAreDisabled) {
    CountingObserver observer;
    observer.ds = &tbl;
    tbl.AddObserver(&observer);

    // Disables nest. The first enable only lowers the count, so nothing is logged. The second
    // sends a single "data" notification for everything that happened meanwhile.
    tbl.DisableControls();
    tbl.DisableControls();
    addLine(4, "Rivet", 1.0, 2);
    tbl.First();
    tbl.EmptyDataSet();
    tbl.EnableControls();
    EXPECT_TRUE(observer.log.empty());
    tbl.EnableControls();
    EXPECT_EQ(observer.log, std::vector<std::string>{"data"});
    // An extra enable past zero changes nothing.
    tbl.EnableControls(); // unbalanced: no effect
    EXPECT_EQ(observer.log.size(), 1u);

    // Enabled: a post first asks the controls for what the user typed.
    addLine(5, "Cotter", 1.0, 2);
    observer.log.clear();
    double qtyBeforePost = 0;
    tbl.BeforePost = [&](DataSet& ds) { qtyBeforePost = ds.FieldByName("Qty").asFloat(); };
    tbl.Edit();
    observer.pendingQty = 7;
    tbl.Post();
    EXPECT_EQ(qtyBeforePost, 7.0);
    // Order: "state" on entering Edit, then "update" as the post asks the controls for their
    // values, then "record Qty" for the value written. BeforePost already reads 7, so the update
    // comes before it. Then "state" on returning to Browse, and "data".
    EXPECT_EQ(observer.log,
              (std::vector<std::string>{"state", "update", "record Qty", "state", "data"}));
    tbl.RemoveObserver(&observer);
    tbl.First();
    // After RemoveObserver, moving the cursor adds nothing to the log.
    EXPECT_EQ(observer.log.size(), 5u);
}

// ---- navigation ----

TEST_F(LinesTest, NavigationAndOrder) {
    EXPECT_EQ(tbl.RecNo(), 2);
    tbl.Insert(); // goes before the current row
    tbl.FieldByName("LineNo_").setValue(10);
    // RecNo reads 0 while the insert is pending. After Post, the new line sits at row 2, ahead of
    // the row that was current.
    EXPECT_EQ(tbl.RecNo(), 0);
    tbl.Post();
    EXPECT_EQ(tbl.RecNo(), 2);
    EXPECT_EQ(lineNos(tbl), (std::vector<int>{1, 10, 2, 3}));

    tbl.Last();
    EXPECT_TRUE(tbl.Eof());
    tbl.Next();
    EXPECT_EQ(currentLine(), 3);
    tbl.First();
    tbl.Prior();
    EXPECT_TRUE(tbl.Bof());
    EXPECT_EQ(currentLine(), 1);
    // There are four rows, so row 5 is out of range and throws.
    EXPECT_THROW(tbl.MoveTo(5), DataSetError);

    // Deleting while walking removes exactly the matching rows, the last one too.
    tbl.First();
    // Delete moves the cursor to the next row itself, so the loop steps with Next only when it
    // keeps a row; otherwise every other row would be skipped.
    while (!tbl.Eof()) {
        if (tbl.FieldByName("LineNo_").asInteger() != 2)
            tbl.Delete();
        else
            tbl.Next();
    }
    EXPECT_EQ(lineNos(tbl), std::vector<int>{2});
}

TEST_F(LinesTest, SortByIsStableWithNullFirst) {
    addLine(4, "Bolt", 0.5, 2);
    tbl.Append();
    tbl.FieldByName("LineNo_").setValue(5); // Descr stays NULL
    tbl.Post();
    tbl.MoveTo(3); // Washer
    tbl.SortBy({"Descr"});
    EXPECT_EQ(lineNos(tbl), (std::vector<int>{5, 1, 4, 2, 3}));
    tbl.SortBy({"Descr", "Qty"});
    EXPECT_EQ(lineNos(tbl), (std::vector<int>{5, 4, 1, 2, 3}));
    ctbl->Refresh();
    // After a Refresh the clone walks the same sorted order.
    EXPECT_EQ(lineNos(*ctbl), (std::vector<int>{5, 4, 1, 2, 3}));
}

// ---- lookup and calculated fields ----

TEST(DataSetTest, LookupAndCalculatedFields) {
    DataSet ds;
    ds.AddField("ItemId", FieldType::Integer);
    ds.AddField("Qty", FieldType::Float);
    ds.AddField("Price", FieldType::Float);
    // The lookup runs the given function on ItemId, so id 1 reads "Item 1".
    ds.AddField(FieldDef("ItemName").setLookup("ItemId", [](const QVariant& id) {
        return QVariant("Item " + id.toString());
    }));
    ds.AddField(FieldDef("Amount", FieldType::Float).setCalculated());
    int calcRuns = 0;
    ds.OnCalcFields = [&](DataSet& d) {
        ++calcRuns;
        d.FieldByName("Amount").setValue(d.FieldByName("Qty").asFloat() *
                                         d.FieldByName("Price").asFloat());
    };
    ds.FieldByName("Amount").events().OnGetText = [](const Field& f) {
        return QString::number(f.asFloat(), 'f', 2);
    };
    ds.Open();
    // With no record, the calculated field reads null and OnCalcFields has not run.
    EXPECT_TRUE(ds.FieldByName("Amount").isNull()); // no record
    EXPECT_EQ(calcRuns, 0);

    for (int id : {1, 2}) {
        ds.Append();
        ds.FieldByName("ItemId").setValue(id);
        ds.FieldByName("Qty").setValue(id * 2);
        ds.FieldByName("Price").setValue(1.25);
        ds.Post();
    }
    ds.Append();
    EXPECT_TRUE(ds.FieldByName("ItemName").isNull()); // NULL key
    ds.Cancel();

    ds.First();
    ds.Edit();
    ds.FieldByName("Qty").setValue(10); // the record being edited counts
    // The unposted edit counts: Qty 10 times 1.25 gives 12.5. Row 2 reads 4 times 1.25, which is
    // 5.0.
    EXPECT_EQ(ds.FieldByName("Amount").asFloat(), 12.5);
    EXPECT_EQ(ds.FieldByName("ItemName").asString(), "Item 1");
    EXPECT_EQ(ds.ValueAt(2, ds.FieldIndex("Amount")).toDouble(), 5.0);
    // DisplayTextAt formats through OnGetText, so 12.5 shows as "12.50".
    EXPECT_EQ(ds.DisplayTextAt(1, ds.FieldIndex("Amount")), "12.50");
    EXPECT_EQ(ds.ValueAt(2, ds.FieldIndex("ItemName")).toString(), "Item 2");
    EXPECT_EQ(ds.RecNo(), 1); // reading other rows does not move the cursor
    // Only OnCalcFields writes Amount; a direct write to the calculated or the lookup field
    // throws.
    EXPECT_THROW(ds.FieldByName("Amount").setValue(1), DataSetError);
    EXPECT_THROW(ds.FieldByName("ItemName").setValue("x"), DataSetError);
}

} // namespace
