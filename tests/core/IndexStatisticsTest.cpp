// Index statistics: out of date once empty tables get rows or the books grow,
// recomputed by the maintenance step and by the opening, and an opening that
// cannot recompute them still opens.
#include "DataFileFixture.h"

#include "core/IndexStatistics.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"

#include <QDate>
#include <QProcess>

namespace {

using testsupport::DataFileTest;

class IndexStatisticsTest : public DataFileTest {
protected:
    // Ledger transactions of two lines each, written with plain SQL, as a
    // large import or an older program would have left them.
    void loadLedger(int transactions) {
        db::Database& db = app_->Db();
        db::Transaction tr(db);
        tr.start();
        db::Statement trans(db, "insert into Trans (Id, Version, Kind, Date_, LastModified, "
                                "Description, SourceKind, SourceId, SourceRef, UserId) values "
                                "(:Id, 1, 0, :Date_, :Date_, 'x', 0, :Id, 'R', 'u')");
        db::Statement line(db, "insert into TransLine (MasterId, LineNo_, Version, "
                               "MasterVersion, AccountKind, AccountId, Debit, Cleared) values "
                               "(:MasterId, :LineNo_, 1, 1, 0, :AccountId, 1, 'F')");
        for (int id = 1; id <= transactions; ++id) {
            trans.setParam(u"Id", id);
            trans.setParam(u"Date_", QDate(2026, 1, 1).addDays(id % 365).startOfDay());
            trans.execute(tr);
            for (int n = 1; n <= 2; ++n) {
                line.setParam(u"MasterId", id);
                line.setParam(u"LineNo_", n);
                line.setParam(u"AccountId", n == 1 ? 12 : 19);
                line.execute(tr);
            }
        }
        tr.commit();
    }
    double selectivity(const QString& index) {
        return scalar(QStringLiteral("select rdb$statistics from rdb$indices where "
                                     "rdb$index_name = :Name"),
                      {{QStringLiteral("Name"), index.toUpper()}})
            .toDouble();
    }
    void reopen() {
        app_->CloseDataFile();
        app_->OpenDataFile(file_);
    }
};

TEST_F(IndexStatisticsTest, RecomputeGivesTheLoadedTablesTheirSelectivity) {
    EXPECT_EQ(IndexStatistics::Staleness(app_->Db()), QString()) << "the template is current";
    loadLedger(200);
    EXPECT_EQ(selectivity("PK_Trans"), 0.0);
    EXPECT_TRUE(IndexStatistics::Staleness(app_->Db()).contains("TRANSLINE"));

    const IndexStatistics::Result r = IndexStatistics::Recompute(app_->Db());
    EXPECT_TRUE(r.ok()) << r.failed.join('\n').toStdString();
    EXPECT_GT(r.recomputed, 100);
    EXPECT_FLOAT_EQ(selectivity("PK_Trans"), 1.0 / 200);
    EXPECT_FLOAT_EQ(selectivity("TransLine_AccountId"), 1.0 / 2); // two accounts, all uncleared
    EXPECT_EQ(IndexStatistics::Staleness(app_->Db()), QString());

    // Books that have more than doubled since are out of date again.
    execSql("select gen_id(ID_TRANS, 5000) from rdb$database");
    EXPECT_TRUE(IndexStatistics::Staleness(app_->Db()).contains("grew"));
}

TEST_F(IndexStatisticsTest, OpeningRecomputesStatisticsOutOfDate) {
    loadLedger(50);
    reopen();
    EXPECT_TRUE(IndexStatistics::LastOpeningNote().contains("recomputed"))
        << IndexStatistics::LastOpeningNote().toStdString();
    EXPECT_FLOAT_EQ(selectivity("PK_Trans"), 1.0 / 50);
    // Current statistics are left alone.
    reopen();
    EXPECT_EQ(IndexStatistics::LastOpeningNote(), QString());
}

TEST_F(IndexStatisticsTest, AFileThatCannotBeChangedStillOpens) {
    loadLedger(50);
    app_->CloseDataFile();
    QProcess gfix;
    gfix.start("gfix", {"-mode", "read_only", "-user", "SYSDBA", file_});
    ASSERT_TRUE(gfix.waitForFinished(30000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAll().toStdString();

    ASSERT_NO_THROW(app_->OpenDataFile(file_));
    EXPECT_TRUE(app_->IsOpen());
    EXPECT_TRUE(IndexStatistics::LastOpeningNote().contains("failed"))
        << IndexStatistics::LastOpeningNote().toStdString();
    EXPECT_EQ(selectivity("PK_Trans"), 0.0);
    EXPECT_EQ(scalar("select count(*) from Trans").toInt(), 50);
}

} // namespace
