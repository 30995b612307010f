// Two workstations (two attachments to one data file) replacing documents that
// post to the same accounts while the other's save is still open: the second
// waits for the balance rows the first holds, both commit, and no update is
// lost.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace ledgertest;

using TwoWorkstations = LedgerTest;

void setAmounts(TboTestPost& doc, int id, Money amount) {
    doc.Load(id);
    doc.EnsureEditing();
    while (!doc.tblLine.IsEmpty()) {
        doc.tblLine.First();
        doc.Lines.DeleteCurrent();
    }
    for (auto [account, sub, debit] : {std::tuple{13, 1, true}, std::tuple{19, 0, false}}) {
        doc.tblLine.Append();
        doc.tblLine.FieldByName("AccountKind").setValue(sub ? 1 : 0);
        doc.tblLine.FieldByName("AccountId").setValue(account);
        if (sub)
            doc.tblLine.FieldByName("SubAccountId").setValue(sub);
        doc.tblLine.FieldByName("Grp").setValue(1);
        doc.tblLine.FieldByName(debit ? "Debit" : "Credit").setValue(QVariant::fromValue(amount));
        doc.tblLine.Post();
    }
}

TEST_F(TwoWorkstations, OverlappingSavesLoseNoUpdate) {
    // Replacements draw no new ids, so nothing but the balance rows orders them.
    const int first = post({Dr(13, "1", 1), Cr(19, "1")});
    const int second = post({Dr(13, "1", 1), Cr(19, "1")});

    TdmApp a(testsupport::binDir()), b(testsupport::binDir());
    struct Restore {
        TdmApp* app;
        ~Restore() { dmApp = app; }
    } restore{app_.get()};
    a.OpenDataFile(file_);
    b.OpenDataFile(file_);
    dmApp = &a;
    auto docA = std::make_unique<TboTestPost>();
    dmApp = &b;
    auto docB = std::make_unique<TboTestPost>();

    Money lastA, lastB;
    for (int round = 1; round <= 8; ++round) {
        const bool aLeads = round % 2 == 1;
        TdmApp& leader = aLeads ? a : b;
        TdmApp& follower = aLeads ? b : a;
        TboTestPost& leaderDoc = aLeads ? *docA : *docB;
        TboTestPost& followerDoc = aLeads ? *docB : *docA;
        const Money leaderAmount = Money::fromRaw(round * 1000000 + 1234);
        const Money followerAmount = Money::fromRaw(round * 2000000 + 5678);

        // The leader posts and keeps its transaction open: it holds the rows
        // of accounts 19, 13, their groups and customer 1.
        dmApp = &leader;
        setAmounts(leaderDoc, aLeads ? first : second, leaderAmount);
        leaderDoc.ValidateForSave();
        leader.StartTrans();
        leaderDoc.PrepareForPost();
        leaderDoc.Save(false);

        std::atomic<bool> leaderCommitting{false};
        std::thread committer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            leaderCommitting = true;
            leader.CommitTrans();
        });
        dmApp = &follower;
        setAmounts(followerDoc, aLeads ? second : first, followerAmount);
        try {
            followerDoc.Save(); // waits for the leader's rows
        } catch (...) {
            committer.join();
            throw;
        }
        committer.join();
        EXPECT_TRUE(leaderCommitting) << "round " << round << ": the follower did not wait";
        (aLeads ? lastA : lastB) = leaderAmount;
        (aLeads ? lastB : lastA) = followerAmount;
    }

    docA.reset();
    docB.reset();
    dmApp = app_.get();
    a.CloseDataFile();
    b.CloseDataFile();
    const Money total = lastA + lastB;
    EXPECT_EQ(gl(19), total);
    EXPECT_EQ(gl(4), total);
    EXPECT_EQ(gl(13), total);
    EXPECT_EQ(cust(1), total);
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty())
        << TLedgerVerifier().Run().join('\n').toStdString();
}

} // namespace

namespace {

using namespace ledgertest;

// One workstation posting documents whose accounts cross the other's: where
// one debits a customer and credits a vendor, the other does the reverse,
// with the same GL chains and both customers and vendors in opposite orders.
void crossingWorkstation(const QString& file, bool reversed, int saves, QString& failure) {
    try {
        TdmApp app(testsupport::binDir());
        dmApp = &app;
        app.OpenDataFile(file);
        {
            TboTestPost doc;
            auto fill = [&](const std::vector<Amount>& amounts) {
                for (const Amount& a : amounts) {
                    doc.tblLine.Append();
                    doc.tblLine.FieldByName("AccountKind").setValue(a.accountKind);
                    doc.tblLine.FieldByName("AccountId").setValue(a.accountId);
                    if (a.subAccountId)
                        doc.tblLine.FieldByName("SubAccountId").setValue(a.subAccountId);
                    doc.tblLine.FieldByName("Grp").setValue(1);
                    doc.tblLine.FieldByName("Debit").setValue(QVariant::fromValue(a.debit));
                    doc.tblLine.FieldByName("Credit").setValue(QVariant::fromValue(a.credit));
                    doc.tblLine.Post();
                }
            };
            for (int i = 1; i <= saves; ++i) {
                doc.StartAppend();
                doc.Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
                if (!reversed)
                    fill({Dr(13, "3", 1), Cr(15, "1", 2, AcctKind::Vendor), Dr(15, "1", 1, AcctKind::Vendor),
                          Cr(13, "1", 2), Cr(19, "2")});
                else
                    fill({Dr(13, "1", 2), Cr(15, "1", 1, AcctKind::Vendor), Dr(15, "1", 2, AcctKind::Vendor),
                          Cr(13, "3", 1), Dr(19, "2")});
                doc.Save();
                if (i % 5 == 0) { // a replacement that changes every amount
                    const int id = doc.Table.FieldByName("Id").asInteger();
                    doc.Load(id);
                    doc.EnsureEditing();
                    while (!doc.tblLine.IsEmpty()) {
                        doc.tblLine.First();
                        doc.Lines.DeleteCurrent();
                    }
                    fill(reversed ? std::vector<Amount>{Dr(19, "1"), Cr(13, "1", 1)}
                                  : std::vector<Amount>{Dr(13, "1", 1), Cr(19, "1")});
                    doc.Save();
                }
            }
        }
        app.CloseDataFile();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    dmApp = nullptr;
}

TEST_F(TwoWorkstations, CrossingDocumentsNeverDeadlock) {
    const int saves = 150; // 180 saves each, replacements included
    QString failureA, failureB;
    std::thread a(crossingWorkstation, file_, false, saves, std::ref(failureA));
    std::thread b(crossingWorkstation, file_, true, saves, std::ref(failureB));
    a.join();
    b.join();
    ASSERT_TRUE(failureA.isEmpty()) << failureA.toStdString();
    ASSERT_TRUE(failureB.isEmpty()) << failureB.toStdString();

    // Every fifth document of each side ends as +1 / -1 on customer 1 and
    // sales; the others net to zero on each side, so the two sides cancel.
    EXPECT_EQ(scalar("select count(*) from TestPost").toInt(), 2 * saves);
    EXPECT_EQ(cust(1), Money());
    EXPECT_EQ(cust(2), Money());
    EXPECT_EQ(vend(1), Money());
    EXPECT_EQ(vend(2), Money());
    EXPECT_EQ(gl(19), Money());
    EXPECT_EQ(gl(13), Money());
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty())
        << TLedgerVerifier().Run().join('\n').toStdString();
}

} // namespace
