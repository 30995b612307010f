// Accounts of the chart on a real data file: the kind and parent rules, the
// balance that moves with an account, deletion, and the display order that
// every save rewrites. Every refusal checks that nothing was written.
#include "LedgerFixture.h"

#include "ledger/BalanceChanges.h"
#include "ledger/BankAccount.h"
#include "ledger/GLAcctBO.h"
#include "ledger/LedgerVerifier.h"

namespace {

using namespace ledgertest;

class GLAcct : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        acct_ = std::make_unique<TboGLAcct>();
    }
    void TearDown() override {
        acct_.reset();
        LedgerTest::TearDown();
    }

    // A new account saved under a parent; returns its id.
    int create(const QString& name, int parentId, bool group = false, int kind = -1, int pos = 1) {
        TboGLAcct& a = *acct_;
        a.StartAppend();
        a.Table.FieldByName("Name").setValue(name);
        if (group)
            a.Table.FieldByName("IsGroup").setValue("T");
        a.Table.FieldByName("ParentId").setValue(parentId);
        if (kind >= 0)
            a.Table.FieldByName("Kind").setValue(kind);
        a.Table.FieldByName("Pos").setValue(pos);
        a.Save();
        const int id = scalar("select max(Id) from GLAcct").toInt();
        a.Load(id);
        return id;
    }
    void edit(int id) {
        acct_->Load(id);
        acct_->EnsureEditing();
    }
    Field field(const char* name) { return acct_->Table.FieldByName(name); }
    QList<int> treeOrder() {
        QList<int> ids;
        for (const db::Row& r :
             db::selectRows(dmApp->Db(), dmApp->Tr(), "select Id from GLAcctTree order by Seq"))
            ids << r.value(u"Id").toInt();
        return ids;
    }
    int levelOf(int id) {
        return scalar("select Level_ from GLAcctTree where Id = :Id", {{"Id", id}}).toInt();
    }

    std::unique_ptr<TboGLAcct> acct_;
};

TEST_F(GLAcct, KindAndParentRules) {
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    // Accounts made before the cases: a posting asset account and a bank
    // account under Assets (1), and an asset group.
    const int plain = create("Petty Cash Box", 1);
    const int bank = create("Second Bank", 1, false, GLKind::Bank);
    const int group = create("Fixed Assets", 1, true);
    const Case cases[] = {
        {"a stored account cannot take a fixed kind",
         [&] {
             edit(plain);
             field("Kind").setValue(5);
         },
         "Change of 'Account Type' value is not allowed!"},
        {"a stored account cannot leave a fixed kind",
         [&] {
             edit(bank);
             field("Kind").setValue(0);
         },
         "Change of 'Account Type' value is not allowed!"},
        {"a stored account cannot become a group",
         [&] {
             edit(plain);
             field("IsGroup").setValue("T");
         },
         "Change of 'Is Group' value is not allowed!"},
        {"a group keeps its type",
         [&] {
             edit(group);
             field("Kind").setValue(5);
         },
         "Changing of type is not allowed for group account!"},
        {"a kind must suit the parent",
         [&] {
             acct_->StartAppend();
             field("ParentId").setValue(1);
             field("Kind").setValue(4);
         },
         "Account Type incompatible with parent!"},
        {"a fixed-kind account moves only under a suitable parent",
         [&] {
             edit(bank);
             field("ParentId").setValue(2);
         },
         "Change of 'Subaccount of' value is not allowed!"},
        {"a group needs a parent",
         [&] {
             edit(group);
             field("ParentId").clear();
         },
         "Parent not defined!"},
        {"a group's parent must exist",
         [&] {
             edit(group);
             field("ParentId").setValue(9999);
         },
         "Parent not found!"},
        {"an account above 50 needs a parent",
         [&] {
             acct_->StartAppend();
             field("Name").setValue("Orphan");
             acct_->Save();
         },
         "Subaccount of field is required!"},
        {"built-in accounts keep their place",
         [&] {
             edit(13);
             field("ParentId").setValue(2);
         },
         "Field 'Subaccount of' cannot be modified"},
        {"built-in accounts stay",
         [&] {
             edit(19);
             acct_->Delete();
         },
         "Cannot delete record because this is a root account"},
    };
    const QString before = everything();
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message) << c.name;
        }
        acct_->Clear();
        EXPECT_EQ(everything(), before) << c.name;
    }
}

