/*
 * Tests TWhereDef, the filter definition behind a list. Fill reads the selectable fields of a
 * query type. SetRow sets a row's use, condition and values, and BuildWhere turns the used rows
 * into AND-joined lines with typed, bound parameters. SaveToFile and LoadFromFile keep filters as
 * JSON files in the per-user filters folder. The fixture builds its own FilterProbe table and
 * query definition, and run() executes a built clause against it with today fixed at 2004-01-15.
 * AddWhereLines, which merges filter lines into a select that may carry its own Where, is tested
 * at the end.
 */
#include "DataFileFixture.h"
#include "QtPrinters.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "framework/WhereDef.h"
#include "util/DateRoutines.h"
#include "util/Money.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// The query type under which SetUp registers the FilterProbe fields and the 'fpr' extension, and
// which probe_ is filled from.
const QString kProbe = QStringLiteral("TbolFilterProbe");

// Date filter values are given as the day number from ToDayNumber, written as text. A date typed
// as text, such as '1/2/2003', is refused by BuildWhere.
QString day(int y, int m, int d) {
    return QString::number(ToDayNumber(QDate(y, m, d)));
}

// Runs `fn` and returns the message of the Exception it throws (empty when none).
template <typename Fn> QString messageOf(Fn fn) {
    // Only Exception is caught. Any other exception leaves this helper and fails the test.
    try {
        fn();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

class WhereDefTest : public testsupport::DataFileTest {
protected:
    // Order matters here. RefreshSharedTables runs after the definition rows are inserted and
    // before probe_.Fill reads the query type.
    void SetUp() override {
        DataFileTest::SetUp();
        // Saved filters of earlier tests live in the same per-user folder.
        QDir filters(dmApp->FiltersDir());
        // Every file in the folder is removed, so SavedFilterNames and the folder listings checked
        // by later tests start empty.
        for (const QString& f : filters.entryList(QDir::Files))
            filters.remove(f);

        // A small table of its own and the filter definition of a list over it.
        execSql(QStringLiteral("CREATE TABLE FilterProbe (Id INTEGER NOT NULL PRIMARY KEY, "
                               "Ref VARCHAR(20), Date_ TIMESTAMP, Total NUMERIC(18,4), "
                               "IsClosed CHAR(1), CustAcctId INTEGER)"));
        // Each entry gives FieldName, FieldType, DisplayName, SelectableInWhere and Pos, in that
        // order. Error messages name a field by its display name, so CustAcctId shows as
        // 'Customer'. Id is marked 'F', so Fill leaves it out and probe_ has 5 rows.
        const QStringList fields = {
            "'Ref', 0, 'Invoice No', 'T', 1",      "'Date_', 8, 'Date', 'T', 2",
            "'Total', 6, 'Total', 'T', 3",         "'IsClosed', 4, 'Closed', 'T', 4",
            "'CustAcctId', 9, 'Customer', 'T', 5", "'Id', 2, 'Hidden', 'F', 6"};
        for (const QString& f : fields)
            execSql(QStringLiteral("INSERT INTO QueryDefField (QueryType, FieldName, FieldType, "
                                   "DisplayName, SelectableInWhere, Pos) VALUES ('%1', %2)")
                        .arg(kProbe, f));
        execSql(QStringLiteral("INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('%1', "
                               "'fpr')")
                    .arg(kProbe));
        // Quotes are doubled inside these literals, so row 3's Ref is x' OR '1'='1 and row 4's is
        // O'Brien. The dates sit around the March 2003 boundary, and row 5 falls on the fixed
        // today.
        const char* rows[] = {
            "1, 'ABC1', '2003-03-01', 10, 'F', 1",
            "2, 'ABC2', '2003-03-31', 20, 'T', 2",
            "3, 'x'' OR ''1''=''1', '2003-04-01', 30, 'F', 1",
            "4, 'O''Brien', '2003-02-28', 40, 'T', 2",
            "5, 'plain', '2004-01-15', 50, 'F', 1",
        };
        for (const char* r : rows)
            execSql(QStringLiteral("INSERT INTO FilterProbe (Id, Ref, Date_, Total, IsClosed, "
                                   "CustAcctId) VALUES (%1)")
                        .arg(QLatin1String(r)));
        dmApp->RefreshSharedTables();
        probe_.Fill(kProbe);
    }

    // The ids the filter selects from FilterProbe.
    QList<int> run(const TWhereDef& w) {
        // The fixed date keeps the date presets reproducible. With no used rows, lines is empty
        // and no Where is added, so all five ids come back.
        const WhereClause where = w.BuildWhere(QDate(2004, 1, 15));
        QString sql = QStringLiteral("Select Id From FilterProbe");
        // Every line but the last already ends in AND, so a space is enough to join them.
        if (!where.lines.isEmpty())
            sql += QStringLiteral(" Where ") + where.lines.join(u' ');
        QList<int> ids;
        for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(),
                                               sql + QStringLiteral(" Order By Id"), where.params))
            ids << r.value(u"Id").toInt();
        return ids;
    }

    // The name is appended straight to FiltersDir, so this relies on that path ending in a
    // separator.
    QString filePath(const QString& name) { return dmApp->FiltersDir() + name; }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(filePath(name));
        // An ASSERT in a void helper only returns from the helper; the calling test continues
        // after the failure is recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) {
        QFile f(filePath(name));
        // A missing or unreadable file yields an empty array rather than an error.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TWhereDef probe_;
};

