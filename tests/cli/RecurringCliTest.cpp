// quillon-cli recurring list|post|skip: what is due is posted and listed
// once; the schedules are listed as text, CSV and JSON; a skip moves one on.
#include "CliFixture.h"

#include "core/db/Statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace clitest;

namespace {

class RecurringCli : public CliDataFileTest {
protected:
    // A journal entry (GJ-00001) repeated monthly from 31 January as "Rent",
    // and every two weeks four times from 5 January as "Cleaning".
    void SetUp() override {
        CliDataFileTest::SetUp();
        const QString entries = write("entries.json", R"({"entries": [
            {"date": "2025-12-31", "description": "Rent accrual",
             "lines": [{"accountType": "GL", "account": 27, "debit": "100.00"},
                       {"accountType": "GL", "account": 18, "credit": "100.00"}]}]})");
        ASSERT_EQ(cli({"import", "gj", entries, file_}).code, 0);
        withDataFile([](db::Database& db, db::Transaction& tr) {
            // Rent: Frequency 2 with Every 1 lists as "every month". NextDate starts equal to
            // StartDate and PostedCount at 0. With no MaxCount, Rent never runs out. The select
            // takes the Id of the single imported entry, GJ-00001.
            db::exec(db, tr,
                     "insert into RecurringDoc (Id, Version, Name, DocKind, ModelId, Frequency, "
                     "Every, StartDate, NextDate, PostedCount, IsActive) select 1, 1, 'Rent', "
                     "'GJ', Id, 2, 1, '2026-01-31', '2026-01-31', 0, 'T' from GJ");
            // Cleaning: Frequency 1 with Every 2 lists as "every 2 weeks". MaxCount 4 caps it at
            // four occurrences, counting skips.
            db::exec(db, tr,
                     "insert into RecurringDoc (Id, Version, Name, DocKind, ModelId, Frequency, "
                     "Every, StartDate, NextDate, MaxCount, PostedCount, IsActive) select 2, 1, "
                     "'Cleaning', 'GJ', Id, 1, 2, '2026-01-05', '2026-01-05', 4, 0, 'T' from GJ");
        });
    }
    // Reads each schedule as "Id|PostedCount|NextDate", one line per row in Id order, so a test
    // can compare stored state before and after a command; right after SetUp it is
    // "1|0|2026-01-31\n2|0|2026-01-05\n".
    QString schedules() {
        QString out;
        withDataFile([&](db::Database& db, db::Transaction& tr) {
            for (const db::Row& r : db::selectRows(
                     db, tr, "select Id, PostedCount, NextDate from RecurringDoc order by Id"))
                out += QStringLiteral("%1|%2|%3\n")
                           .arg(r.value(u"Id").toInt())
                           .arg(r.value(u"PostedCount").toInt())
                           .arg(r.value(u"NextDate").toDate().toString(Qt::ISODate));
        });
        return out;
    }
};

