// The report engine over in-memory pipelines: page breaks, repeated headers,
// totals, "Page x of y", wrapping, nested records, and the messages of bad
// templates.
#include "QtPrinters.h"

#include "core/Exceptions.h"
#include "printing/ListReport.h"
#include "printing/ReportEngine.h"
#include "util/Money.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Helper for a static text item. The height defaults to 5.
QJsonObject text(const QString& t, double x, double y, double w, double h = 5) {
    return {{"type", "text"}, {"text", t}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}
// Helper for a field item. y is always 0 and the height is 5. format is set only when given, so
// the engine's default formatting applies otherwise.
QJsonObject field(const QString& p, const QString& f, double x, double w,
                  const QString& format = {}) {
    QJsonObject o{{"type", "field"}, {"pipeline", p}, {"field", f}, {"x", x},
                  {"y", 0},          {"w", w},        {"h", 5}};
    if (!format.isEmpty())
        o["format"] = format;
    return o;
}

// A journal-like layout: the entry, its lines with column headings that
// repeat on every page, the totals after the lines, "Page x of y" below.
QByteArray journalLayout() {
    // The Line band has rows of height 6. Its header repeats on each page, and its footer sums
    // Debit after the last line.
    QJsonObject lines{
        {"pipeline", "Line"},
        {"height", 6},
        {"items", QJsonArray{field("Line", "Account", 0, 60), field("Line", "Debit", 100, 30)}},
        {"header", QJsonObject{{"height", 8}, {"items", QJsonArray{text("Account", 0, 1, 60)}}}},
        {"repeatHeader", true},
        {"footer",
         QJsonObject{{"height", 8},
                     {"items", QJsonArray{text("TOTAL", 0, 1, 60), QJsonObject{{"type", "formula"},
                                                                               {"fn", "sum"},
                                                                               {"pipeline", "Line"},
                                                                               {"field", "Debit"},
                                                                               {"x", 100},
                                                                               {"y", 1},
                                                                               {"w", 30},
                                                                               {"h", 5}}}}}}};
    // The title prints only on the first page and the page header on every page. Each Entry row
    // carries the nested Line band, and the page footer shows the page-of-pages formula.
    QJsonObject layout{
        {"page", QJsonObject{{"size", "A4"}}},
        {"title",
         QJsonObject{{"height", 20}, {"items", QJsonArray{text("JOURNAL ENTRY", 0, 0, 80)}}}},
        {"pageHeader",
         QJsonObject{{"height", 10}, {"items", QJsonArray{text("Acme Ltd", 0, 0, 80)}}}},
        {"detail", QJsonObject{{"pipeline", "Entry"},
                               {"height", 8},
                               {"items", QJsonArray{field("Entry", "Ref", 0, 40)}},
                               {"details", QJsonArray{lines}}}},
        {"pageFooter", QJsonObject{{"height", 8},
                                   {"items", QJsonArray{QJsonObject{{"type", "formula"},
                                                                    {"fn", "pageOfPages"},
                                                                    {"x", 100},
                                                                    {"y", 2},
                                                                    {"w", 60},
                                                                    {"h", 5}}}}}}};
    // The engine parses template text, so the layout is passed in as JSON bytes.
    return QJsonDocument(layout).toJson();
}

// One Entry row and lineCount Line rows. Account names are padded to three digits (for example, 7
// becomes "Account 007"). The raw debit i*10000+2500 gives 1.25 for i = 1, 2.25 for i = 2, and so
// on.
QVector<TPipeline> journalData(int lineCount) {
    TPipeline entry(QStringLiteral("Entry"), {QStringLiteral("Ref")});
    entry.AddRow({QStringLiteral("GJ-0007")});
    TPipeline line(QStringLiteral("Line"), {QStringLiteral("Account"), QStringLiteral("Debit")});
    for (int i = 1; i <= lineCount; ++i)
        line.AddRow({QStringLiteral("Account %1").arg(i, 3, 10, QChar(u'0')),
                     QVariant::fromValue(Money::fromRaw(i * 10000 + 2500))});
    return {entry, line};
}

// Every template is parsed under the name "Journal", which the error messages quote.
TReportDocument run(const QByteArray& json, const QVector<TPipeline>& data) {
    return TReportEngine::Run(TReportTemplate::Parse(QStringLiteral("Journal"), json), data);
}

// Returns an empty string when run throws nothing.
QString failure(const QByteArray& json, const QVector<TPipeline>& data) {
    try {
        run(json, data);
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

} // namespace

// 120 lines of height 6 are enough to span at least three pages.
TEST(ReportEngine, LongTableSplitsWithRepeatedHeadingsAndTotalsOnLastPage) {
    const int n = 120;
    const TReportDocument doc = run(journalLayout(), journalData(n));
    ASSERT_GE(doc.PageCount(), 3);
    const QString pages = QString::number(doc.PageCount());
    QStringList all;
    for (int p = 0; p < doc.PageCount(); ++p) {
        const QStringList texts = doc.PageText(p).split(u'\n');
        SCOPED_TRACE(p);
        EXPECT_TRUE(texts.contains(QStringLiteral("Acme Ltd")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Account"))) << "headings repeat";
        // The title appears only on the first page, and TOTAL only on the last.
        EXPECT_EQ(texts.contains(QStringLiteral("JOURNAL ENTRY")), p == 0);
        EXPECT_EQ(texts.contains(QStringLiteral("TOTAL")), p == doc.PageCount() - 1);
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
        for (const QString& t : texts)
            if (t.startsWith(QLatin1String("Account ")))
                all << t;
        // Nothing runs into the page footer or off the page.
        for (const TDrawOp& op : doc.Pages[p]) {
            // The page footer's own text is exempt. Every other item must end above the page
            // height less 12.7 and the footer's 8, with a tolerance of 1e-6.
            if (!op.text.startsWith(QLatin1String("Page "))) {
                EXPECT_LE(op.rect.bottom(), doc.PageSize.height() - 12.7 - 8 + 1e-6) << op.text;
            }
        }
    }
    // Lines gathered from all pages must appear exactly once and in order, so a page break neither
    // repeats nor drops a line.
    ASSERT_EQ(all.size(), n) << "every line once";
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(all[i], QStringLiteral("Account %1").arg(i + 1, 3, 10, QChar(u'0')));
    // 1.25 + 2.25 + ... : n * 1.25 + n(n-1)/2
    const Money total = Money::fromRaw(qint64(n) * 12500 + qint64(n) * (n - 1) / 2 * 10000);
    EXPECT_TRUE(doc.PageText(doc.PageCount() - 1).contains(total.format(2, true)));
}

TEST(ReportEngine, ShortTableIsOnePageAndPageCountIsOne) {
    const TReportDocument doc = run(journalLayout(), journalData(3));
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_TRUE(doc.PageText(0).contains(QStringLiteral("Page 1 of 1")));
    EXPECT_TRUE(doc.PageText(0).contains(QStringLiteral("6.75"))); // 1.25 + 2.25 + 3.25
}

TEST(ReportEngine, LongTextWrapsAndPushesTheBandDown) {
    // Only 30 wide, so the long text below has to wrap onto several lines.
    QJsonObject wrapped = field("L", "Text", 0, 30);
    wrapped["wrap"] = true;
    const QJsonObject layout{
        {"detail", QJsonObject{{"pipeline", "L"}, {"height", 6}, {"items", QJsonArray{wrapped}}}}};
    TPipeline l(QStringLiteral("L"), {QStringLiteral("Text")});
    l.AddRow({QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda")});
    l.AddRow({QStringLiteral("next")});
    const TReportDocument doc = run(QJsonDocument(layout).toJson(), {l});
    ASSERT_EQ(doc.PageCount(), 1);
    const auto& ops = doc.Pages[0];
    // The band is 6 high, but the wrapped lines grow it, so "next" is drawn below all of them.
    ASSERT_GE(ops.size(), 4); // at least three lines, then "next"
    EXPECT_EQ(ops.last().text, QStringLiteral("next"));
    QStringList words;
    // Every item except the last is one wrapped line. Each fits within the width of 30 and starts
    // below the one before it.
    for (int i = 0; i + 1 < ops.size(); ++i) {
        EXPECT_LE(ops[i].rect.width(), 30 + 1e-6);
        EXPECT_LT(ops[i].rect.top(), ops[i + 1].rect.top()) << "lines go down the page";
        words << ops[i].text;
    }
    // Joining the lines with single spaces gives back the original text, so the wrap breaks only
    // at spaces.
    EXPECT_EQ(words.join(u' '), l.Value(0, 0).toString()) << "nothing lost in the wrap";
}

// Line rows are matched to Head rows through link, where Id must equal MasterId. A group on Day
// prints its header when the day changes.
TEST(ReportEngine, NestedRecordsFollowTheirMasterAndGroupsBreak) {
    const QJsonObject line{
        {"pipeline", "Line"},
        {"link", QJsonObject{{"Id", "MasterId"}}},
        {"height", 5},
        {"items", QJsonArray{field("Line", "Text", 10, 40)}},
        {"footer", QJsonObject{{"height", 5},
                               {"items", QJsonArray{QJsonObject{{"type", "formula"},
                                                                {"fn", "count"},
                                                                {"pipeline", "Line"},
                                                                {"x", 10},
                                                                {"y", 0},
                                                                {"w", 20},
                                                                {"h", 5}}}}}}};
    const QJsonObject layout{
        {"detail",
         QJsonObject{
             {"pipeline", "Head"},
             {"height", 5},
             {"items", QJsonArray{field("Head", "Name", 0, 40)}},
             {"groups",
              QJsonArray{QJsonObject{
                  {"field", "Day"},
                  {"header", QJsonObject{{"height", 5},
                                         {"items", QJsonArray{field("Head", "Day", 0, 40)}}}}}}},
             {"details", QJsonArray{line}}}}};
    TPipeline head(QStringLiteral("Head"),
                   {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Day")});
    head.AddRow({1, QStringLiteral("first"), QStringLiteral("Mon")});
    head.AddRow({2, QStringLiteral("second"), QStringLiteral("Mon")});
    head.AddRow({3, QStringLiteral("third"), QStringLiteral("Tue")});
    // The lines are out of master order on purpose: b1 comes before a1.
    TPipeline lines(QStringLiteral("Line"), {QStringLiteral("MasterId"), QStringLiteral("Text")});
    lines.AddRow({2, QStringLiteral("b1")});
    lines.AddRow({1, QStringLiteral("a1")});
    lines.AddRow({2, QStringLiteral("b2")});
    const TReportDocument doc = run(QJsonDocument(layout).toJson(), {head, lines});
    // Each head's lines follow it, so a1 prints under "first" even though b1 is earlier in the
    // pipeline. "Mon" prints once for two heads. The count footer prints even when it is 0, as it
    // is for "third".
    EXPECT_EQ(doc.PageText(0).split(u'\n'), QStringList({"Mon", "first", "a1", "1", "second", "b1",
                                                         "b2", "2", "Tue", "third", "0"}));
}

// A document with two tables (a payment's applications and its distribution
// lines): a table marked skipEmpty prints neither heading nor footer for a
// document without such records; an unmarked one prints both.
TEST(ReportEngine, AnEmptyTableMarkedSkipEmptyLeavesOutItsHeadingAndFooter) {
    // Builds a linked table with a header and a footer, setting skipEmpty only when asked.
    const auto table = [](const QString& pipeline, bool skipEmpty) {
        QJsonObject t{
            {"pipeline", pipeline},
            {"link", QJsonObject{{"Id", "MasterId"}}},
            {"height", 5},
            {"items", QJsonArray{field(pipeline, "Text", 10, 40)}},
            {"header", QJsonObject{{"height", 5},
                                   {"items", QJsonArray{text(pipeline + " heading", 0, 0, 40)}}}},
            {"footer",
             QJsonObject{{"height", 5}, {"items", QJsonArray{text(pipeline + " end", 0, 0, 40)}}}}};
        if (skipEmpty)
            t["skipEmpty"] = true;
        return t;
    };
    // Two tables under each Head row, both marked skipEmpty or neither.
    const auto layout = [&](bool skipEmpty) {
        return QJsonDocument(
                   QJsonObject{{"detail",
                                QJsonObject{{"pipeline", "Head"},
                                            {"height", 5},
                                            {"items", QJsonArray{field("Head", "Name", 0, 40)}},
                                            {"details", QJsonArray{table("Apply", skipEmpty),
                                                                   table("Spread", skipEmpty)}}}}})
            .toJson();
    };
    TPipeline head(QStringLiteral("Head"), {QStringLiteral("Id"), QStringLiteral("Name")});
    // The payment has only an Apply record and the expense only a Spread record, so each head has
    // one empty table.
    head.AddRow({1, QStringLiteral("payment")});
    head.AddRow({2, QStringLiteral("expense")});
    TPipeline apply(QStringLiteral("Apply"), {QStringLiteral("MasterId"), QStringLiteral("Text")});
    apply.AddRow({1, QStringLiteral("INV-1")});
    TPipeline spread(QStringLiteral("Spread"),
                     {QStringLiteral("MasterId"), QStringLiteral("Text")});
    spread.AddRow({2, QStringLiteral("Rent")});
    // With skipEmpty, each head shows only the table that has records.
    EXPECT_EQ(run(layout(true), {head, apply, spread}).PageText(0).split(u'\n'),
              QStringList({"payment", "Apply heading", "INV-1", "Apply end", "expense",
                           "Spread heading", "Rent", "Spread end"}));
    // Without it, the empty table still prints its heading and its end line.
    EXPECT_EQ(run(layout(false), {head, apply, spread}).PageText(0).split(u'\n'),
              QStringList({"payment", "Apply heading", "INV-1", "Apply end", "Spread heading",
                           "Spread end", "expense", "Apply heading", "Apply end", "Spread heading",
                           "Rent", "Spread end"}));
}

TEST(ReportEngine, BadTemplatesAreRefusedWithTheirNameAndProblem) {
    const QVector<TPipeline> data = journalData(2);
    struct Case {
        QByteArray json;
        const char* message;
    };
    // QByteArray::replace changes every occurrence, so both the field item and the sum formula ask
    // for Credit, which the Line data does not have.
    const QByteArray missingField = QByteArray(journalLayout()).replace("\"Debit\"", "\"Credit\"");
    // Only the template is changed in each case; the data stays the same. Renaming "Line" leaves
    // the pipeline still called Line, and replacing "text" also changes the type value of the text
    // items.
    const Case cases[] = {
        {"{\"title\": {\"items\": [", "Report template \"Journal\": not valid JSON"},
        {"", "Report template \"Journal\": the template is empty!"},
        {"[1, 2]", "Report template \"Journal\": not a JSON object!"},
        {QByteArray(journalLayout()).replace("\"Line\"", "\"plLine\""),
         "Report template \"Journal\": pipeline \"plLine\" not found!"},
        {missingField,
         "Report template \"Journal\": field \"Credit\" not found in pipeline \"Line\"!"},
        {QByteArray(journalLayout()).replace("\"text\"", "\"memo\""),
         "Report template \"Journal\": unknown item type \"memo\"!"},
        {QByteArray(journalLayout()).replace("\"sum\"", "\"avg\""),
         "Report template \"Journal\": unknown formula \"avg\"!"},
    };
    // failure is called a second time only to print the actual message when the prefix does not
    // match.
    for (const Case& c : cases)
        EXPECT_TRUE(failure(c.json, data).startsWith(QString::fromUtf8(c.message)))
            << failure(c.json, data) << " for " << c.json.left(60).toStdString();
}

TEST(ReportEngine, ValuesPrintByTheirFormat) {
    // The raw value 12345678 is 1234.5678 in money, the same scale at which 12500 gives 1.25
    // above.
    const QVariant money = QVariant::fromValue(Money::fromRaw(12345678));
    const QVariant zero = QVariant::fromValue(Money());
    const QVariant date = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    struct Case {
        QVariant value;
        const char* format;
        bool blankZero;
        const char* expected;
    } cases[] = {
        {money, "", false, "1,234.57"},
        {money, "0.00", false, "1234.57"},
        {money, "#,##0", false, "1,235"},
        {zero, "", true, ""},
        {zero, "", false, "0.00"},
        {2.5, "0.00", false, "2.50"},
        {7, "", false, "7"},
        {date, "", false, "05 Mar 2026"},
        {date, "yyyy-MM-dd", false, "2026-03-05"},
        {QStringLiteral(" text  "), "", false, "text"},
        {QVariant(), "", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValue(c.value, QString::fromLatin1(c.format), c.blankZero),
                  QString::fromLatin1(c.expected))
            << c.format;
}

TEST(ListReport, RowsPrintBoldAndIndentedUnderRepeatedHeadings) {
    TListReport list;
    list.title = "Trial Balance";
    list.subtitles = {"As of 31 Mar 2026"};
    list.columns = {{"Account", 100, false, {}, true}, {"Balance", 40, true, "#,##0.00"}};
    // Every tenth row is level 0 and bold; the rows between them are level 1 and not bold.
    for (int i = 0; i < 80; ++i)
        list.rows << TListRow{
            {QString("Account %1").arg(i), QVariant::fromValue(Money::fromRaw(i * 10000))},
            i % 10 == 0 ? 0 : 1,
            i % 10 == 0,
            {}};
    const TReportDocument doc = LayOutList(list);
    // 80 rows are enough to span at least two pages, which shows that the title, subtitle,
    // headings and page number repeat.
    ASSERT_GE(doc.PageCount(), 2);
    for (int p = 0; p < doc.PageCount(); ++p) {
        const QStringList texts = doc.PageText(p).split(u'\n');
        EXPECT_TRUE(texts.contains("Trial Balance"));
        EXPECT_TRUE(texts.contains("As of 31 Mar 2026"));
        EXPECT_TRUE(texts.contains("Account"));
        EXPECT_TRUE(texts.contains("Page:"));
        EXPECT_TRUE(texts.contains(QString("%1 of %2").arg(p + 1).arg(doc.PageCount())));
    }
    // Finds the first group row and the first member row on page 0 to compare how they are drawn.
    const TDrawOp* group = nullptr;
    const TDrawOp* member = nullptr;
    for (const TDrawOp& op : doc.Pages[0]) {
        if (op.text == "Account 0")
            group = &op;
        if (op.text == "Account 1")
            member = &op;
    }
    ASSERT_TRUE(group && member);
    EXPECT_TRUE(group->font.bold());
    EXPECT_FALSE(member->font.bold());
    // A level-1 row starts 4 units to the right of a level-0 row.
    EXPECT_NEAR(member->rect.left() - group->rect.left(), 4, 1e-6);
}