TEST_F(GLAcct, KindFollowsTheParentAndTheGroupFlag) {
    TboGLAcct& a = *acct_;
    a.StartAppend();
    EXPECT_TRUE(a.KindListEnabled());
    field("ParentId").setValue(2); // liabilities
    EXPECT_EQ(a.OfferedKinds(), (QList<int>{1, 6}));
    EXPECT_EQ(field("Kind").asInteger(), 1);
    field("ParentId").setValue(1); // assets
    EXPECT_EQ(a.OfferedKinds(), (QList<int>{0, 5, 7, 12}));
    field("Kind").setValue(7);
    field("ParentId").setValue(6); // expenses: an item control cannot stay there
    EXPECT_EQ(field("Kind").asInteger(), 4);
    EXPECT_FALSE(a.KindListEnabled());
    field("ParentId").setValue(2);
    field("Kind").setValue(6);
    field("IsGroup").setValue("T"); // a group never has a fixed kind
    EXPECT_EQ(field("Kind").asInteger(), 1);
    EXPECT_EQ(a.KindName(1), "Liability");

    // A new customer control account under an asset group is fine.
    const int ar = create("Receivables Branch", 1, false, GLKind::CustomerControl);
    EXPECT_EQ(scalar("select Kind from GLAcct where Id = :Id", {{"Id", ar}}).toInt(), 5);
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty());
}

TEST_F(GLAcct, BuiltInAccountsAreReadOnlyAndNeedNoParent) {
    acct_->Load(1);
    for (const char* f : {"IsGroup", "Kind", "ParentId", "Pos"})
        EXPECT_TRUE(field(f).isReadOnly()) << f;
    acct_->EnsureEditing();
    field("Description").setValue("Everything we own");
    acct_->Save();
    EXPECT_EQ(scalar("select Description from GLAcct where Id = 1").toString(),
              "Everything we own");
    const int mine = create("Office Equipment", 1);
    acct_->Load(mine);
    EXPECT_FALSE(field("ParentId").isReadOnly());
}

TEST_F(GLAcct, MovingAnAccountCarriesItsBalanceToTheNewChain) {
    const int g1 = create("Current Assets", 1, true);
    const int g2 = create("Other Current Assets", 1, true);
    const int x = create("Deposits", g1);
    post({Dr(x, "100"), Cr(19, "100")});
    ASSERT_EQ(gl(g1), M("100"));
    const int g1Version = version("GLAcct", g1), g2Version = version("GLAcct", g2);

    edit(x);
    field("ParentId").setValue(g2);
    acct_->Save();

    EXPECT_EQ(gl(x), M("100"));
    EXPECT_EQ(gl(g1), M("0"));
    EXPECT_EQ(gl(g2), M("100"));
    EXPECT_EQ(gl(1), M("100")); // left one chain and joined the other below Assets
    EXPECT_GT(version("GLAcct", g1), g1Version);
    EXPECT_GT(version("GLAcct", g2), g2Version);
    EXPECT_EQ(levelOf(x), 3);
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty()) << TLedgerVerifier().Run().join('\n');
}

// Moving an income account under expenses also turns it debit-normal, and its
// balance changes sign with it.
TEST_F(GLAcct, AFailedMoveLeavesEveryBalanceAsItWasAndCanBeRetried) {
    const int x = create("Consulting", 4);
    const int y = create("Travel", 6);
    post({Dr(11, "100"), Cr(x, "100")});
    const QString before = everything();
    edit(x);
    field("ParentId").setValue(y); // not a group: the tree rebuild refuses it
    EXPECT_EQ(messageOf([&] { acct_->Save(); }), "Account is not a group account!");
    EXPECT_EQ(everything(), before);

    field("ParentId").setValue(6);
    acct_->Save();
    EXPECT_EQ(gl(x), M("-100"));
    EXPECT_EQ(gl(4), M("0"));
    EXPECT_EQ(gl(6), M("-100"));
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty()) << TLedgerVerifier().Run().join('\n');
}

