// The signed-in user: rights from the user and his groups, sign-in and its
// refusals, presence rows in LoginInfo, password changes, and dmApp's
// answers to right questions.
#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "core/PasswordHash.h"
#include "core/dmUser.h"

#include <QDateTime>

#include <functional>

namespace {

// Returns the message of the exception the callable throws, or an empty string if it returns
// normally.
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

// Access items of the data file used below, with rights that exist for them.
constexpr int kSalesInv = 4;    // rights 1-4, 6
constexpr int kGJ = 16;         // rights 1-4, 6
constexpr int kCustAcct = 20;   // rights 1-4
constexpr int kReconcile = 100; // right 5

// The plain password shared by every fixture user; SetUp stores only its hash.
const QString kPassword = QStringLiteral("secret");

// Users:
//   boss   super user, inactive
//   chief  super user
//   clerk  groups Journal (GJ 1) and Billing (SalesInv 2); own right CustAcct 3
//   loner  no groups; own right Reconcile 5
//   gone   inactive, own right SalesInv 1
// A third group, Audit, holds SalesInv 3 and has no members.
class Users : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // The static local computes the hash once and reuses it for every user and every test.
        static const QString hash = PasswordHash::hash(kPassword);
        // The two text arguments after the hash are the IsSuper and IsActive flags, as 'T' or 'F'.
        addUser(1, "boss", hash, "T", "F");
        addUser(2, "chief", hash, "T", "T");
        addUser(3, "clerk", hash, "F", "T");
        addUser(4, "loner", hash, "F", "T");
        addUser(5, "gone", hash, "F", "F");
        addGroup(1, "Journal");
        addGroup(2, "Billing");
        addGroup(3, "Audit");
        grantGroup(1, kGJ, 1);
        grantGroup(2, kSalesInv, 2);
        grantGroup(3, kSalesInv, 3);
        // Puts clerk (user 3) into Journal and Billing; Audit is left without members.
        join(3, 1);
        join(3, 2);
        grantUser(3, kCustAcct, 3);
        grantUser(4, kReconcile, 5);
        grantUser(5, kSalesInv, 1);
    }

    // UserId also fills the Name column.
    void addUser(int id, const QString& userId, const QString& hash, const QString& super,
                 const QString& active) {
        execSql("insert into User_ (Id, Version, UserId, Name, Password_, IsSuper, IsActive) "
                "values (:Id, 1, :UserId, :UserId, :Password_, :IsSuper, :IsActive)",
                {{"Id", id},
                 {"UserId", userId},
                 {"Password_", hash},
                 {"IsSuper", super},
                 {"IsActive", active}});
    }
    void addGroup(int id, const QString& name) {
        execSql("insert into UserGroup (Id, Version, Name) values (:Id, 1, :Name)",
                {{"Id", id}, {"Name", name}});
    }
    void grantGroup(int group, int item, int right) {
        execSql("insert into UserGroupRightAssc (MasterId, AccessItemId, AccessRightId) values "
                "(:G, :I, :R)",
                {{"G", group}, {"I", item}, {"R", right}});
    }
    void grantUser(int user, int item, int right) {
        execSql(
            "insert into UserRightAssc (MasterId, AccessItemId, AccessRightId) values (:U, :I, :R)",
            {{"U", user}, {"I", item}, {"R", right}});
    }
    void join(int user, int group) {
        execSql("insert into UserGroupAssc (MasterId, GroupId) values (:U, :G)",
                {{"U", user}, {"G", group}});
    }
    // LoginTime and AliveUpdateTime both get the given time, so a row can be made to look stale.
    void addPresence(const QString& ip, const QString& userId, const QDateTime& alive) {
        execSql("insert into LoginInfo (IPAddress, UserId, LoginTime, AliveUpdateTime) "
                "values (:IP, :UserId, :T, :T)",
                {{"IP", ip}, {"UserId", userId}, {"T", alive}});
    }
    // Counts the presence rows of one user id; the overload without an argument counts every row.
    int presenceRows(const QString& userId) {
        return scalar("select count(*) from LoginInfo where UserId = :UserId", {{"UserId", userId}})
            .toInt();
    }
    int presenceRows() { return scalar("select count(*) from LoginInfo").toInt(); }
    // Returns the Password_ column, which holds a hash that the tests check with
    // PasswordHash::verify.
    QString storedHash(int id) {
        return scalar("select Password_ from User_ where Id = :Id", {{"Id", id}}).toString();
    }
};

