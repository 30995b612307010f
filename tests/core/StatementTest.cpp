// The adapter against a real data file: exact money, typed values, exact row
// counts and engine errors that keep their codes.
#include "DataFileFixture.h"

#include "core/StatementCache.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "util/Money.h"

#include <QDateTime>
#include <QScopeGuard>

#include <ctime>

namespace {

class StatementTest : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        execSql("create table Probe (Id integer not null primary key, Amount numeric(18,4), "
                "Qty double precision, Flag char(1), Name varchar(10), Date_ timestamp, "
                "Memo blob sub_type text)");
    }
};

TEST_F(StatementTest, MoneyRoundTripsExactlyAtTheLimits) {
    const qint64 raws[] = {
        0, 1, -1, 123456789, -5000, 9223372036854775807LL, -9223372036854775807LL - 1};
    int id = 0;
    for (qint64 raw : raws) {
        ++id;
        execSql("insert into Probe (Id, Amount) values (:Id, :Amount)",
                {{"Id", id}, {"Amount", QVariant::fromValue(Money::fromRaw(raw))}});
        const QVariant back = scalar("select Amount from Probe where Id = :Id", {{"Id", id}});
        ASSERT_EQ(back.metaType(), QMetaType::fromType<Money>()) << raw;
        EXPECT_EQ(back.value<Money>().raw(), raw);
    }
    // Sums stay exact money as well.
    execSql("delete from Probe");
    execSql("insert into Probe (Id, Amount) values (1, 0.1)");
    execSql("insert into Probe (Id, Amount) values (2, 0.2)");
    EXPECT_EQ(scalar("select sum(Amount) from Probe").value<Money>().raw(), 3000);
}

TEST_F(StatementTest, TypedValuesNullsAndTrimmedChars) {
    const QDateTime when(QDate(2026, 2, 28), QTime(13, 45, 10));
    execSql("insert into Probe (Id, Qty, Flag, Name, Date_, Memo) "
            "values (1, :Qty, :Flag, :Name, :Date_, :Memo)",
            {{"Qty", 2.5},
             {"Flag", "T"},
             {"Name", QString::fromUtf8("Ünïcode")},
             {"Date_", when},
             {"Memo", QString(70000, u'x')}});
    dmApp->StartTrans();
    const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(), "select * from Probe");
    dmApp->RollbackTrans();
    ASSERT_EQ(rows.size(), 1);
    const db::Row& r = rows.first();
    EXPECT_DOUBLE_EQ(r.value(u"Qty").toDouble(), 2.5);
    EXPECT_EQ(r.value(u"Flag").toString(), "T"); // no padding from CHAR(1) in UTF8
    EXPECT_EQ(r.value(u"Name").toString(), QString::fromUtf8("Ünïcode"));
    EXPECT_EQ(r.value(u"Date_").toDateTime(), when);
    EXPECT_EQ(r.value(u"Memo").toString().size(), 70000);
    EXPECT_TRUE(r.value(u"Amount").isNull());
}

// A date stored in a timestamp is its midnight, also on a night the local
// clocks skip midnight (Santiago moved from 00:00 to 01:00 on 2024-09-08).
TEST_F(StatementTest, ADateIsStoredAsItsMidnightWhateverTheLocalClocksDid) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/Santiago");
    tzset();
    const auto restore = qScopeGuard([&] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    });
    EXPECT_EQ(scalar("select extract(hour from cast(:D as timestamp)) * 100 + "
                     "extract(day from cast(:D as timestamp)) from rdb$database",
                     {{"D", QDate(2024, 9, 8)}})
                  .toInt(),
              8);
}