// TbolSalesInv is a query type defined in the data file, not by this fixture. Rows come in Pos
// order, and each Used stays empty until SetRow marks it. The extension comes from WhereDefExt.
TEST_F(WhereDefTest, FillReadsTheSelectableFieldsOfTheQueryTypeInOrder) {
    TWhereDef w;
    w.Fill(QStringLiteral("TbolSalesInv"));
    QStringList names;
    for (const TFilterRow& r : w.Rows()) {
        names << r.FieldName;
        EXPECT_TRUE(r.Used.isEmpty());
    }
    EXPECT_EQ(names, QStringList({"Ref", "Date_", "CustAcctId", "DueDate", "Total", "IsClosed",
                                  "SalesRepId"}));
    EXPECT_EQ(w.FilterExt(), "sin");
    EXPECT_EQ(w.FilterDir(), dmApp->FiltersDir());

    // SelectableInWhere = 'F' rows are not offered.
    EXPECT_EQ(probe_.IndexOf(u"Id"), -1);
    // Six definition rows were inserted, but Id is not selectable, so 5 remain.
    EXPECT_EQ(probe_.RowCount(), 5);
}

TEST_F(WhereDefTest, BuildWhereWritesMarkedLinesAndBindsTypedValues) {
    TWhereDef w;
    w.Fill(QStringLiteral("TbolSalesInv"));
    EXPECT_TRUE(w.BuildWhere().lines.isEmpty());
    EXPECT_TRUE(w.BuildWhere().params.isEmpty());

    // With Like, the value is trimmed and a trailing % is added: " ABC " becomes "ABC%". The value
    // is bound as F1, never written into the SQL text.
    w.SetRow(u"Ref", true, TWhereDef::cLike, QStringLiteral(" ABC "));
    WhereClause c = w.BuildWhere();
    EXPECT_EQ(c.lines, QStringList({"( Ref LIKE CAST(:F1 AS VARCHAR(101)))"}));
    EXPECT_EQ(c.params.value("F1"), QVariant(QStringLiteral("ABC%")));

    w.Reset();
    // Between on a date makes its upper bound exclusive on the next day: 2003-03-31 gives F2 =
    // 2003-04-01, so the whole last day is included.
    w.SetRow(u"Date_", true, TWhereDef::cBetween, day(2003, 3, 1), day(2003, 3, 31));
    // Parameters are numbered F1, F2, and so on across the rows in order. A Between row takes two
    // numbers, so Total gets F3.
    w.SetRow(u"Total", true, TWhereDef::cGreaterEqual, QStringLiteral("1,250.5"));
    // Boolean values are upper-cased: 't' is bound as 'T'.
    w.SetRow(u"IsClosed", true, TWhereDef::cEqual, QStringLiteral("t"));
    c = w.BuildWhere();
    EXPECT_EQ(c.lines, QStringList({"( Date_ >= :F1 AND Date_ < :F2 ) AND", "( Total >= :F3) AND",
                                    "( IsClosed = :F4)"}));
    EXPECT_EQ(c.params.value("F1"), QVariant(QDate(2003, 3, 1)));
    EXPECT_EQ(c.params.value("F2"), QVariant(QDate(2003, 4, 1)));
    // The thousands separator is accepted. "1,250.5" becomes the Money whose raw value is
    // 12505000.
    EXPECT_EQ(c.params.value("F3").value<Money>(), Money::fromRaw(12505000));
    EXPECT_EQ(c.params.value("F4"), QVariant(QStringLiteral("T")));
}