TEST_F(Users, CheckRightFollowsItemActiveSuperOwnThenGroupRights) {
    struct Case {
        const char* user;
        const char* item;
        int right;
        bool allowed;
    } const cases[] = {
        {"boss", "SalesInv", 1, false},  // inactive outweighs super
        {"boss", "NoSuchItem", 1, true}, // items without a row are open to all
        {"gone", "SalesInv", 1, false},  // inactive outweighs his own right
        {"gone", "NoSuchItem", 4, true},
        {"chief", "SalesInv", 4, true}, // super user
        {"chief", "Reconcile", 5, true},
        {"clerk", "GJ", 1, true},        // through the first group
        {"clerk", "SalesInv", 2, true},  // through the second group
        {"clerk", "CustAcct", 3, true},  // his own right
        {"clerk", "CustAcct", 1, false}, // another right on the same item
        {"clerk", "SalesInv", 3, false}, // held only by a group he is not in
        {"clerk", "GJ", 2, false},
        {"clerk", "salesinv", 2, true},  // another item name: no row, open
        {"loner", "Reconcile", 5, true}, // own right without any group
        {"loner", "SalesInv", 2, false}, // nothing leaks from others' groups
        {"loner", "CustAcct", 3, false}, // nor from others' own rights
    };
    // Each case loads a fresh TdmUser, so no state carries over from one user to the next.
    for (const Case& c : cases) {
        TdmUser user(dmApp->Db(), QString());
        user.Load(c.user);
        EXPECT_EQ(user.CheckRight(c.item, c.right), c.allowed)
            << c.user << " " << c.item << " " << c.right;
    }
}

TEST_F(Users, RightsAreReadAtLoginAndAskedWithoutTheDatabase) {
    // Deleting every right row after sign-in and still getting yes shows that the rights were read
    // at login.
    dmApp->Login("clerk", kPassword);
    execSql("delete from UserGroupRightAssc");
    execSql("delete from UserRightAssc");
    EXPECT_TRUE(dmApp->HasRight("SalesInv", 2));
    EXPECT_TRUE(dmApp->HasRight("CustAcct", 3));
}

TEST_F(Users, HasRightAsksTheSignedInUserElseTheFunctionElseAllows) {
    // With nobody signed in, HasRight asks the function, which here allows everything.
    dmApp->SetRightsFunction([](const QString&, int) { return true; });
    EXPECT_TRUE(dmApp->HasRight("SalesInv", 3));

    dmApp->Login("clerk", kPassword);
    // Once a user is signed in, that user's rights decide and the function is not asked: SalesInv
    // 3 is refused although the function says yes.
    EXPECT_FALSE(dmApp->HasRight("SalesInv", 3));
    EXPECT_TRUE(dmApp->HasRight("SalesInv", 2));
    EXPECT_TRUE(dmApp->HasRight("NoSuchItem", 3));

    dmApp->Logout();
    dmApp->SetRightsFunction([](const QString&, int) { return false; });
    EXPECT_FALSE(dmApp->HasRight("NoSuchItem", 1));
    // With neither a function nor a signed-in user, every right is allowed.
    dmApp->SetRightsFunction(nullptr);
    EXPECT_TRUE(dmApp->HasRight("SalesInv", 3));
}

TEST_F(Users, PresenceRowFollowsLoginSwitchAndLogout) {
    dmApp->Login("clerk", kPassword);
    EXPECT_EQ(dmApp->CurrentUserId(), "clerk");
    EXPECT_EQ(dmApp->CurrentUserKey(), 3);
    ASSERT_NE(dmApp->CurrentUser(), nullptr);
    // Signing in starts the user's alive timer.
    EXPECT_TRUE(dmApp->CurrentUser()->AliveTimer().isActive());
    const TdmUser* first = dmApp->CurrentUser();

    dmApp->Login("clerk", kPassword); // already signed in: nothing happens
    // The same pointer shows that the user object was not replaced.
    EXPECT_EQ(dmApp->CurrentUser(), first);
    EXPECT_EQ(presenceRows("clerk"), 1);
    EXPECT_EQ(presenceRows(), 1);

    dmApp->Login("chief", kPassword); // switching removes the previous user's row
    EXPECT_EQ(dmApp->CurrentUserId(), "chief");
    EXPECT_EQ(presenceRows("clerk"), 0);
    EXPECT_EQ(presenceRows("chief"), 1);

    dmApp->Logout();
    EXPECT_EQ(dmApp->CurrentUserKey(), 0);
    EXPECT_EQ(dmApp->CurrentUserId(), QString());
    EXPECT_EQ(presenceRows(), 0);
    // Signing out when nobody is signed in fails with its own message.
    EXPECT_EQ(messageOf([] { dmApp->Logout(); }), "User has not logged-in!");
}

TEST_F(Users, LoginRemovesPresenceRowsNotRefreshedForAnHour) {
    const QDateTime now = QDateTime::currentDateTime();
    // One row is 61 minutes old and one 59; the sign-in below removes only the row past the hour.
    addPresence("10.9.9.1", "chief", now.addSecs(-61 * 60));
    addPresence("10.9.9.2", "loner", now.addSecs(-59 * 60));

    dmApp->Login("clerk", kPassword);
    EXPECT_EQ(presenceRows("chief"), 0);
    EXPECT_EQ(presenceRows("loner"), 1);
    EXPECT_EQ(presenceRows("clerk"), 1);
}

