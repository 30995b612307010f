// quillon-cli post-recurring: what is due is posted and listed once.
#include "CliFixture.h"

#include "core/db/Statement.h"

using namespace clitest;

namespace {

TEST_F(CliDataFileTest, PostRecurringListsWhatItPostsAndPostsItOnce) {
    const QString entries = write("entries.json", R"({"entries": [
            {"date": "2025-12-31", "description": "Rent accrual",
             "lines": [{"accountType": "GL", "account": 27, "debit": "100.00"},
                       {"accountType": "GL", "account": 18, "credit": "100.00"}]}]})");
    ASSERT_EQ(cli({"import", "gj", entries, file_}).code, 0);
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr,
                 "insert into RecurringDoc (Id, Version, Name, DocKind, ModelId, Frequency, "
                 "Every, StartDate, NextDate, PostedCount, IsActive) select 1, 1, 'Rent', 'GJ', "
                 "Id, 2, 1, '2026-01-31', '2026-01-31', 0, 'T' from GJ");
    });

    CliRun r = cli({"post-recurring", file_, "--as-of", "2026-02-28", "--dry-run"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "posted\tRent\t2026-01-31\tGJ-00002\n"
                     "posted\tRent\t2026-02-28\tGJ-00003\n"
                     "2 would be posted, 0 refused\n");
    r = cli({"post-recurring", file_, "--as-of", "2026-03-31"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "posted\tRent\t2026-01-31\tGJ-00002\n"
                     "posted\tRent\t2026-02-28\tGJ-00003\n"
                     "posted\tRent\t2026-03-31\tGJ-00004\n"
                     "3 posted, 0 refused\n");
    r = cli({"post-recurring", file_, "--as-of", "2026-03-31"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "0 posted, 0 refused\n");
    EXPECT_EQ(cli({"post-recurring", file_, "--as-of", "not a date"}).code, 2);
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

} // namespace