// The presets ignore Value1 and always end before today plus one day. For 2004-01-15, MonthToDate
// and YearToDate both start on 2004-01-01.
TEST_F(WhereDefTest, DatePresetsUseTheGivenToday) {
    struct Case {
        int condition;
        QString line;
        QVariantMap params;
    };
    const QDate today(2004, 1, 15);
    const Case cases[] = {
        {TWhereDef::cToday,
         "( Date_ >= :F1 AND Date_ < :F2 )",
         {{"F1", today}, {"F2", today.addDays(1)}}},
        {TWhereDef::cMonthToDate,
         "( Date_ >= :F1 AND Date_ < :F2 )",
         {{"F1", QDate(2004, 1, 1)}, {"F2", today.addDays(1)}}},
        {TWhereDef::cYearToDate,
         "( Date_ >= :F1 AND Date_ < :F2 )",
         {{"F1", QDate(2004, 1, 1)}, {"F2", today.addDays(1)}}},
    };
    for (const Case& k : cases) {
        probe_.Reset();
        probe_.SetRow(u"Date_", true, k.condition, QStringLiteral("ignored"));
        const WhereClause c = probe_.BuildWhere(today);
        EXPECT_EQ(c.lines, QStringList{k.line}) << k.condition;
        EXPECT_EQ(c.params, k.params) << k.condition;
    }
    probe_.Reset();
    // A preset may be set with no value at all. Only row 5 lies in January 2004.
    probe_.SetRow(u"Date_", true, TWhereDef::cMonthToDate);
    EXPECT_EQ(run(probe_), QList<int>({5}));
}

// Conversion errors come from BuildWhere, not from SetRow. They quote the value and name the field
// by its display name. A Ref value of 101 characters is cut to its first 40 characters plus "..."
// in the message.
TEST_F(WhereDefTest, ValuesThatDoNotConvertAreRefusedNamingTheField) {
    struct Case {
        QString field;
        int condition;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {"Total", TWhereDef::cEqual, "abc", "'abc' is not a valid number for Total"},
        {"Total", TWhereDef::cEqual, "", "'' is not a valid number for Total"},
        {"CustAcctId", TWhereDef::cEqual, "1 OR 1=1",
         "'1 OR 1=1' is not a valid number for Customer"},
        {"Date_", TWhereDef::cGreater, "1/2/2003", "'1/2/2003' is not a valid date for Date"},
        {"IsClosed", TWhereDef::cEqual, "yes", "'yes' is not a valid boolean for Closed"},
        {"Ref", TWhereDef::cEqual, QString(101, u'x'),
         "'" + QString(40, u'x') + "...' is longer than 100 characters for Invoice No"},
    };
    for (const Case& k : cases) {
        probe_.Reset();
        probe_.SetRow(k.field, true, k.condition, k.value);
        EXPECT_EQ(messageOf([&] { probe_.BuildWhere(); }), k.message);
    }
    // Conditions not offered for a field type are refused when set.
    EXPECT_EQ(messageOf([&] { probe_.SetRow(u"Total", true, TWhereDef::cLike, "1"); }),
              "Condition 'like' is not allowed for Total");
    // 11 lies outside the condition codes, so the message shows the number. A known condition not
    // offered for a field type is named in words instead.
    EXPECT_EQ(messageOf([&] { probe_.SetRow(u"Ref", true, 11, "1"); }),
              "Condition 11 is not valid for Invoice No");
    EXPECT_EQ(messageOf([&] { probe_.SetRow(u"Ref", true, TWhereDef::cToday); }),
              "Condition 'Today' is not allowed for Invoice No");
}

