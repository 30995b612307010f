// The data module: opening data files and their layout check, transactions
// with their end-of-transaction events, ids and document numbers.
#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmCommon.h"
#include "util/Money.h"

#include <QFile>

#include <atomic>
#include <set>
#include <thread>

namespace {

using testsupport::DataFileTest;

// Runs the callable and returns the message of the exception it throws: the project Exception's
// message, or a standard exception's what() text. An empty string means nothing was thrown, so
// tests compare the result with an expected message or check isEmpty.
QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// End-of-transaction listener that appends its name plus ":commit" or ":rollback" to a shared log.
// A test can then see which listeners ran, in which order and with which outcome.
class Recorder : public TEndTransactionEvent {
public:
    explicit Recorder(std::vector<QString>& log, QString name) : log_(log), name_(std::move(name)) {}
    void EndTransaction(bool rolledBack) override {
        log_.push_back(name_ + (rolledBack ? ":rollback" : ":commit"));
    }

private:
    // A reference, not a copy, so every recorder in one test writes into the same vector, and that
    // vector must outlive the recorders.
    std::vector<QString>& log_;
    QString name_;
};

using DataFile = DataFileTest;

TEST_F(DataFile, OpensTheTemplateWithItsSharedTables) {
    EXPECT_TRUE(dmApp->IsOpen());
    EXPECT_EQ(dmApp->Company().value(u"Name").toString(), "New Company");
    EXPECT_EQ(dmApp->Preference().value(u"RetainedEarningsAcctId").toInt(), 17);
    EXPECT_FALSE(dmApp->GetFreezeDate().isValid());
}

TEST_F(DataFile, ReopeningTheSameFileKeepsItAndAnotherFileReplacesIt) {
    dmApp->StartTrans(); // would be lost if the file were reopened
    // Reopening the file that is already open keeps the transaction started above, as
    // InTransaction still holding afterwards shows.
    dmApp->OpenDataFile(file_);
    EXPECT_TRUE(dmApp->InTransaction());
    dmApp->RollbackTrans();

    const QString second = testsupport::copyTemplate(dir_.path(), "second.gdb");
    // Renames the first file's company so that reading "New Company" afterwards proves the data
    // now comes from the second copy.
    execSql("update Company set Name = 'First' where Id = 1");
    dmApp->OpenDataFile("  " + second + "  "); // blanks around the name are trimmed
    EXPECT_TRUE(dmApp->IsOpen());
    EXPECT_EQ(dmApp->Company().value(u"Name").toString(), "New Company");
    // The stored name keeps the blanks as they were passed, even though the trimmed name is the
    // one that was opened.
    EXPECT_EQ(dmApp->DataFileName(), "  " + second + "  ");
}

TEST_F(DataFile, BadFilesGiveClearMessagesAndLeaveTheProgramUsable) {
    // A blank name is refused with its own message before the open file is touched.
    EXPECT_EQ(messageOf([] { dmApp->OpenDataFile("   "); }), "Database not defined!");
    EXPECT_TRUE(dmApp->IsOpen()); // nothing happened to the open file

    QFile text(dir_.path() + "/notes.gdb");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A 20000-byte file that is not a database; its size is checked afterwards to show that the
    // failed open wrote nothing to it.
    text.write(QByteArray(20000, 'x'));
    text.close();
    const QString bad[] = {dir_.path() + "/missing.gdb", text.fileName()};
    for (const QString& f : bad) {
        // Any non-empty message is accepted; what counts is that each bad file throws and leaves
        // no file open, even though a file was open before.
        EXPECT_FALSE(messageOf([&] { dmApp->OpenDataFile(f); }).isEmpty()) << f;
        EXPECT_FALSE(dmApp->IsOpen()) << f;
    }
    EXPECT_EQ(QFile(text.fileName()).size(), 20000); // nothing written to it

    // Opening the template again after the failures shows that a failed open leaves the program
    // able to open a file.
    dmApp->OpenDataFile(file_);
    EXPECT_TRUE(dmApp->IsOpen());
}

TEST_F(DataFile, AnotherLayoutVersionIsRefusedAndTheFileClosed) {
    // Changes the layout minor number, then closes and reopens so the layout check reads it again;
    // the message reports the version read as major.minor, here 4.1.
    execSql("update verinfo set MINOR = 1");
    dmApp->CloseDataFile();
    EXPECT_EQ(messageOf([&] { dmApp->OpenDataFile(file_); }),
              "Incompatitable Database Version - 4.1!");
    EXPECT_FALSE(dmApp->IsOpen());
    // The refused file is detached from the connection as well as marked closed.
    EXPECT_FALSE(dmApp->Db().isAttached());

    // A Firebird file without verinfo reads as 0.0.
    const QString empty = dir_.path() + "/empty.gdb";
    {
        // Creates an empty database with no verinfo table, inside a scope so it is detached before
        // dmApp opens it.
        db::Database d;
        d.create(empty, "SYSDBA", "");
    }
    EXPECT_EQ(messageOf([&] { dmApp->OpenDataFile(empty); }),
              "Incompatitable Database Version - 0.0!");
    EXPECT_FALSE(dmApp->IsOpen());
}

TEST_F(DataFile, DocumentNumberFollowsThePicture) {
    // Sets a prefix, a five-digit zero-padded picture, a counter of 41 and a suffix: the next
    // number, 42, is padded to 00042, giving INV-00042/X.
    execSql("update DocRef set Prefix = 'INV-', FormatStr = '00000', LastId = 41, Suffix = '/X' "
            "where Doc = 'GJ'");
    // Read beforehand so the test can check that the counter row's Version rises by one when a
    // number is drawn.
    const int version = scalar("select Version from DocRef where Doc = 'GJ'").toInt();
    dmApp->StartTrans();
    EXPECT_EQ(dmApp->GetNextDocRef("GJ"), "INV-00042/X");
    dmApp->CommitTrans();
    EXPECT_EQ(scalar("select LastId from DocRef where Doc = 'GJ'").toInt(), 42);
    EXPECT_EQ(scalar("select Version from DocRef where Doc = 'GJ'").toInt(), version + 1);

    // With no prefix or suffix, a picture with a thousands separator formats the next number,
    // 1234, as 1,234.
    execSql("update DocRef set Prefix = null, Suffix = null, FormatStr = '#,##0', LastId = 1233 "
            "where Doc = 'GJ'");
    dmApp->StartTrans();
    EXPECT_EQ(dmApp->GetNextDocRef("GJ"), "1,234");
    dmApp->RollbackTrans();
}

TEST_F(DataFile, MissingCountersNameTheCounter) {
    dmApp->StartTrans();
    // Ids and document numbers report a missing counter the same way, naming the counter and
    // DocRef.
    EXPECT_EQ(messageOf([] { dmApp->GetNextId("NoSuchThing"); }), "NoSuchThing not found in DocRef!");
    EXPECT_EQ(messageOf([] { dmApp->GetNextDocRef("NoDoc"); }), "NoDoc not found in DocRef!");
    dmApp->RollbackTrans();
}

TEST_F(DataFile, ARolledBackSaveReleasesItsNumberAndTellsItsEvents) {
    std::vector<QString> log;
    dmApp->StartTrans();
    const QString first = dmApp->GetNextDocRef("GJ");
    // The template's GJ counter is set so that the first number drawn is GJ-00001.
    EXPECT_EQ(first, "GJ-00001");
    dmApp->AddEndTransactionEvent(std::make_unique<Recorder>(log, "a"));
    dmApp->AddEndTransactionEvent(std::make_unique<Recorder>(log, "b"));
    // Rollback calls the listeners in the order they were added, each with rolledBack true.
    dmApp->RollbackTrans();
    EXPECT_EQ(log, (std::vector<QString>{"a:rollback", "b:rollback"}));

    dmApp->StartTrans();
    // The number is taken inside the transaction, so rolling it back gives the same number to the
    // next save.
    EXPECT_EQ(dmApp->GetNextDocRef("GJ"), first); // the number was released
    dmApp->AddEndTransactionEvent(std::make_unique<Recorder>(log, "c"));
    dmApp->CommitTrans();
    EXPECT_EQ(log.back(), "c:commit");

    // Events left from an abandoned transaction are dropped by the next start.
    log.clear();
    // Added outside any transaction; the next StartTrans clears the list, so the commit that
    // follows reports nothing.
    dmApp->AddEndTransactionEvent(std::make_unique<Recorder>(log, "stale"));
    dmApp->StartTrans();
    dmApp->CommitTrans();
    EXPECT_TRUE(log.empty());
}

TEST_F(DataFile, TempTableNamesRunOutAfter99999) {
    // Names count up from Tmp1; after Tmp99999 the next call throws instead of returning a name.
    EXPECT_EQ(dmApp->NewTempTableName(), "Tmp1");
    for (int i = 2; i <= 99999; ++i)
        dmApp->NewTempTableName();
    EXPECT_EQ(messageOf([] { dmApp->NewTempTableName(); }), "Maximum temporary tables reached!");
}

TEST_F(DataFile, ProtectionDatesAndFilterExtensions) {
    // GJ = 2 selects ProtectionB, so GJ documents get 2026-02-28; SalesInv = 9 selects no date
    // column, so it gets none.
    execSql("update Protect set FreezeDate = '2025-12-31', ProtectionA = '2026-01-31', "
            "ProtectionB = '2026-02-28', GJ = 2, SalesInv = 9 where Id = 1");
    execSql("insert into WhereDefExt (QueryType, Extension) values ('TbolZebraStripes', 'zzz')");
    // Protect and WhereDefExt are read into memory, so the changes above are seen only after this
    // refresh.
    dmApp->RefreshSharedTables();
    EXPECT_EQ(dmApp->GetFreezeDate().date(), QDate(2025, 12, 31));
    EXPECT_EQ(dmApp->GetProtectionDate("GJ").date(), QDate(2026, 2, 28));
    EXPECT_FALSE(dmApp->GetProtectionDate("SalesInv").isValid()); // 9 names no category
    EXPECT_FALSE(dmApp->GetProtectionDate("NotAColumn").isValid());
    EXPECT_EQ(dmApp->GetFilterExtension("TbolGJ"), "gje");
    EXPECT_EQ(dmApp->GetFilterExtension("tbolzebra"), "zzz"); // prefix, any case
    EXPECT_EQ(dmApp->GetFilterExtension("TbolNothing"), "???");
}

// Two workstations (two attachments) drawing ids from the same counter in
// overlapping transactions: every number is handed out once.
// Ids come from sequences: they continue after the counter's LastId value,
// take no lock, and one drawn by a rolled-back save is not reused.
TEST_F(DataFile, IdsContinueAfterTheCounterAndNeverRepeat) {
    // A counter without its sequence yet (a file made before sequences).
    execSql("insert into LastId (Name, LastId) values ('Gadget', 500)");
    dmApp->StartTrans();
    // With LastId 500 the first draw is 501, and the draw after the rollback is 502.
    EXPECT_EQ(dmApp->GetNextId("Gadget"), 501);
    dmApp->RollbackTrans();
    dmApp->StartTrans();
    EXPECT_EQ(dmApp->GetNextId("Gadget"), 502);
    dmApp->CommitTrans();
    dmApp->StartTrans(); // the new file's counters have theirs from the start
    EXPECT_EQ(dmApp->GetNextId("GLAcct"), 51);
    dmApp->CommitTrans();
    EXPECT_EQ(messageOf([] {
                  dmApp->StartTrans();
                  // The destructor rolls back even when GetNextId throws, so no transaction stays
                  // open after messageOf catches the exception.
                  struct End {
                      ~End() { dmApp->RollbackTrans(); }
                  } end;
                  // A name containing a semicolon and SQL text is treated as an unknown counter
                  // and quoted verbatim in the message.
                  dmApp->GetNextId("Bad name; drop table x");
              }),
              "Bad name; drop table x not found in DocRef!");
}

// Two threads each open their own TdmApp, and so their own attachment, on the same file. Each
// draws 40 ids in short transactions; the sleep keeps each transaction open so the two sides
// overlap.
TEST_F(DataFile, OverlappingTransactionsNeverRepeatAnId) {
    dmApp->StartTrans();
    // Drawn first so the test can check that every id drawn by the threads comes after it.
    const int before = dmApp->GetNextId("Trans");
    dmApp->CommitTrans();
    constexpr int perSide = 40;
    std::vector<int> a, b;
    std::atomic<bool> failed{false};
    auto draw = [&](std::vector<int>& out) {
        try {
            TdmApp side(testsupport::binDir());
            side.OpenDataFile(file_);
            for (int i = 0; i < perSide; ++i) {
                side.StartTrans();
                out.push_back(side.GetNextId("Trans"));
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                side.CommitTrans();
            }
            side.CloseDataFile();
        } catch (...) {
            // Exceptions cannot cross the thread boundary, so they become a flag that is checked
            // after both joins.
            failed = true;
        }
    };
    std::thread t1(draw, std::ref(a)), t2(draw, std::ref(b));
    t1.join();
    t2.join();
    ASSERT_FALSE(failed);
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    // A set drops duplicates, so 80 distinct members means no id was handed out twice.
    EXPECT_EQ(all.size(), size_t(2 * perSide));
    EXPECT_GT(*all.begin(), before);
}

// TdmCommon bound to the GLAcct table, giving the test LockRecord, Value, SetValue and Post on
// accounts.
class Account : public TdmCommon {
public:
    Account() : TdmCommon("GLAcct") {}
};

TEST_F(DataFile, LockRecordWaitsForAHeldRowThenGivesUp) {
    // A second attachment stands for another workstation; its uncommitted update holds the row
    // with Id 11.
    db::Database other;
    other.attach(file_, "SYSDBA", "");
    db::Transaction otherTr(other);
    otherTr.start();
    db::exec(other, otherTr, "update GLAcct set Balance = Balance + 5, Version = Version + 1 where Id = 11");

    // The server waits for the holder up to the lock timeout (here 1 s).
    Account acct;
    // Both limits are set to 1000 and the row stays held throughout, so the lock attempt ends with
    // the locked message.
    acct.LockWaitMs = 1000;
    dmApp->LockAttempts = 1000;
    dmApp->StartTrans();
    EXPECT_EQ(messageOf([&] { acct.LockRecord(11, true); }), "Record is locked by another user!");
    // An id that does not exist gives a different message from a row that is held.
    EXPECT_EQ(messageOf([&] { acct.LockRecord(999999, true); }), "Record not found!");
    dmApp->RollbackTrans();

    // The other side commits while we wait: the lock is taken and the row
    // read afterwards carries the other side's change and our version bump.
    acct.LockWaitMs = dmApp->LockAttempts = 15001;
    dmApp->StartTrans();
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        otherTr.commit();
    });
    // Blocks until the committer thread's commit releases the row, then reads it.
    acct.LockRecord(11, true);
    committer.join();
    EXPECT_EQ(acct.Value(u"Balance").value<Money>(), Money::fromRaw(50000));
    // 3 counts the other side's increment plus the bump made by the lock itself.
    EXPECT_EQ(acct.Value(u"Version").toInt(), 3);
    acct.SetValue(u"Balance", QVariant::fromValue(Money::fromRaw(70000)));
    // Post writes the new balance inside our transaction; after the commit, the scalar query reads
    // it back.
    acct.Post();
    dmApp->CommitTrans();
    EXPECT_EQ(scalar("select Balance from GLAcct where Id = 11").value<Money>(),
              Money::fromRaw(70000));
}

} // namespace
