// The whole-file check: clean after a long run of random postings,
// replacements and deletions, and precise about what a broken file breaks.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"

#include <random>

namespace {

using namespace ledgertest;

using Verifier = LedgerTest;

// Names one posting target by the three values a ledger line is built from; the keys table below
// lists every target the random postings may use, and the same account appears with several subs
// where it takes sub-accounts.
struct Key {
    int kind, account, sub;
};

TEST_F(Verifier, CleanAfterRandomPostingsThenPreciseAboutBrokenRows) {
    const Key keys[] = {
        {0, 11, 0}, {0, 12, 0}, {0, 16, 0}, {0, 18, 0}, {0, 19, 0}, {0, 20, 0}, {0, 22, 0},
        {0, 27, 0}, {0, 29, 0}, {0, 32, 0}, {0, 34, 0}, {0, 36, 0}, {1, 13, 1}, {1, 13, 2},
        {1, 13, 3}, {2, 15, 1}, {2, 15, 2}, {3, 14, 1}, {3, 14, 2},
    };
    // The fixed seed makes every run post the same sequence, so a failure found once can be
    // reproduced.
    std::mt19937 rng(20260310);
    // Returns a value in 0..n-1; n must be positive, since the modulo by zero is undefined.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Builds one balanced document: one to four random lines, each a debit or a credit, then a
    // closing line on a random key that carries the opposite of their net. If the net comes to
    // zero, no closing line is added. For example, a debit of 300 and a credit of 100 leave a net
    // of 200, closed by a credit of 200.
    auto randomAmounts = [&] {
        std::vector<Amount> amounts;
        Money net; // debits minus credits
        for (int i = 0, n = 1 + pick(4); i < n; ++i) {
            const Key& k = keys[pick(std::size(keys))];
            // Raw amounts run from 100 to 50,000,000 in steps of 100, so they are never zero.
            const Money m = Money::fromRaw((1 + pick(500000)) * 100);
            const bool debit = pick(2) == 0;
            amounts.push_back(
                {k.kind, k.account, k.sub, debit ? m : Money(), debit ? Money() : m, 1});
            net += debit ? m : -m;
        }
        const Key& k = keys[pick(std::size(keys))];
        if (net > Money())
            amounts.push_back({k.kind, k.account, k.sub, Money(), net, 2});
        else if (net < Money())
            amounts.push_back({k.kind, k.account, k.sub, -net, Money(), 2});
        return amounts;
    };

    std::vector<int> docs;
    // Of every ten random draws, five post a new document, four replace an existing one and one
    // removes one. An empty list always posts, because replace and remove need an existing
    // document to pick.
    for (int step = 0; step < 300; ++step) {
        const int op = pick(10);
        // At steps 0, 50, ..., 250 the audit trail is switched on or off at random, so postings,
        // replacements and deletions are made under both settings.
        if (step % 50 == 0)
            setAuditTrail(pick(2) == 0);
        if (docs.empty() || op < 5) {
            docs.push_back(post(randomAmounts()));
        } else if (op < 9) {
            replace(docs[size_t(pick(int(docs.size())))], randomAmounts());
        } else {
            const size_t at = size_t(pick(int(docs.size())));
            remove(docs[at]);
            // The removed document leaves the list, so it is not picked again for a replace or a
            // remove.
            docs.erase(docs.begin() + long(at));
        }
    }
    // Guards against a run too small to mean anything before the clean result is trusted.
    ASSERT_GT(scalar("select count(*) from TransLine").toInt(), 100);
    // An empty list is the verifier's way of saying it found no problems.
    EXPECT_EQ(TLedgerVerifier().Run(), QStringList());

    // One broken row at a time, and exactly what it breaks.
    struct Case {
        const char* name;
        const char* breakSql;
        const char* repairSql;
        QStringList problems;
    };
    // The expected texts are built before any break runs, so gl(), vend() and the other helpers
    // return the correct balances. For a stored balance that is 1 too high on account 19, the
    // account shows stored gl(19)+1 against lines gl(19), and its group 4 shows stored gl(4)
    // against sub-accounts gl(4)+1. The vendor's stored value is formatted with toString(4), so
    // the 0.0001 difference shows in the text.
    const Case cases[] = {
        {"a posting account",
         "update GLAcct set Balance = Balance + 1 where Id = 19",
         "update GLAcct set Balance = Balance - 1 where Id = 19",
         {QString("GL account 19 (Sales): balance %1, its lines give %2")
              .arg((gl(19) + M("1")).toString(), gl(19).toString()),
          QString("GL group 4 (Income): balance %1, its sub-accounts give %2")
              .arg(gl(4).toString(), (gl(4) + M("1")).toString())}},
        {"a vendor",
         "update VendAcct set Balance = Balance - 0.0001 where Id = 2",
         "update VendAcct set Balance = Balance + 0.0001 where Id = 2",
         {QString("Vendor 2 (Vendor 2): balance %1, its lines give %2")
              .arg((vend(2) - M("0.0001")).toString(4), vend(2).toString(2))}},
        {"a display row",
         "delete from GLAcctTree where Id = 36",
         "insert into GLAcctTree (Id, Seq, Level_) values (36, 35, 2)",
         {"GL account 36 (Income Tax Expense) is missing from the display order"}},
    };
    // Each case breaks the file, expects exactly its own problems and then repairs the file and
    // expects it clean again. The next case therefore starts from an intact file; a repair that
    // misses leaves later cases reporting extra problems.
    for (const Case& c : cases) {
        execSql(c.breakSql);
        EXPECT_EQ(TLedgerVerifier().Run(), c.problems) << c.name;
        execSql(c.repairSql);
        EXPECT_EQ(TLedgerVerifier().Run(), QStringList()) << c.name;
    }

    // A line changed behind the ledger's back unbalances its transaction and
    // no longer matches its account's balance nor its month's and day's totals.
    const db::Row line =
        db::selectRows(dmApp->Db(), dmApp->Tr(),
                       "select first 1 MasterId, LineNo_, AccountId from TransLine "
                       "where Debit is not null and SubAccountId is null and AccountId = 11")
            .value(0);
    // An empty row means no line matched the filter, and the update below would change nothing.
    ASSERT_FALSE(line.isEmpty());
    // Adding 5 to one debit breaks four totals at once, and they are expected in this order: the
    // transaction, the account balance, the month and then the day.
    execSql("update TransLine set Debit = Debit + 5 where MasterId = :M and LineNo_ = :L",
            {{"M", line.value(u"MasterId")}, {"L", line.value(u"LineNo_")}});
    const QStringList problems = TLedgerVerifier().Run();
    // The full list is printed on failure, so an unexpected count shows what was reported.
    ASSERT_EQ(problems.size(), 4) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith(
        QString("Transaction %1 is not balanced: debits ").arg(line.value(u"MasterId").toInt())));
    EXPECT_TRUE(problems[1].startsWith("GL account 11 (Cash on Hand): balance "));
    EXPECT_TRUE(problems[2].startsWith("Monthly totals of GL account 11 for 2026-03 are debits "));
    EXPECT_TRUE(problems[3].startsWith("Daily totals of GL account 11 for 2026-03-"));
}

