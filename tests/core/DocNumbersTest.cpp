// Document numbers reserved without holding the counter: drawn in the save
// while the file is open here alone; workstations numbering the same kind at
// once, numbers given back by rollbacks and taken
// next, the hold of a workstation whose attachment died taken over once, and
// a trial run's numbers. Workstations are attachments of their own.
#include "DataFileFixture.h"
#include "ScriptedPrompt.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace {

using testsupport::DataFileTest;
using testsupport::dumpRows;

// Another workstation: its own attachment to the same data file.
struct Workstation {
    explicit Workstation(const QString& file) : app(testsupport::binDir()) {
        app.OpenDataFile(file);
        app.LockAttempts = 200; // a held counter would fail a reservation at once
    }
    QString reserve(const QString& doc = QStringLiteral("GJ")) {
        app.StartTrans();
        return app.GetNextDocRef(doc);
    }
    qint64 attachmentId() {
        return db::selectRows(app.Db(), app.Tr(),
                              QStringLiteral("select current_connection as Id from rdb$database"))
            .first()
            .value(u"Id")
            .toLongLong();
    }
    TdmApp app;
};

int numberOf(const QString& ref) {
    return ref.mid(ref.lastIndexOf(u'-') + 1).toInt();
}

class Numbers : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        dmApp->LockAttempts = 200;
    }
    QString reserve(const QString& doc = QStringLiteral("GJ")) {
        dmApp->StartTrans();
        return dmApp->GetNextDocRef(doc);
    }
    // One save of this workstation that commits its number (a save starts
    // its transaction, or its savepoint in a trial run).
    QString saveOne() {
        const QString ref = reserve();
        dmApp->CommitTrans();
        return ref;
    }
    // "number|free" or "number|held" for each hold left, a line each.
    QString holds() {
        return dumpRows("select RefNo, iif(AttachmentId is null, 'free', 'held') "
                        "from DocRefHold where Doc = 'GJ' order by RefNo");
    }
    int lastId() { return scalar("select LastId from DocRef where Doc = 'GJ'").toInt(); }
    int version() { return scalar("select Version from DocRef where Doc = 'GJ'").toInt(); }
};

// While one save holds a number, another workstation numbers the same kind
// without waiting; a number given back by a rollback is handed out before
// the counter moves on; a commit leaves no hold.
TEST_F(Numbers, ReservingHoldsNoCounterAndAGivenBackNumberComesNext) {
    Workstation other(file_);
    EXPECT_EQ(reserve(), "GJ-00001"); // this save stays open
    EXPECT_EQ(other.reserve(), "GJ-00002");
    EXPECT_EQ(holds(), "2|held\n"); // seen from the save that took hold 1
    dmApp->RollbackTrans();
    EXPECT_EQ(holds(), "1|free\n2|held\n");
    other.app.CommitTrans();
    EXPECT_EQ(holds(), "1|free\n");

    EXPECT_EQ(other.reserve(), "GJ-00001");
    other.app.CommitTrans();
    EXPECT_EQ(saveOne(), "GJ-00003");
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(lastId(), 3);
}

// The last number given back sets the counter back: exactly as it was when
// nothing changed the row since, else with a new version so that a
// numbering window loaded meanwhile cannot write over it.
TEST_F(Numbers, TheLastNumberGivenBackSetsTheCounterBack) {
    const int v = version();
    reserve();
    dmApp->RollbackTrans();
    EXPECT_EQ(lastId(), 0);
    EXPECT_EQ(version(), v);

    // Given back in the reverse order of their reservation, each restores
    // the row as its reservation found it.
    Workstation other(file_);
    EXPECT_EQ(reserve(), "GJ-00001");
    EXPECT_EQ(other.reserve(), "GJ-00002");
    other.app.RollbackTrans();
    EXPECT_EQ(lastId(), 1);
    EXPECT_EQ(version(), v + 1);
    dmApp->RollbackTrans();
    EXPECT_EQ(lastId(), 0);
    EXPECT_EQ(version(), v);

    // A third workstation takes the number given back below the last one:
    // the row changed after the last number was reserved.
    Workstation third(file_);
    EXPECT_EQ(other.reserve(), "GJ-00001");
    EXPECT_EQ(reserve(), "GJ-00002");
    other.app.RollbackTrans();
    EXPECT_EQ(third.reserve(), "GJ-00001");
    dmApp->RollbackTrans();
    EXPECT_EQ(lastId(), 1);
    EXPECT_EQ(version(), v + 4);
    third.app.CommitTrans();
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(saveOne(), "GJ-00002");
}

