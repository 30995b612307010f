// Two workstations, each on its own thread with its own data module and
// attachment, post and edit journal entries on the same accounts at the same
// time: every save commits (the later one waits for the rows the other holds),
// the numbers stay unique, and no balance update is lost.
#include "GJFixture.h"

#include "ledger/LedgerVerifier.h"

#include <thread>

namespace {

using namespace gjtest;

using GJTwoWorkstations = GJTest;

// One workstation: posts `entries` entries on expense 27 against customer 1
// with a sales-tax line, and re-saves every third entry with a new amount.
void workstation(const QString& file, int seed, int entries, QString& failure) {
    try {
        TdmApp app(testsupport::binDir());
        dmApp = &app;
        app.OpenDataFile(file);
        {
            TboGJ gj;
            for (int i = 1; i <= entries; ++i) {
                const Money amount = Money::fromRaw((seed * 1000 + i) * 100);
                const Money tax = Money::fromRaw(i * 100);
                const QByteArray debit = amount.toString(2).toLatin1();
                const QByteArray taxText = tax.toString(2).toLatin1();
                const QByteArray sales = (amount - tax).toString(2).toLatin1();
                typeEntry(gj,
                          {{1, 1, debit.constData(), nullptr},
                           {0, 16, nullptr, taxText.constData(), kTax10, "S"},
                           GLCr(19, sales.constData())},
                          0, QString("Workstation %1 entry %2").arg(seed).arg(i));
                gj.Save();
                if (i % 3 == 0) {
                    gj.Load(gj.Table.FieldByName("Id").asInteger());
                    gj.EnsureEditing();
                    gj.tblLine.First();
                    gj.tblLine.Edit();
                    gj.tblLine.FieldByName("Debit").setValue(QVariant::fromValue(amount + M("1")));
                    gj.tblLine.Post();
                    gj.tblLine.Last();
                    gj.tblLine.Edit();
                    gj.tblLine.FieldByName("Credit").setValue(
                        QVariant::fromValue(amount - tax + M("1")));
                    gj.tblLine.Post();
                    gj.Save();
                }
            }
        }
        app.CloseDataFile();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    dmApp = nullptr;
}

TEST_F(GJTwoWorkstations, BothCommitAndNoUpdateIsLost) {
    const int entries = 60;
    QString failureA, failureB;
    std::thread a(workstation, file_, 1, entries, std::ref(failureA));
    std::thread b(workstation, file_, 2, entries, std::ref(failureB));
    a.join();
    b.join();
    ASSERT_TRUE(failureA.isEmpty()) << failureA.toStdString();
    ASSERT_TRUE(failureB.isEmpty()) << failureB.toStdString();

    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 2 * entries);
    EXPECT_EQ(scalar("select count(distinct Ref) from GJ").toInt(), 2 * entries);
    EXPECT_EQ(scalar("select max(Ref) from GJ").toString(),
              QString("GJ-%1").arg(2 * entries, 5, 10, QChar('0')));

    // Each balance is the sum of the journal lines on it.
    auto lineSum = [&](const char* where) {
        return scalar(QString("select coalesce(sum(Debit), 0) - coalesce(sum(Credit), 0) "
                              "from GJLine where %1")
                          .arg(where))
            .value<Money>();
    };
    EXPECT_EQ(cust(1), lineSum("AccountKind = 1 and CustAcctId = 1"));
    EXPECT_EQ(gl(13), cust(1));
    EXPECT_EQ(gl(16), -lineSum("GLAcctId = 16"));
    EXPECT_EQ(gl(19), -lineSum("GLAcctId = 19"));
    EXPECT_EQ(gl(4), gl(19));
    EXPECT_EQ(scalar("select count(*) from Taxable").toInt(), 2 * entries);
    const QStringList problems = TLedgerVerifier().Run();
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

} // namespace