// Quotes and SQL keywords in a value are matched only as literal text, because values are bound as
// parameters. "x' OR" with Like finds only row 3, and the DELETE text matches nothing.
TEST_F(WhereDefTest, FilterValuesSelectExactlyTheMatchingRows) {
    struct Case {
        QString field;
        int condition;
        QString value1, value2;
        QList<int> ids;
    };
    const Case cases[] = {
        {"Ref", TWhereDef::cEqual, "x' OR '1'='1", {}, {3}},
        {"Ref", TWhereDef::cLike, "x' OR", {}, {3}},
        {"Ref", TWhereDef::cLike, "O'B", {}, {4}},
        {"Ref", TWhereDef::cEqual, "plain' --", {}, {}},
        {"Ref", TWhereDef::cEqual, "'; DELETE FROM FilterProbe; --", {}, {}},
        {"Ref", TWhereDef::cLike, "ABC", {}, {1, 2}},
        {"Ref", TWhereDef::cLike, "ABC1ABC1ABC1ABC1ABC1", {}, {}}, // the column's full length
        {"Ref", TWhereDef::cBetween, "ABC1", "ABC2", {1, 2}},
        {"Date_", TWhereDef::cBetween, day(2003, 3, 1), day(2003, 3, 31), {1, 2}},
        {"Date_", TWhereDef::cLess, day(2003, 3, 1), {}, {4}},
        {"Total", TWhereDef::cGreater, "30", {}, {4, 5}},
        {"IsClosed", TWhereDef::cEqual, "T", {}, {2, 4}},
        {"CustAcctId", TWhereDef::cEqual, "2", {}, {2, 4}},
    };
    for (const Case& k : cases) {
        probe_.Reset();
        probe_.SetRow(k.field, true, k.condition, k.value1, k.value2);
        EXPECT_EQ(run(probe_), k.ids) << k.field << " " << k.value1;
    }
    // The table still holds all five rows after every case, so no value ran as a statement.
    EXPECT_EQ(scalar("Select Count(*) From FilterProbe").toInt(), 5);

    // Rows are joined with AND.
    probe_.Reset();
    // CustAcctId = 1 selects 1, 3 and 5, and Total <= 30 selects 1, 2 and 3. Joined with AND they
    // leave 1 and 3.
    probe_.SetRow(u"CustAcctId", true, TWhereDef::cEqual, "1");
    probe_.SetRow(u"Total", true, TWhereDef::cLessEqual, "30");
    EXPECT_EQ(run(probe_), QList<int>({1, 3}));
    // Reset clears every row's use, so the clause is empty again.
    probe_.Reset();
    EXPECT_EQ(run(probe_), QList<int>({1, 2, 3, 4, 5}));
}

// SaveToFile adds ".fpr" to a bare name and records the name as FilterName. Total is saved unused
// but keeps "12.5". Only Ref and Date_ filter, and together they leave row 3, dated 2003-04-01.
TEST_F(WhereDefTest, SavedFilterRoundTripsThroughItsFile) {
    probe_.SetRow(u"Ref", true, TWhereDef::cLike, "x' OR");
    probe_.SetRow(u"Date_", true, TWhereDef::cBetween, day(2003, 3, 1), day(2003, 4, 30));
    probe_.SetRow(u"Total", false, TWhereDef::cGreater, "12.5");
    probe_.SaveToFile(QStringLiteral("My Filter"));
    EXPECT_EQ(probe_.FilterName(), "My Filter");
    EXPECT_TRUE(QFile::exists(filePath("My Filter.fpr")));
    probe_.SaveToFile(QStringLiteral("Default.fpr")); // the extension is not doubled
    EXPECT_TRUE(QFile::exists(filePath("Default.fpr")));
    // A file with another extension belongs to another query type. SavedFilterNames lists only
    // '.fpr' files, sorted and without the extension.
    writeFile("Other.sin", "{}");

    TWhereDef loaded;
    loaded.Fill(kProbe);
    EXPECT_TRUE(loaded.FilterExists("Default"));
    EXPECT_EQ(loaded.SavedFilterNames(), QStringList({"Default", "My Filter"}));
    loaded.LoadFromFile(QStringLiteral("My Filter"));
    EXPECT_EQ(loaded.FilterName(), "My Filter");
    for (int i = 0; i < probe_.RowCount(); ++i) {
        const TFilterRow &a = probe_.Rows()[i], &b = loaded.Rows()[i];
        EXPECT_EQ(b.Used, a.Used) << a.FieldName;
        EXPECT_EQ(b.Condition, a.Condition) << a.FieldName;
        EXPECT_EQ(b.Value1, a.Value1) << a.FieldName;
        EXPECT_EQ(b.Value2, a.Value2) << a.FieldName;
    }
    EXPECT_EQ(loaded.BuildWhere().lines, probe_.BuildWhere().lines);
    EXPECT_EQ(run(loaded), QList<int>({3}));
    EXPECT_EQ(loaded.Rows()[2].Value1, "12.5");

    // Rows the file does not name keep their values.
    writeFile("Partial.fpr", R"({"FilterName":"Partial","Rows":[{"FieldName":"ref",
        "FieldType":0,"Used":"T","Condition":0,"Value1":"ABC1","Value2":""}]})");
    loaded.LoadFromFile(QStringLiteral("Partial"));
    EXPECT_EQ(loaded.FilterName(), "Partial");
    EXPECT_EQ(loaded.BuildWhere().lines, QStringList({"( Ref = CAST(:F1 AS VARCHAR(101))) AND",
                                                      "( Date_ >= :F2 AND Date_ < :F3 )"}));
    EXPECT_EQ(run(loaded), QList<int>({1}));

    // Once the file is deleted, loading that name throws.
    loaded.DeleteSavedFilter(QStringLiteral("My Filter"));
    EXPECT_FALSE(QFile::exists(filePath("My Filter.fpr")));
    EXPECT_FALSE(messageOf([&] { loaded.LoadFromFile("My Filter"); }).isEmpty());
}