TEST_F(StatementTest, AffectedRowsAreExact) {
    for (int id = 1; id <= 3; ++id)
        execSql("insert into Probe (Id, Name) values (:Id, 'a')", {{"Id", id}});
    dmApp->StartTrans();
    db::Statement upd(dmApp->Db(), "update Probe set Name = :Name where Id >= :From");
    upd.setParam(u"Name", "b");
    upd.setParam(u"From", 2);
    EXPECT_EQ(upd.execute(dmApp->Tr()), 2);
    upd.setParam(u"From", 9);
    EXPECT_EQ(upd.execute(dmApp->Tr()), 0);
    // An update that changes nothing still counts the row it matched.
    upd.setParam(u"From", 3);
    EXPECT_EQ(upd.execute(dmApp->Tr()), 1);
    // The count is asked when read; a count kept past the next run is refused.
    const db::AffectedRows kept = upd.execute(dmApp->Tr());
    upd.execute(dmApp->Tr());
    EXPECT_THROW((void)qint64(kept), db::DbError);
    // A RETURNING that matched no row leaves its columns null, also after a
    // run that matched one.
    db::Statement ret(dmApp->Db(), "update Probe set Name = 'c' where Id = :Id returning Id");
    ret.setParam(u"Id", 2);
    ret.execute(dmApp->Tr());
    EXPECT_EQ(ret.value(0).toInt(), 2);
    ret.setParam(u"Id", 9);
    ret.execute(dmApp->Tr());
    EXPECT_TRUE(ret.value(0).isNull());
    dmApp->RollbackTrans();
}

TEST_F(StatementTest, BadValuesAndEngineErrorsAreReported) {
    execSql("insert into Probe (Id) values (1)");
    dmApp->StartTrans();
    db::Statement ins(dmApp->Db(), "insert into Probe (Id, Name) values (:Id, :Name)");
    ins.setParam(u"Id", 1);
    ins.setParam(u"Name", "x");
    try {
        ins.execute(dmApp->Tr());
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isDuplicateKey()) << e.what();
        EXPECT_FALSE(e.isLockConflict());
    }
    ins.setParam(u"Id", 2);
    ins.setParam(u"Name", "eleven chars");
    EXPECT_THROW(ins.execute(dmApp->Tr()), db::DbError);
    EXPECT_THROW(ins.setParam(u"Nope", 1), db::DbError);
    // The transaction stays usable after failed statements.
    ins.setParam(u"Name", "ok");
    EXPECT_EQ(ins.execute(dmApp->Tr()), 1);
    dmApp->RollbackTrans();
    EXPECT_EQ(scalar("select count(*) from Probe").toLongLong(), 1);
}

TEST_F(StatementTest, AHeldRowFailsAtOnceAsALockConflict) {
    execSql("insert into Probe (Id, Name) values (1, 'a')");
    db::Database other;
    other.attach(file_, "SYSDBA", "");
    db::Transaction otherTr(other);
    otherTr.start();
    EXPECT_EQ(db::exec(other, otherTr, "update Probe set Name = 'b' where Id = 1"), 1);

    dmApp->StartTrans();
    try {
        db::exec(dmApp->Db(), dmApp->Tr(), "update Probe set Name = 'c' where Id = 1");
        FAIL() << "no lock conflict";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    otherTr.commit();
    // Under read committed the retry after the other side commits succeeds.
    EXPECT_EQ(db::exec(dmApp->Db(), dmApp->Tr(), "update Probe set Name = 'c' where Id = 1"), 1);
    dmApp->CommitTrans();
    EXPECT_EQ(scalar("select Name from Probe where Id = 1").toString(), "c");
}

TEST_F(StatementTest, ADoubleBoundToANumericRoundsAsMoneyDoes) {
    // The double is read as the decimal it prints as, so 0.00015 is a half
    // and goes up, as Money::fromDouble takes it.
    struct Case {
        double value;
        qint64 raw;
    };
    const Case cases[] = {{0.00015, 2},   {-0.00015, -2},         {1.00005, 10001},
                          {2.675, 26750}, {1234.56785, 12345679}, {0.1 + 0.2, 3000}};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        execSql("insert into Probe (Id, Amount) values (:Id, :Amount)",
                {{"Id", id}, {"Amount", c.value}});
        EXPECT_EQ(
            scalar("select Amount from Probe where Id = :Id", {{"Id", id}}).value<Money>().raw(),
            c.raw)
            << c.value;
        EXPECT_EQ(Money::fromDouble(c.value).raw(), c.raw) << c.value;
    }
}

