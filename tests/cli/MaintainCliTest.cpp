// quillon-cli maintain: recomputing the index statistics, checking them, and
// the exit codes of its command line.
#include "CliFixture.h"

namespace {

using clitest::cli;

class MaintainCli : public clitest::CliDataFileTest {};

TEST_F(MaintainCli, ChecksAndRecomputesTheStatistics) {
    // The fixture's customer, vendor and tax item went into tables that were
    // empty when their indexes were built.
    auto r = cli({"maintain", file_, "--check"});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("out of date")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("CUSTACCT")) << r.out.toStdString();

    r = cli({"maintain", file_});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Index statistics recomputed")) << r.out.toStdString();
    withDataFile([](db::Database& db, db::Transaction& tr) {
        const auto rows = db::selectRows(db, tr,
                                         "select rdb$statistics from rdb$indices where "
                                         "rdb$index_name = 'PK_CUSTACCT'");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_FLOAT_EQ(rows.first().value(u"RDB$STATISTICS").toFloat(), 1.0f);
    });

    r = cli({"maintain", file_, "--check"});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("current")) << r.out.toStdString();
}

TEST_F(MaintainCli, RefusesAWrongCommandLine) {
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{"maintain"}, 2},
        {{"maintain", file_, "other.gdb"}, 2},
        {{"maintain", file_, "--fast"}, 2},
        {{"maintain", dir_.path() + "/missing.gdb"}, 1},
        {{"maintain", "--help"}, 0},
    };
    for (const auto& c : cases) {
        const auto r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
    }
}

} // namespace