// Lines the posting rules refuse, written behind the ledger's back, are each
// named; so is a document reference used twice.
TEST_F(Verifier, NamesLinesThatBreakTheLedgerRules) {
    // Posts one customer debit on account 13, sub 1, and one credit on account 19 with no
    // sub-account. These are the two lines the cases below corrupt.
    post({Dr(13, "100", 1), Cr(19, "100")});
    // Assumes the posting just made has the highest Id in Trans.
    const int trans = scalar("select max(Id) from Trans").toInt();
    const QString line1 = QString("Ledger line 1 of transaction %1").arg(trans);
    const QString line2 = QString("Ledger line 2 of transaction %1").arg(trans);
    // The line number of each side is looked up rather than assumed, so the expected texts do not
    // depend on the order in which the lines were written.
    const int customerLine = scalar("select LineNo_ from TransLine where AccountId = 13").toInt();
    const QString onCustomer = customerLine == 1 ? line1 : line2;
    const QString onSales = customerLine == 1 ? line2 : line1;
    struct Case {
        const char* breakSql;
        const char* repairSql;
        QString problem;
    };
    // The second case repairs with the same statement that broke it, because negating twice
    // restores the debit.
    const Case cases[] = {
        {"update TransLine set Credit = Debit where AccountId = 13",
         "update TransLine set Credit = null where AccountId = 13",
         onCustomer + " has both a debit and a credit"},
        {"update TransLine set Debit = -Debit where AccountId = 13",
         "update TransLine set Debit = -Debit where AccountId = 13",
         onCustomer + " has a negative amount"},
        {"update TransLine set SubAccountId = null where AccountId = 13",
         "update TransLine set SubAccountId = 1 where AccountId = 13",
         onCustomer + " posts to control account 13 (Accounts Receivable) without a customer"},
        {"update TransLine set AccountId = 4 where AccountId = 19",
         "update TransLine set AccountId = 19 where AccountId = 4",
         onSales + " posts to group account 4 (Income)"},
        {"update TransLine set SubAccountId = 2 where AccountId = 19",
         "update TransLine set SubAccountId = null where AccountId = 19",
         onSales + " names a sub-account on 19 (Sales), which takes none"},
    };
    // contains is used instead of equality, because one broken line can also unbalance its
    // transaction or its account and so raise more than one problem.
    for (const Case& c : cases) {
        execSql(c.breakSql);
        EXPECT_TRUE(TLedgerVerifier().Run().contains(c.problem))
            << c.breakSql << "\n" << TLedgerVerifier().Run().join('\n').toStdString();
        execSql(c.repairSql);
        EXPECT_EQ(TLedgerVerifier().Run(), QStringList()) << c.breakSql;
    }

    // A file from before references were unique.
    execSql("drop index GJ_Ref");
    for (int id : {901, 902})
        execSql("insert into GJ (Id, Version, Kind, Ref, Date_) values (:Id, 1, 0, 'GJ-00009', "
                "'2026-03-10')",
                {{"Id", id}});
    EXPECT_EQ(TLedgerVerifier().Run(), QStringList{"GJ reference GJ-00009 is used 2 times"});
}

} // namespace
