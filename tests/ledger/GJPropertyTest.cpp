// Thousands of random journal entries, edits and deletes (a fixed seed) must
// leave a ledger whose balances agree with its lines, one transaction per
// entry, and exactly the tax rows the stored lines call for.
#include "GJFixture.h"

#include "ledger/LedgerVerifier.h"

#include <random>

namespace {

using namespace gjtest;

using GJProperty = GJTest;

class RandomJournal {
public:
    explicit RandomJournal(TboGJ& gj) : gj_(gj), rng_(20260310) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // 0.01 to 999.99.
    Money amount() {
        return Money::fromRaw(std::uniform_int_distribution<qint64>(1, 99999)(rng_) * 100);
    }

    // A line on a random posting account, customer or vendor; one in four
    // carries tax.
    void addLine(Money signedAmount) {
        static const int glAccounts[] = {11, 12, 16, 17, 18, 19, 20, 22,
                                         23, 27, 28, 29, 31, 32, 34, 36};
        DataSet& t = gj_.tblLine;
        t.Append();
        const int kind = pick(6) < 4 ? 0 : 1 + pick(2);
        t.FieldByName("AccountKind").setValue(kind);
        if (kind == 0)
            t.FieldByName("GLAcctId").setValue(glAccounts[pick(int(std::size(glAccounts)))]);
        else
            t.FieldByName(kind == 1 ? "CustAcctId" : "VendAcctId")
                .setValue(1 + pick(kind == 1 ? 3 : 2));
        if (pick(4) == 0) {
            t.FieldByName("TaxId").setValue(pick(2) ? kTax10 : kTax7);
            t.FieldByName("TaxKind").setValue(pick(2) ? "S" : "P");
        }
        const bool debit = signedAmount > Money();
        t.FieldByName(debit ? "Debit" : "Credit")
            .setValue(QVariant::fromValue(debit ? signedAmount : -signedAmount));
        t.Post();
    }

    Money net() {
        return gj_.Table.FieldByName("TotalDebit").value().value<Money>() -
               gj_.Table.FieldByName("TotalCredit").value().value<Money>();
    }

    // Random lines, at least `atLeast` of them, the last one balancing the
    // entry.
    void addBalancedLines(int atLeast) {
        const int extra = std::max(atLeast, 1) + pick(3);
        for (int i = 1; i < extra; ++i)
            addLine(pick(2) ? amount() : -amount());
        if (net().isZero()) // the balancing line must carry something
            addLine(amount());
        addLine(-net());
    }

    void newEntry() {
        gj_.StartAppend();
        gj_.Table.FieldByName("Date_").setValue(QDate(2026, 1, 1).addDays(pick(90)));
        gj_.Table.FieldByName("Description").setValue(QString("Random %1").arg(pick(1000)));
        gj_.Table.FieldByName("Kind").setValue(pick(10) == 0 ? 1 : 0);
        addBalancedLines(2);
        gj_.Save();
        ids_.push_back(gj_.Table.FieldByName("Id").asInteger());
    }

    // Drops some lines, changes an amount, adds lines that balance again.
    void editEntry() {
        gj_.Load(ids_[pick(int(ids_.size()))]);
        gj_.EnsureEditing();
        DataSet& t = gj_.tblLine;
        for (int drop = pick(3); drop > 0 && !t.IsEmpty(); --drop) {
            t.MoveTo(1 + pick(t.RecordCount()));
            gj_.Lines.DeleteCurrent();
        }
        if (!t.IsEmpty() && pick(2)) {
            t.MoveTo(1 + pick(t.RecordCount()));
            t.Edit();
            t.FieldByName(pick(2) ? "Debit" : "Credit").setValue(QVariant::fromValue(amount()));
            t.Post();
        }
        if (pick(3) == 0)
            gj_.Table.FieldByName("Date_").setValue(QDate(2026, 1, 1).addDays(pick(90)));
        addBalancedLines(2 - t.RecordCount());
        gj_.Save();
    }

    void deleteEntry() {
        const int at = pick(int(ids_.size()));
        gj_.Load(ids_[at]);
        gj_.Delete();
        ids_.erase(ids_.begin() + at);
    }

    void step() {
        const int r = pick(10);
        if (ids_.size() < 5 || r < 4)
            newEntry();
        else if (r < 8)
            editEntry();
        else
            deleteEntry();
    }

private:
    TboGJ& gj_;
    std::mt19937 rng_;
    std::vector<int> ids_;
};

TEST_F(GJProperty, RandomEntriesEditsAndDeletesKeepTheLedgerConsistent) {
    dropForcedWrites();
    RandomJournal journal(*gj_);
    const int steps = 5000;
    for (int i = 1; i <= steps; ++i) {
        if (i == steps / 2) {
            const QStringList problems = TLedgerVerifier().Run();
            ASSERT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            setAuditTrail(true); // the second half also writes history
        }
        ASSERT_NO_THROW(journal.step()) << "step " << i;
    }

    const QStringList problems = TLedgerVerifier().Run();
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    // One transaction per entry, pointing back at it, of the entry's kind.
    EXPECT_EQ(scalar("select count(*) from GJ g join Trans t on t.Id = g.TransId "
                     "and t.SourceKind = 0 and t.SourceId = g.Id and t.Kind = g.Kind and "
                     "t.Date_ = g.Date_ and t.SourceRef = g.Ref")
                  .toInt(),
              scalar("select count(*) from Trans").toInt());
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(),
              scalar("select count(*) from Trans").toInt());
    // One ledger line per journal line.
    EXPECT_EQ(scalar("select count(*) from GJLine").toInt(),
              scalar("select count(*) from TransLine").toInt());
    // Exactly the tax rows the stored lines call for, with their amounts.
    EXPECT_EQ(
        scalar("select count(*) from GJLine where TaxId is not null and TaxableTotal <> 0").toInt(),
        scalar("select count(*) from Taxable").toInt());
    EXPECT_EQ(scalar("select coalesce(sum(Taxable), 0) from Taxable").value<Money>(),
              scalar("select coalesce(sum(TaxableTotal), 0) from GJLine where TaxId is not null")
                  .value<Money>());
    EXPECT_EQ(scalar("select coalesce(sum(Tax), 0) from Taxable").value<Money>(),
              scalar("select coalesce(sum(case when TaxKind = 'S' "
                     "then coalesce(Credit, 0) - coalesce(Debit, 0) "
                     "else coalesce(Debit, 0) - coalesce(Credit, 0) end), 0) "
                     "from GJLine where TaxId is not null and TaxableTotal <> 0")
                  .value<Money>());
    EXPECT_EQ(scalar("select count(*) from Taxable x where not exists (select 1 from GJ g "
                     "where g.Id = x.SourceId and g.Ref = x.SourceRef and g.Date_ = x.Date_)")
                  .toInt(),
              0);
}

} // namespace