// A good first row precedes every bad row. Afterwards, FilterName and every row still match their
// state before the loads, so a file is checked whole before any row is applied. The FieldType in a
// file must match the field's stored type, and a non-selectable field counts as absent.
TEST_F(WhereDefTest, BadFilterFilesAndNamesAreRefusedAndChangeNothing) {
    probe_.SetRow(u"Ref", true, TWhereDef::cEqual, "keep");
    probe_.SaveToFile(QStringLiteral("Current"));
    const std::vector<TFilterRow> before = probe_.Rows();

    auto row = [](const char* field, int type, int condition, const char* v1) {
        return QStringLiteral(R"({"FieldName":"%1","FieldType":%2,"Used":"T","Condition":%3,)"
                              R"("Value1":"%4","Value2":""})")
            .arg(QLatin1String(field))
            .arg(type)
            .arg(condition)
            .arg(QLatin1String(v1));
    };
    // A good first row shows that nothing of a refused file is applied.
    const QString good = row("IsClosed", 4, 0, "T");
    struct Case {
        QString rows;
        QString message;
    };
    const Case cases[] = {
        {row("Secret", 0, 0, "x"), "this list has no filter field 'Secret' of type 0"},
        {row("Id", 2, 0, "1"), "this list has no filter field 'Id' of type 2"},
        {row("Ref", 8, 0, "1"), "this list has no filter field 'Ref' of type 8"},
        {row("Ref", 0, 11, "x"), "Condition 11 is not valid for Invoice No"},
        {row("Total", 6, 1, "1"), "Condition 'like' is not allowed for Total"},
        {row("Total", 6, 0, "1 OR 1=1"), "'1 OR 1=1' is not a valid number for Total"},
        {row("Total", 6, 0, ""), "'' is not a valid number for Total"},
        {row("Date_", 8, 0, "2003-03-01"), "'2003-03-01' is not a valid date for Date"},
        {row("Ref", 0, 0, "a") + "," + row("Ref", 0, 0, "b"),
         "the field 'Ref' appears more than once"},
        {R"({"FieldName":"Ref","FieldType":"0","Used":"T","Condition":0,"Value1":"","Value2":""})",
         "row 2 has no number 'FieldType'"},
    };
    // Rows are counted from 1 with the good row first, so the last case reports row 2. Every
    // message carries the file name prefix.
    for (const Case& k : cases) {
        writeFile(
            "Bad.fpr",
            QStringLiteral(R"({"FilterName":"Bad","Rows":[%1,%2]})").arg(good, k.rows).toUtf8());
        EXPECT_EQ(messageOf([&] { probe_.LoadFromFile("Bad"); }),
                  "Invalid filter file 'Bad.fpr': " + k.message);
    }
    // Truncated JSON is refused with the same prefix.
    writeFile("Bad.fpr", "{\"Rows\": [");
    EXPECT_TRUE(messageOf([&] { probe_.LoadFromFile("Bad"); }).startsWith("Invalid filter file"));

    // Names that contain a folder separator or "..", absolute paths, and names of blanks only are
    // refused by load, save and delete alike.
    for (const QString name : {"../Current", "sub/Current", "..\\Current", "/tmp/x", "  "}) {
        EXPECT_FALSE(messageOf([&] { probe_.LoadFromFile(name); }).isEmpty()) << name;
        EXPECT_FALSE(messageOf([&] { probe_.SaveToFile(name); }).isEmpty()) << name;
        EXPECT_FALSE(messageOf([&] { probe_.DeleteSavedFilter(name); }).isEmpty()) << name;
    }
    EXPECT_EQ(messageOf([&] { probe_.LoadFromFile("../x"); }),
              "Invalid filter name '../x': a filter name cannot contain a folder or \"..\"");

    EXPECT_EQ(probe_.FilterName(), "Current");
    ASSERT_EQ(probe_.RowCount(), static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(probe_.Rows()[i].Used, before[i].Used);
        EXPECT_EQ(probe_.Rows()[i].Condition, before[i].Condition);
        EXPECT_EQ(probe_.Rows()[i].Value1, before[i].Value1);
    }
    // The refused saves created no file, so only the two files written by this test remain.
    EXPECT_EQ(QDir(dmApp->FiltersDir()).entryList(QDir::Files),
              QStringList({"Bad.fpr", "Current.fpr"}));
}