// Two workstations saving at once, some saves rolled back: no number is
// handed out twice, none is lost, and the numbers given back are taken by
// the next saves, so the committed numbers run without a gap.
TEST_F(Numbers, WorkstationsSavingAtOnceGetDistinctConsecutiveNumbers) {
    constexpr int perSide = 30;
    std::vector<int> committed[2];
    std::atomic<bool> failed{false};
    auto work = [&](int side) {
        try {
            Workstation ws(file_);
            ws.app.LockAttempts = 5000;
            for (int i = 0; i < perSide; ++i) {
                const QString ref = ws.reserve();
                std::this_thread::sleep_for(std::chrono::microseconds(200 + 150 * side));
                if (i % 4 == 2 - side) {
                    ws.app.RollbackTrans();
                } else {
                    ws.app.CommitTrans();
                    committed[side].push_back(numberOf(ref));
                }
            }
        } catch (...) {
            failed = true;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    ASSERT_FALSE(failed);

    std::set<int> all(committed[0].begin(), committed[0].end());
    all.insert(committed[1].begin(), committed[1].end());
    EXPECT_EQ(all.size(), committed[0].size() + committed[1].size()); // none twice
    // What was not committed is free for the next saves, lowest first.
    std::set<int> free;
    for (const QString& line : holds().split(u'\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.endsWith("|free")) << line.toStdString();
        free.insert(line.section(u'|', 0, 0).toInt());
    }
    for (int no : free)
        EXPECT_EQ(numberOf(saveOne()), no);
    all.insert(free.begin(), free.end());
    EXPECT_EQ(int(all.size()), lastId());
    EXPECT_EQ(*all.rbegin(), lastId()); // 1 .. LastId, each once
    EXPECT_EQ(holds(), "");
}

// A workstation that dies holding a number (its attachment is ended by the
// server: no rollback of its own, no giving back) leaves its hold; the next
// reservation takes that number over, once. A live workstation's hold is
// never taken.
TEST_F(Numbers, ADeadWorkstationsNumberIsTakenOverOnce) {
    testsupport::ScriptedPrompt prompt; // the dead one's closing errors
    auto dead = std::make_unique<Workstation>(file_);
    EXPECT_EQ(dead->reserve(), "GJ-00001");
    const qint64 deadId = dead->attachmentId();
    Workstation live(file_);
    EXPECT_EQ(live.reserve(), "GJ-00002");
    execSql("delete from mon$attachments where mon$attachment_id = :Id",
            {{QStringLiteral("Id"), deadId}});
    EXPECT_EQ(holds(), "1|held\n2|held\n");

    EXPECT_EQ(reserve(), "GJ-00001");
    Workstation third(file_);
    EXPECT_EQ(third.reserve(), "GJ-00003"); // neither the taken-over nor the live one
    dmApp->CommitTrans();
    live.app.CommitTrans();
    third.app.CommitTrans();
    dead.reset();
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(saveOne(), "GJ-00004");
}

// With the file open here alone, the number is drawn in the save: no hold
// is written, and a rollback sets the counter back with the rest of the
// save. A number given back earlier (while others had the file open) is
// still taken first, and comes back with a rollback. A workstation that
// opens the file meanwhile does not make the save wait on its own counter.
TEST_F(Numbers, AloneTheNumberIsDrawnInTheSave) {
    const int v = version();
    EXPECT_EQ(reserve(), "GJ-00001");
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(lastId(), 1);
    dmApp->RollbackTrans();
    EXPECT_EQ(lastId(), 0);
    EXPECT_EQ(version(), v);

    EXPECT_EQ(saveOne(), "GJ-00001");
    EXPECT_EQ(saveOne(), "GJ-00002");
    {
        // Given back, say, while another workstation had the file open.
        Workstation other(file_);
        execSql("insert into DocRefHold (Doc, RefNo) values ('GJ', 1)");
        execSql("update DocRef set LastId = 3 where Doc = 'GJ'");
    }
    EXPECT_EQ(reserve(), "GJ-00001");
    dmApp->RollbackTrans();
    EXPECT_EQ(holds(), "1|free\n");
    EXPECT_EQ(reserve(), "GJ-00001");

    // Still in that save, another workstation opens the file: the counter
    // is the save's until it ends, also for its next number.
    Workstation other(file_);
    other.app.LockAttempts = 0;
    EXPECT_EQ(testsupport::messageOf([&] { other.reserve(); }), "Record is locked by another user!");
    other.app.RollbackTrans();
    EXPECT_EQ(dmApp->GetNextDocRef("GJ"), "GJ-00004");
    dmApp->CommitTrans();
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(other.reserve(), "GJ-00005"); // held now: two have the file open
    EXPECT_EQ(holds(), "5|held\n");
    other.app.CommitTrans();
    EXPECT_EQ(lastId(), 5);

    // An unknown kind is named, drawn in the save or held.
    for (TdmApp* app : {dmApp, &other.app}) {
        app->StartTrans();
        EXPECT_EQ(testsupport::messageOf([&] { app->GetNextDocRef("Nothing"); }),
                  "Nothing not found in DocRef!");
        app->RollbackTrans();
    }
}

// A batch of saves (an import) holds a block of numbers ahead: another
// workstation's saves take the numbers after it, a number the batch gives
// back comes next, and at the end the batch gives back what it did not use;
// at the counter's end that sets the counter back.
TEST_F(Numbers, ABatchHoldsItsNumbersAheadAndGivesBackWhatItDidNotUse) {
    Workstation batch(file_);
    batch.app.NumberAhead(5);
    EXPECT_EQ(batch.reserve(), "GJ-00001");
    batch.app.CommitTrans();
    EXPECT_EQ(holds(), "2|held\n3|held\n4|held\n5|held\n");
    EXPECT_EQ(saveOne(), "GJ-00006");
    EXPECT_EQ(batch.reserve(), "GJ-00002");
    batch.app.RollbackTrans();
    EXPECT_EQ(batch.reserve(), "GJ-00003");
    batch.app.CommitTrans();
    EXPECT_EQ(saveOne(), "GJ-00002");
    batch.app.NumberAhead(0);
    EXPECT_EQ(holds(), "4|free\n5|free\n");
    EXPECT_EQ(saveOne(), "GJ-00004");
    EXPECT_EQ(saveOne(), "GJ-00005");

    // Each number given back moves the counter row's version on: a
    // numbering window loaded while the block was held cannot write it back.
    const int v = version();
    batch.app.NumberAhead(3);
    EXPECT_EQ(batch.reserve(), "GJ-00007");
    batch.app.CommitTrans();
    batch.app.NumberAhead(0);
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(lastId(), 7);
    EXPECT_EQ(version(), v + 3);
}

// A trial run (import --dry-run) nests its saves in one transaction: a save
// rolled back to its savepoint lets the next take its number again, and the
// end of the trial gives every number back.
TEST_F(Numbers, ATrialRunsNumbersAreTakenAgainAndAllGivenBackAtItsEnd) {
    dmApp->BeginTrial();
    EXPECT_EQ(saveOne(), "GJ-00001");
    reserve();
    dmApp->RollbackTrans();
    EXPECT_EQ(saveOne(), "GJ-00002");
    EXPECT_EQ(saveOne(), "GJ-00003");
    dmApp->EndTrial();
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(lastId(), 0);
    EXPECT_EQ(saveOne(), "GJ-00001");
}

} // namespace
