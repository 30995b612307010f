// Purging the transaction history: exactly the versions dated on or before
// the date go, each with its own lines; current transactions stay; a refusal
// removes nothing.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"
#include "periodend/dmPurgeTransHist.h"

using namespace ledgertest;
using testsupport::messageOf;

namespace {

enum : int { Bank = 12, Sales = 19, Rent = 29 };

class PurgeTest : public LedgerTest {
protected:
    void moveTo(int id, QDate date) {
        doc_->Load(id);
        doc_->EnsureEditing();
        doc_->Table.FieldByName("Date_").setValue(date);
        doc_->Save();
    }
    QString history() {
        return testsupport::dumpRows("select Id, Version, Date_, Deleted from TransHist order by "
                                     "Id, Version") +
               testsupport::dumpRows("select MasterId, MasterVersion, LineNo_, Debit, Credit from "
                                     "TransLineHist order by MasterId, MasterVersion, LineNo_");
    }
};

TEST_F(PurgeTest, VersionsOnOrBeforeTheDateGoWithTheirOwnLines) {
    setAuditTrail(true);
    const int kept = post({Dr(Bank, "10"), Cr(Sales, "10")}, "Kept", {2026, 1, 10});
    replace(kept, {Dr(Bank, "12"), Cr(Sales, "12")}); // version 1 of Jan 10 to history
    const int moved = post({Dr(Rent, "5"), Cr(Bank, "5")}, "Moved", {2026, 1, 31});
    moveTo(moved, {2026, 3, 5});                    // version 1 of Jan 31 to history
    replace(moved, {Dr(Rent, "7"), Cr(Bank, "7")}); // version 2 of Mar 5 to history
    const int gone = post({Dr(Bank, "3"), Cr(Sales, "3")}, "Gone", {2026, 2, 1});
    remove(gone); // version 1 and the deletion marker
    const int transMoved = transIdOf(moved);
    const QString current =
        testsupport::dumpRows("select * from Trans order by Id") +
        testsupport::dumpRows("select * from TransLine order by MasterId, LineNo_");

    // A second workstation signed in, a missing date: refused, nothing removed.
    const QString before = history();
    execSql("insert into LoginInfo (IPAddress, UserId) values ('10.0.0.1', 'A')");
    execSql("insert into LoginInfo (IPAddress, UserId) values ('10.0.0.2', 'B')");
    EXPECT_EQ(messageOf([] {
                  TdmPurgeTransHist().RunPurge({2026, 12, 31});
              }),
              "More than one user have logged into the system!");
    execSql("delete from LoginInfo");
    EXPECT_EQ(messageOf([] { TdmPurgeTransHist().RunPurge({}); }), "Purge date is required!");
    EXPECT_EQ(history(), before);
    // Before the oldest history row: nothing to remove.
    EXPECT_EQ(TdmPurgeTransHist().RunPurge({2025, 12, 31}).Versions, 0);
    EXPECT_EQ(history(), before);

    QStringList progress;
    TdmPurgeTransHist purge;
    purge.OnProgress = [&](const QString& text) { progress << text; };
    const auto r = purge.RunPurge({2026, 1, 31});
    EXPECT_EQ(progress, QStringList{"Removing data from Transaction History Table ..."});
    EXPECT_EQ(r.Versions, 2);
    EXPECT_EQ(r.Lines, 4);
    // What is left: the March version of the moved transaction with its own
    // two lines, and the deleted one's history of February.
    EXPECT_EQ(scalar("select count(*) from TransHist where Date_ < '2026-02-01'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from TransLineHist l where not exists (select 1 from "
                     "TransHist h where h.Id = l.MasterId and h.Version = l.MasterVersion)")
                  .toInt(),
              0);
    EXPECT_EQ(
        scalar("select count(*) from TransLineHist where MasterId = :Id", {{"Id", transMoved}})
            .toInt(),
        2);
    EXPECT_EQ(testsupport::dumpRows("select * from Trans order by Id") +
                  testsupport::dumpRows("select * from TransLine order by MasterId, LineNo_"),
              current);
    EXPECT_EQ(TLedgerVerifier().Run(), QStringList());
}

} // namespace