TEST_F(RecurringCli, PostListsWhatItPostsAndPostsItOnce) {
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "delete from RecurringDoc where Id = 2");
    });
    // Due by 28 February are 31 January and, a month on, 28 February. The dry run shows GJ-00002
    // and GJ-00003, yet the real run below issues the same numbers, so the dry run stored nothing.
    CliRun r = cli({"recurring", "post", file_, "--as-of", "2026-02-28", "--dry-run"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "posted\tRent\t2026-01-31\tGJ-00002\n"
                     "posted\tRent\t2026-02-28\tGJ-00003\n"
                     "2 would be posted, 0 refused\n");
    // The third date is 31 March, not 28 March, so each occurrence is counted from the 31 January
    // start rather than from the clamped February date.
    r = cli({"recurring", "post", file_, "--as-of", "2026-03-31"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "posted\tRent\t2026-01-31\tGJ-00002\n"
                     "posted\tRent\t2026-02-28\tGJ-00003\n"
                     "posted\tRent\t2026-03-31\tGJ-00004\n"
                     "3 posted, 0 refused\n");
    // The older name of the command runs the same.
    r = cli({"post-recurring", file_, "--as-of", "2026-03-31"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Everything through 31 March was posted above, so a second run finds nothing due.
    EXPECT_EQ(r.out, "0 posted, 0 refused\n");
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

TEST_F(RecurringCli, ListShowsEverySchedule) {
    // Cleaning posts 5 and 19 January; 2 February is past 20 January. Rent's 31 January is not yet
    // due.
    ASSERT_EQ(cli({"recurring", "post", file_, "--as-of", "2026-01-20"}).code, 0);
    CliRun r = cli({"recurring", "list", file_});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Remaining is MaxCount less PostedCount, 4 - 2 = 2. Rent has neither a MaxCount nor an end,
    // so both cells are empty. Cleaning is listed before Rent although its Id is higher.
    EXPECT_EQ(r.out, "Id\tName\tKind\tModel\tFrequency\tNext\tEnd\tRemaining\tActive\n"
                     "2\tCleaning\tGJ\tGJ-00001\tevery 2 weeks\t2026-02-02\t\t2\tyes\n"
                     "1\tRent\tGJ\tGJ-00001\tevery month\t2026-01-31\t\t\tyes\n");
    r = cli({"recurring", "list", file_, "--format", "csv"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.section('\n', 1, 1), "2,Cleaning,GJ,GJ-00001,every 2 weeks,2026-02-02,,2,yes");
    r = cli({"recurring", "list", file_, "--format", "json"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(r.out.toUtf8()).object().value("schedules").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value("remaining").toInt(), 2);
    EXPECT_EQ(rows[0].toObject().value("next").toString(), "2026-02-02");
    // Rent's empty Remaining and End cells come out as JSON null, not as "" or 0.
    EXPECT_TRUE(rows[1].toObject().value("remaining").isNull());
    EXPECT_TRUE(rows[1].toObject().value("end").isNull());
}

TEST_F(RecurringCli, SkipMovesOneScheduleOnWithoutPosting) {
    // The skip moves Rent from 31 January to 28 February and raises its PostedCount to 1 without
    // writing an entry.
    CliRun r = cli({"recurring", "skip", file_, "--id", "1"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "skipped\tRent\t2026-01-31\tnext 2026-02-28\n");
    EXPECT_EQ(schedules(), "1|1|2026-02-28\n2|0|2026-01-05\n");
    // Rent's next date is now past the as-of date, so only Cleaning posts. Its entries take
    // GJ-00002 and GJ-00003 because the skip used no number.
    r = cli({"recurring", "post", file_, "--as-of", "2026-01-31"});
    EXPECT_EQ(r.out, "posted\tCleaning\t2026-01-05\tGJ-00002\n"
                     "posted\tCleaning\t2026-01-19\tGJ-00003\n"
                     "2 posted, 0 refused\n");
    // A schedule that does not exist or has run out is refused.
    r = cli({"recurring", "skip", file_, "--id", "9"});
    // A missing schedule is a run failure with exit 1, unlike the usage errors with exit 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Record not found!")) << r.err.toStdString();
    // By 31 December Cleaning has posted 5 Jan, 19 Jan, 2 Feb and 16 Feb, its four occurrences,
    // and has none left.
    ASSERT_EQ(cli({"recurring", "post", file_, "--as-of", "2026-12-31"}).code, 0);
    const QString before = schedules();
    r = cli({"recurring", "skip", file_, "--id", "2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("there is no occurrence to skip")) << r.err.toStdString();
    EXPECT_EQ(schedules(), before);
}

// A wrong command line is a usage error that names what is wrong and
// writes nothing.
TEST_F(RecurringCli, BadCommandLinesExitWith2) {
    const QString before = schedules();
    // Each case pairs an argument list with text that the error output must contain.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"recurring"}, "recurring takes list, post or skip"},
        {{"recurring", "send", file_}, "recurring takes list, post or skip"},
        {{"recurring", "post", file_, "--as-of", "not a date"}, "not a date"},
        {{"post-recurring", file_, "--as-of", "2026-13-45"}, "2026-13-45"},
        {{"recurring", "post"}, "recurring post takes one data file name"},
        {{"recurring", "list", file_, "--format", "xml"}, "--format is text, csv or json"},
        {{"recurring", "skip", file_}, "--id N names a schedule"},
        {{"recurring", "skip", file_, "--id", "x1"}, "--id N names a schedule"},
        {{"recurring", "skip", file_, "--id", "1", "--all"}, "unknown option --all"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // No refused command line changed any schedule.
    EXPECT_EQ(schedules(), before);
    EXPECT_TRUE(cli({"recurring", "--help"}).out.contains("recurring skip DATAFILE --id N"));
}

} // namespace