TEST_F(StatementTest, AFailedPrepareLeavesNothingForTheNextCall) {
    dmApp->StartTrans();
    // The engine sees a marker that is not a named parameter: the prepare
    // fails after the engine has prepared the text.
    db::Statement s(dmApp->Db(), "select count(*) from Probe where Id = ?");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(s.open(dmApp->Tr()), db::DbError) << attempt;
        EXPECT_FALSE(s.isPrepared());
    }
    db::Statement bad(dmApp->Db(), "select Nope from Probe");
    EXPECT_THROW(bad.open(dmApp->Tr()), db::DbError);
    EXPECT_THROW(bad.open(dmApp->Tr()), db::DbError);
    bad.setSql("select count(*) from Probe");
    bad.open(dmApp->Tr());
    ASSERT_TRUE(bad.fetch());
    EXPECT_EQ(bad.value(0).toLongLong(), 0);
    bad.close();
    dmApp->RollbackTrans();
}

TEST_F(StatementTest, TheCacheStartsAfreshOnAReopenedFile) {
    // The reopened file's attachment may well sit at the old one's address;
    // the cache must not take the old statements for it.
    StatementCache cache;
    const QString sql = "select count(*) from Probe";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        dmApp->StartTrans();
        db::Statement& s = cache.get(sql);
        EXPECT_FALSE(s.isPrepared());
        s.open(dmApp->Tr());
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.value(0).toLongLong(), 0);
        s.close();
        EXPECT_TRUE(cache.get(sql).isPrepared());
        dmApp->RollbackTrans();
        dmApp->CloseDataFile();
        dmApp->OpenDataFile(file_);
    }
}

TEST_F(StatementTest, AnOwnerThatGoesLeavesItsPreparedStatementsToTheNext) {
    execSql("insert into Probe (Id, Name) values (1, 'one')");
    const QString sql = "select Name from Probe where Id = :Id and Name = coalesce(:Name, Name)";
    dmApp->StartTrans();
    {
        StatementCache first;
        db::Statement& s = first.get(sql);
        s.setParam(u"Id", 1);
        s.setParam(u"Name", "two");
        s.open(dmApp->Tr()); // left open: the owner goes in the middle of a read
        EXPECT_FALSE(s.fetch());
    }
    {
        // The next owner gets it prepared, closed and without the first
        // owner's values.
        StatementCache second;
        db::Statement& s = second.get(sql);
        EXPECT_TRUE(s.isPrepared());
        EXPECT_FALSE(s.isOpen());
        s.setParam(u"Id", 1);
        s.open(dmApp->Tr());
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.value(0).toString(), "one");
        s.close();
        // Two owners at once each have their own.
        StatementCache third;
        EXPECT_NE(&third.get(sql), &s);
        EXPECT_FALSE(third.get(sql).isPrepared());
    }
    dmApp->RollbackTrans();
    // Another file: nothing prepared on the old one is handed out.
    dmApp->CloseDataFile();
    dmApp->OpenDataFile(file_);
    StatementCache after;
    EXPECT_FALSE(after.get(sql).isPrepared());
}

TEST_F(StatementTest, NoBlobHandleOutlivesATransferThatSucceedsOrFails) {
    execSql("insert into Probe (Id, Memo) values (1, :Memo)", {{"Memo", QString(100000, u'm')}});
    db::Transaction tr(dmApp->Db());
    tr.start(db::Transaction::Mode::ReadOnly);
    db::Statement read(dmApp->Db(), "select Memo from Probe");
    read.open(tr);
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.value(0).toString().size(), 100000);
    read.close();
    EXPECT_EQ(db::Statement::OpenBlobs(), 0);
    // A blob cannot be written in a read-only transaction: the write fails
    // and leaves no handle open.
    db::Statement write(dmApp->Db(), "update Probe set Memo = :Memo");
    write.setParam(u"Memo", QString(100000, u'w'));
    try {
        write.execute(tr);
        ADD_FAILURE() << "a read-only transaction wrote";
    } catch (const db::DbError&) {
    }
    EXPECT_EQ(db::Statement::OpenBlobs(), 0);
    tr.rollback();
}

} // namespace