TEST_F(Users, AliveUpdateKeepsTheRowFromBeingTakenForDead) {
    dmApp->Login("clerk", kPassword);
    // Back-dates every presence row by two hours; UpdateAlive then refreshes clerk's row, so the
    // sign-in elsewhere must leave it.
    execSql("update LoginInfo set AliveUpdateTime = :T",
            {{"T", QDateTime::currentDateTime().addSecs(-2 * 3600)}});
    dmApp->CurrentUser()->UpdateAlive();

    // A second TdmUser with its own address stands for another workstation, and the sign-in writes
    // that workstation's row.
    TdmUser elsewhere(dmApp->Db(), "10.9.9.3"); // a sign-in on another workstation
    elsewhere.Login("chief", kPassword);
    EXPECT_EQ(presenceRows("clerk"), 1);
    EXPECT_EQ(presenceRows("chief"), 1);
}

TEST_F(Users, RefusedLoginsWriteNothingAndKeepThePreviousUser) {
    struct Case {
        const char* user;
        QString password;
        const char* message;
    } const cases[] = {
        {"clerk", "Secret", "Password not valid!"},  {"clerk", "", "Password not valid!"},
        {"nobody", kPassword, "User Id not valid!"}, {"gone", kPassword, "Login not allowed!"},
        {"boss", kPassword, "Login not allowed!"},
    };
    // Runs every case first with nobody signed in, then with loner signed in. This shows that a
    // refused sign-in neither writes a row nor replaces the current user.
    for (const QString& signedIn : {QString(), QStringLiteral("loner")}) {
        if (!signedIn.isEmpty())
            dmApp->Login(signedIn, kPassword);
        for (const Case& c : cases) {
            EXPECT_EQ(messageOf([&] { dmApp->Login(c.user, c.password); }), c.message) << c.user;
            EXPECT_EQ(dmApp->CurrentUserId(), signedIn) << c.user;
            EXPECT_EQ(presenceRows(), signedIn.isEmpty() ? 0 : 1) << c.user;
            EXPECT_EQ(presenceRows(signedIn), signedIn.isEmpty() ? 0 : 1) << c.user;
        }
    }
}

TEST_F(Users, ClosingTheDataFileSignsOutAndLoginNeedsAnOpenFile) {
    dmApp->Login("clerk", kPassword);
    dmApp->CloseDataFile();
    // Closing the data file signs the user out.
    EXPECT_EQ(dmApp->CurrentUserKey(), 0);
    EXPECT_EQ(messageOf([] { dmApp->Login("clerk", kPassword); }), "Database is not opened!");

    dmApp->OpenDataFile(file_);
    // After reopening, no presence row is left from the session that was closed.
    EXPECT_EQ(presenceRows(), 0);
}

TEST_F(Users, ChangePasswordVerifiesTheOldOneAndStoresTheNewHash) {
    dmApp->Login("clerk", kPassword);
    TdmUser& user = *dmApp->CurrentUser();
    // Fifteen characters is the longest password accepted; adding one more gives sixteen, which is
    // refused just like an empty one.
    const QString fifteen = "abcdefghijklmno";
    struct Case {
        QString oldPassword, newPassword, verify;
        const char* message;
    } const refused[] = {
        {"Secret", "fresh", "fresh", "Old Password invalid!"},
        {kPassword, "fresh", "Fresh", "New and Verify Passwords not equal!"},
        {kPassword, "", "", "A password has 1 to 15 characters!"},
        {kPassword, fifteen + "p", fifteen + "p", "A password has 1 to 15 characters!"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(messageOf([&] { user.ChangePassword(c.oldPassword, c.newPassword, c.verify); }),
                  c.message)
            << c.message;
    // After every refusal, the stored hash still matches the old password and Version is still 1.
    EXPECT_TRUE(PasswordHash::verify(storedHash(3), kPassword));
    EXPECT_EQ(scalar("select Version from User_ where Id = 3").toInt(), 1);

    user.ChangePassword(kPassword, fifteen, fifteen);
    const QString stored = storedHash(3);
    EXPECT_TRUE(PasswordHash::verify(stored, fifteen));
    EXPECT_FALSE(PasswordHash::verify(stored, kPassword));
    // The stored value is a hash, not the plain text.
    EXPECT_FALSE(stored.contains(fifteen));
    EXPECT_EQ(scalar("select Version from User_ where Id = 3").toInt(), 2);

    dmApp->Logout();
    // After sign-out the old password fails and the new one works, so sign-in checks the new
    // stored hash.
    EXPECT_EQ(messageOf([] { dmApp->Login("clerk", kPassword); }), "Password not valid!");
    dmApp->Login("clerk", fifteen);
    EXPECT_EQ(dmApp->CurrentUserId(), "clerk");
}

} // namespace