// Setting RLIMIT_FSIZE caps the size of files this process writes. Going past it raises SIGXFSZ,
// which would end the process, so the signal is ignored and the write fails with an error instead.
TEST_F(WhereDefTest, FailedWriteKeepsThePreviousFile) {
    probe_.SetRow(u"Ref", true, TWhereDef::cEqual, "first");
    probe_.SaveToFile(QStringLiteral("Keep"));
    const QByteArray saved = readFile("Keep.fpr");
    ASSERT_FALSE(saved.isEmpty());

    // Files may not grow past 16 bytes while the new version is written; the
    // data file is closed first so that only the filter write meets the limit.
    dmApp->CloseDataFile();
    probe_.SetRow(u"Ref", true, TWhereDef::cEqual, "second");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = messageOf([&] { probe_.SaveToFile(QStringLiteral("Keep")); });
    // The limit and the handler are restored before any expectation runs, so later writes in this
    // and other tests are not cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The old content is kept, no temporary or partial file is left in the folder, and FilterName
    // stays as before.
    EXPECT_TRUE(message.startsWith("Cannot write filter file 'Keep.fpr'")) << message;
    EXPECT_EQ(readFile("Keep.fpr"), saved);
    EXPECT_EQ(QDir(dmApp->FiltersDir()).entryList(QDir::Files), QStringList({"Keep.fpr"}));
    EXPECT_EQ(probe_.FilterName(), "Keep");
}