TEST_F(GLAcct, DeletingNeedsAZeroBalance) {
    const int x = create("Deposits", 1);
    const int y = create("Advances", 1);
    post({Dr(x, "0.01"), Cr(19, "0.01")});
    const QString before = everything();
    acct_->Load(x);
    EXPECT_EQ(messageOf([&] { acct_->Delete(); }),
              "Cannot delete record because balance is not zero!");
    EXPECT_EQ(everything(), before);

    // A group that still holds accounts stays.
    const int g = create("Prepayments", 1, true);
    create("Prepaid Rent", g);
    const QString withGroup = everything();
    acct_->Load(g);
    EXPECT_EQ(messageOf([&] { acct_->Delete(); }),
              "Cannot delete record: the account is used by sub-accounts!");
    EXPECT_EQ(everything(), withGroup);

    ASSERT_TRUE(treeOrder().contains(y));
    acct_->Load(y);
    acct_->Delete();
    EXPECT_EQ(scalar("select count(*) from GLAcct where Id = :Id", {{"Id", y}}).toInt(), 0);
    EXPECT_FALSE(treeOrder().contains(y));
    EXPECT_EQ(treeOrder().size(), scalar("select count(*) from GLAcct").toInt());
}

// A zero balance is not enough: lines, documents and settings that name the
// account would point at nothing.
TEST_F(GLAcct, DeletingIsRefusedWhileAnythingNamesTheAccount) {
    setAuditTrail(false); // with it on, the replaced lines stay in the history
    const int posted = create("Suspense", 1);
    const int doc = post({Dr(posted, "10"), Cr(19, "10")});
    replace(doc, {Dr(11, "10"), Cr(19, "10")}); // the account's lines are gone again
    const int reversed = create("Clearing", 1);
    post({Dr(reversed, "10"), Cr(19, "10")});
    post({Dr(19, "10"), Cr(reversed, "10")}); // balance 0, lines remain
    const int preferred = create("Discounts Given", 6);
    execSql("update Preference set SalesDiscountAcctId = :Id", {{"Id", preferred}});
    const int paid = create("Petty Cash", 1);
    execSql("update PaymentMethod set AcctId = :Id where Id = 1", {{"Id", paid}});

    const struct {
        int id;
        const char* message;
    } cases[] = {
        {reversed, "Cannot delete record: the account is used by ledger lines!"},
        {preferred, "Cannot delete record: the account is used by the preferences!"},
        {paid, "Cannot delete record: the account is used by payment methods!"},
    };
    for (const auto& c : cases) {
        const QString before = everything();
        acct_->Load(c.id);
        EXPECT_EQ(messageOf([&] { acct_->Delete(); }), c.message);
        EXPECT_EQ(everything(), before);
    }
    acct_->Load(posted); // its lines were replaced: nothing names it now
    acct_->Delete();
    EXPECT_EQ(scalar("select count(*) from GLAcct where Id = :Id", {{"Id", posted}}).toInt(), 0);
}

// Lookups list accounts by name, so a name is taken once, in any case.
TEST_F(GLAcct, AccountNamesAreUnique) {
    const int x = create("Deposits", 1);
    const int count = scalar("select count(*) from GLAcct").toInt();
    for (const char* name : {"Deposits", "deposits ", "Sales"})
        EXPECT_EQ(messageOf([&] { create(name, 1); }),
                  QString("An account named \"%1\" already exists!").arg(QString(name).trimmed()));
    EXPECT_EQ(scalar("select count(*) from GLAcct").toInt(), count);
    edit(x); // its own name is no clash
    field("Description").setValue("Rent deposits");
    acct_->Save();
}

TEST_F(GLAcct, EqualPositionsListTheHigherIdFirst) {
    const int first = create("Prepaid Rent", 1, false, -1, 2);
    const int second = create("Prepaid Insurance", 1, false, -1, 2);
    const QList<int> order = treeOrder();
    // Cash on Hand (11, Pos 1), then the two new ones and Bank Account (12, Pos 2),
    // higher Id first among equal positions.
    EXPECT_EQ(order.mid(order.indexOf(1), 5), (QList<int>{1, 11, second, first, 12}));
}

