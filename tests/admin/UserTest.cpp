// Users and groups as records: their right and membership lines, the hashed
// password, and what a signed-in user may then do.
#include "DataFileFixture.h"

#include "admin/UserBO.h"
#include "admin/UserGroupBO.h"
#include "core/Exceptions.h"

namespace {

class Users : public testsupport::DataFileTest {
protected:
    // AccessItem id of an item name.
    int item(const QString& className) {
        return scalar("select Id from AccessItem where ClassName = :C", {{"C", className}}).toInt();
    }
    // Appends and posts one right line; the item id is looked up by class name, so AccessItem must
    // already hold that name.
    void addRight(DataSet& lines, const QString& className, int right) {
        lines.Append();
        lines.FieldByName("AccessItemId").setValue(item(className));
        lines.FieldByName("AccessRightId").setValue(right);
        lines.Post();
    }
    // The table name is spliced into the text, while the master id is bound as the :Id parameter.
    int countOf(const QString& table, int masterId) {
        return scalar(QString("select count(*) from %1 where MasterId = :Id").arg(table), {{"Id", masterId}})
            .toInt();
    }
};

TEST_F(Users, AUserWithGroupAndRightsSignsInAndIsAskedRightly) {
    TboUserGroup group;
    group.StartAppend();
    group.Table.FieldByName("Name").setValue("Sales clerks");
    // The group gets rights 1 and 2 on SalesInv, and right 2 is the one checked after sign-in.
    addRight(group.tblLine, "SalesInv", 1);
    addRight(group.tblLine, "SalesInv", 2);
    group.Save();
    const int groupId = group.Table.FieldByName("Id").asInteger();

    TboUser user;
    user.StartAppend();
    EXPECT_EQ(user.Table.FieldByName("IsSuper").asString(), "F");
    EXPECT_EQ(user.Table.FieldByName("IsActive").asString(), "T");
    user.Table.FieldByName("UserId").setValue("mary");
    user.Table.FieldByName("Name").setValue("Mary");
    // The stored Password_ is checked below to begin with the argon2id prefix rather than the
    // typed text.
    user.SetPassword("s3cret");
    addRight(user.tblLine, "Terms", 3);
    user.tblLine2.Append();
    user.tblLine2.FieldByName("GroupId").setValue(groupId);
    user.tblLine2.Post();
    user.Save();
    const int userId = user.Table.FieldByName("Id").asInteger();
    EXPECT_EQ(countOf("UserRightAssc", userId), 1);
    EXPECT_EQ(countOf("UserGroupAssc", userId), 1);
    EXPECT_TRUE(scalar("select Password_ from User_ where Id = :Id", {{"Id", userId}})
                    .toString()
                    .startsWith("$argon2id$"));

    dmApp->Login("mary", "s3cret");
    // Right 2 on SalesInv comes only through the group and right 3 on Terms only from her own
    // line; right 4 on Terms is denied, yet an item with no AccessItem row answers true.
    EXPECT_TRUE(dmApp->HasRight("SalesInv", 2)); // through the group
    EXPECT_TRUE(dmApp->HasRight("Terms", 3));    // her own
    EXPECT_FALSE(dmApp->HasRight("Terms", 4));
    EXPECT_TRUE(dmApp->HasRight("NoSuchItem", 4));
    dmApp->Logout();
}

TEST_F(Users, RemovingAllRightLinesDeletesThemAndPasswordsAreChecked) {
    TboUser user;
    user.StartAppend();
    user.Table.FieldByName("UserId").setValue("joe");
    user.Table.FieldByName("Name").setValue("Joe");
    addRight(user.tblLine, "Terms", 1);
    addRight(user.tblLine, "Terms", 2);
    user.Save();
    const int id = user.Table.FieldByName("Id").asInteger();
    user.Load(id);
    EXPECT_FALSE(user.HasPassword());
    // Removes lines from the top until none are left, so the save finds that every right line was
    // deleted.
    while (!user.tblLine.IsEmpty()) {
        user.tblLine.First();
        user.Lines.DeleteCurrent();
    }
    // Sixteen x's are refused with an Exception, while the fifteen-character password that follows
    // is taken.
    EXPECT_THROW(user.SetPassword(QString(16, 'x')), Exception);
    user.SetPassword("fifteen-chars!!");
    user.Save();
    EXPECT_EQ(countOf("UserRightAssc", id), 0);
    user.Load(id);
    EXPECT_TRUE(user.HasPassword());

    // A second user with the same user id is refused by the data file and
    // nothing of it is written.
    TboUser twin;
    twin.StartAppend();
    twin.Table.FieldByName("UserId").setValue("joe");
    twin.Table.FieldByName("Name").setValue("Other Joe");
    addRight(twin.tblLine, "Terms", 1);
    // The data file rejects the duplicate UserId, and the counts show that neither the twin nor
    // its right line was written.
    EXPECT_ANY_THROW(twin.Save());
    EXPECT_EQ(scalar("select count(*) from User_").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from UserRightAssc").toInt(), 0);

    user.Load(id);
    // Deleting the only user leaves the table empty.
    user.Delete();
    EXPECT_EQ(scalar("select count(*) from User_").toInt(), 0);
}

} // namespace