// Date_ holds times as well as dates, so each condition must treat a day as a whole range. Equal
// on 2003-03-31 takes row 2 at midnight and row 7 at 23:59:59. Greater skips row 7, and LessEqual
// on 2003-03-01 takes row 8 at 00:00:01.
TEST_F(WhereDefTest, ADateConditionCoversWholeDaysOfADateTimeColumn) {
    // Rows stamped during the day, not at midnight.
    execSql("INSERT INTO FilterProbe (Id, Date_) VALUES (6, '2004-01-15 14:30:00')");
    execSql("INSERT INTO FilterProbe (Id, Date_) VALUES (7, '2003-03-31 23:59:59')");
    execSql("INSERT INTO FilterProbe (Id, Date_) VALUES (8, '2003-03-01 00:00:01')");
    struct Case {
        int condition;
        QString value1, value2;
        QList<int> ids;
    };
    const Case cases[] = {
        {TWhereDef::cEqual, day(2003, 3, 31), {}, {2, 7}},
        {TWhereDef::cNotEqual, day(2003, 3, 31), {}, {1, 3, 4, 5, 6, 8}},
        {TWhereDef::cGreater, day(2003, 3, 31), {}, {3, 5, 6}},
        {TWhereDef::cGreaterEqual, day(2003, 3, 31), {}, {2, 3, 5, 6, 7}},
        {TWhereDef::cLess, day(2003, 3, 1), {}, {4}},
        {TWhereDef::cLessEqual, day(2003, 3, 1), {}, {1, 4, 8}},
        {TWhereDef::cBetween, day(2003, 3, 1), day(2003, 3, 31), {1, 2, 7, 8}},
        {TWhereDef::cToday, {}, {}, {5, 6}},
        {TWhereDef::cMonthToDate, {}, {}, {5, 6}},
        {TWhereDef::cYearToDate, {}, {}, {5, 6}},
    };
    for (const Case& k : cases) {
        probe_.Reset();
        probe_.SetRow(u"Date_", true, k.condition, k.value1, k.value2);
        EXPECT_EQ(run(probe_), k.ids) << TWhereDef::ConditionText(k.condition).toStdString();
    }
}

// Without a Where of its own, the select gets "\nWhere" and the lines on new lines. A top-level
// Where has its condition put in parentheses and joined with AND, even when written in lower case.
// Group By stays after the merged condition. A Union is wrapped whole as a derived table. Empty
// lines leave the select unchanged.
TEST(AddWhereLines, JoinsTheSelectsOwnConditionWithAnd) {
    const QStringList lines = {"( Ref = :F1) AND", "( Total > :F2)"};
    const QString cond = "\n( Ref = :F1) AND\n( Total > :F2)";
    struct Case {
        QString select, expected;
    };
    const Case cases[] = {
        {"Select * From Terms", "Select * From Terms\nWhere" + cond},
        {"Select * From SalesInv Where Kind = 0",
         "Select * From SalesInv\nWhere (Kind = 0) AND" + cond},
        {"select * from SalesInv\nwhere Kind = 0 or Kind = 2",
         "select * from SalesInv\nWhere (Kind = 0 or Kind = 2) AND" + cond},
        // Where in a subquery, a string, an identifier or a comment is not the select's own.
        {"Select a.*, (Select Name From CustAcct c Where c.Id = a.CustAcctId) As Cust From "
         "SalesInv a",
         "Select a.*, (Select Name From CustAcct c Where c.Id = a.CustAcctId) As Cust From "
         "SalesInv a"
         "\nWhere" +
             cond},
        {"Select 'where' As W, Somewhere From T /* where */",
         "Select 'where' As W, Somewhere From T /* where */\nWhere" + cond},
        {"Select Kind, Count(*) From SalesInv Where Total > 0 Group By Kind",
         "Select Kind, Count(*) From SalesInv\nWhere (Total > 0) AND" + cond + "\nGroup By Kind"},
        {"Select Kind From SalesInv Group By Kind",
         "Select Kind From SalesInv\nWhere" + cond + "\nGroup By Kind"},
        {"Select Id From A Where x = 1 Union All Select Id From B",
         "Select * From (\nSelect Id From A Where x = 1 Union All Select Id From B\n)\nWhere" +
             cond},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddWhereLines(c.select, lines), c.expected) << c.select.toStdString();
    EXPECT_EQ(AddWhereLines("Select * From T Where a = 1", {}), "Select * From T Where a = 1");
}

// The select's own condition keeps all five rows, since totals of 10 to 40 are below 50 and Id 5
// is added. IsClosed = 'F' leaves 1, 3 and 5. Without the parentheses around the select's own Or,
// the AND would bind only to "Id = 5" and all five rows would return.
TEST_F(WhereDefTest, AFilterNarrowsASelectThatHasItsOwnCondition) {
    probe_.SetRow(u"IsClosed", true, TWhereDef::cEqual, "F");
    const WhereClause where = probe_.BuildWhere();
    const QString sql =
        AddWhereLines("Select Id From FilterProbe Where Total < 50 Or Id = 5", where.lines) +
        "\nOrder By Id";
    QList<int> ids;
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), sql, where.params))
        ids << r.value(u"Id").toInt();
    EXPECT_EQ(ids, QList<int>({1, 3, 5}));
}

} // namespace