// A posting's balance changes reach each account and its parents in the
// account's own sign, and every row is written once however many lines reach it.
TEST_F(GLAcct, BalanceChangesCarryAmountsUpInEachAccountsSign) {
    TBalanceChanges changes;
    changes.AddLine(19, 0, {}, M("40")); // income: credit-normal
    changes.AddLine(19, 0, M("15"), {});
    changes.AddLine(11, 0, M("25"), {}); // cash: debit-normal
    dmApp->StartTrans();
    changes.Apply();
    dmApp->CommitTrans();
    EXPECT_EQ(gl(19), M("25"));
    EXPECT_EQ(gl(4), M("25"));
    EXPECT_EQ(gl(11), M("25"));
    EXPECT_EQ(gl(1), M("25"));
    EXPECT_EQ(version("GLAcct", 4), 2);
    EXPECT_EQ(version("GLAcct", 19), 2);
}

TEST_F(GLAcct, AnAccountOpenAcrossAPostingCannotOverwriteItsBalance) {
    const int x = create("Deposits", 1);
    acct_->Load(x);
    acct_->EnsureEditing();
    field("Description").setValue("Held with the landlord");
    post({Dr(x, "100"), Cr(19, "100")}); // another save bumps the account's version
    const QString before = everything();
    EXPECT_EQ(messageOf([&] { acct_->Save(); }),
              "Cannot update record because it has been changed or deleted by another user!");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(gl(x), M("100"));
}

} // namespace

// ---- bank details ----

namespace {

using namespace ledgertest;

// A bank account keeps its number at the bank and its currency (three
// letters, kept in capitals); statements are checked against both.
TEST_F(GLAcct, ABankAccountKeepsItsNumberAndCurrency) {
    edit(12);
    field("BankAcctNo").setValue("DE44 5001 0517 5407 3249 31");
    field("Currency").setValue("eur");
    EXPECT_EQ(field("Currency").asString(), "EUR");
    for (const char* wrong : {"E1R", "€", "eu"}) {
        EXPECT_EQ(messageOf([&] { field("Currency").setValue(wrong); }),
                  "Currency must be three letters, as EUR!")
            << wrong;
    }
    acct_->Save();
    const TBankAccount bank = TBankAccount::Read(12);
    EXPECT_EQ(bank.Number, "DE44 5001 0517 5407 3249 31");
    EXPECT_EQ(bank.Currency, "EUR");

    TStatement statement;
    statement.Account = "DE44500105175407324931";
    statement.Currency = "EUR";
    EXPECT_EQ(bank.Mismatches(statement), QStringList());
    statement.Account = "DE02120300000000202051";
    statement.Currency = "USD";
    EXPECT_EQ(bank.Mismatches(statement),
              QStringList({"The statement is of account DE02120300000000202051, the bank "
                           "account's number is DE44 5001 0517 5407 3249 31.",
                           "The statement is in USD, the bank account in EUR."}));
    // What either side leaves out is not compared.
    EXPECT_EQ(TBankAccount().Mismatches(statement), QStringList());
    EXPECT_EQ(bank.Mismatches(TStatement()), QStringList());
}

// A data file made before the bank details and the reconciliation record
// gets them at its next opening, and keeps what it had.
TEST_F(GLAcct, ADataFileWithoutBankDetailsGetsThemAtItsNextOpening) {
    acct_.reset();
    doc_.reset();
    app_->CloseDataFile();
    {
        db::Database db;
        db.attach(file_, {}, {});
        for (const char* sql :
             {"drop table ReconciliationLine", "drop table Reconciliation",
              "alter table GLAcct drop BankAcctNo", "alter table GLAcct drop Currency",
              "delete from LastId where Name = 'Reconciliation'"}) {
            db::Transaction tr(db);
            tr.start();
            db::exec(db, tr, sql);
            tr.commit();
        }
        db.detach();
    }
    app_->OpenDataFile(file_);
    doc_ = std::make_unique<TboTestPost>();
    acct_ = std::make_unique<TboGLAcct>();
    edit(12);
    field("Currency").setValue("CHF");
    acct_->Save();
    EXPECT_EQ(TBankAccount::Read(12).Currency, "CHF");
    EXPECT_EQ(scalar("select count(*) from Reconciliation").toInt(), 0);
    EXPECT_EQ(scalar("select LastId from LastId where Name = 'Reconciliation'").toInt(), 0);
}

} // namespace
