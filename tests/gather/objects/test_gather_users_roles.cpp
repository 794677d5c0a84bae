#include "ObjectsFixture.h"

#include "gather/GatherRoles.h"
#include "gather/GatherUsers.h"

namespace {

class Users : public ObjectsFixture {
protected:
    Users() {
        load("principals.json");
        build(options::OptionTree::Users, namedObjects(database().users()));
    }
    void gather() { GatherUsers(&database(), selector.tickTree(), writer); }
};

// Every user file byte for byte: owned objects of the kinds asked for (the 1024 entry is not
// one of them), database permissions and object permissions over tables and procedures, a
// denied permission of each, and direct role memberships only.
TEST_F(Users, WritesEveryFileForTickedUsers) {
    untick({"[gone]"});
    gather();
    EXPECT_EQ(file("UserHeader"), lines({"ID|Name", "1|dbo", "2|guest", "5|clerk"}));
    EXPECT_EQ(file("UserProps"), lines({"ID|HasDBAccess|Login|SystemObject", "1|True|sa|False",
                                        "2|False||False", "5|True|harbour\\clerk|False"}));
    EXPECT_EQ(file("UserOwned"),
              lines({"ID|ObjectType|Name|CreateDate", "1|User Table|Orders|2003-01-14 09:21:15",
                     "1|Stored Procedure|usp_Ship|2003-02-11 14:00:00",
                     "5|User-defined Function|fnClerk|2003-05-01 08:00:00", "5|Rule|rule_clerk|",
                     "5|User-defined Datatype|clerk_code|2003-05-02 09:00:00",
                     "5|Extended Stored Procedure|xp_clerk|"}));
    EXPECT_EQ(file("UserDBPermissions"),
              lines({"ID|ObjectType|Name|Owner|Privelege|Granted", "5||||Create Table|True",
                     "5|Statement|||Backup Database|False"}));
    EXPECT_EQ(file("UserObjectPermissions"),
              lines({"ID|ObjectType|Name|Owner|Privelege|Granted",
                     "5|User Table|Orders|dbo|Select|True", "5|User Table|Orders|dbo|Update|False",
                     "5|Stored Procedure|usp_Ship|dbo|Execute|True"}));
    EXPECT_EQ(file("UserRoles"), lines({"ID|Role", "2|auditors", "5|db_datareader", "5|auditors"}));
}

// Only the ticked users are documented, and only the ticked options written; a user dropped
// since the tree was built ends the section with the lookup error, after the users before it.
TEST_F(Users, TickedOptionsOnlyAndDroppedUserEndsTheSection) {
    untick({"[dbo]", "UserOwned", "UserDBPermissions", "UserObjectPermissions"});
    EXPECT_EQ(errorOf([&] { gather(); }), catalogue::err::kNameNotFound);
    EXPECT_EQ(file("UserHeader"), lines({"ID|Name", "2|guest", "5|clerk"}));
    EXPECT_EQ(file("UserRoles"), lines({"ID|Role", "2|auditors", "5|db_datareader", "5|auditors"}));
    expectHeadersOnly({"UserOwned", "UserDBPermissions", "UserObjectPermissions"}, "cleared");
}

class Roles : public ObjectsFixture {
protected:
    Roles() {
        load("principals.json");
        build(options::OptionTree::Roles, namedObjects(database().roles()));
    }
    void gather() { GatherRoles(&database(), selector.tickTree(), writer); }
};

// Every role file byte for byte: fixed roles get their built-in permissions only (never
// "public"), ordinary and application roles their database and object permissions, and the
// members of a role all start with its name.
TEST_F(Roles, WritesEveryFileForTickedRoles) {
    untick({"[flaky]"});
    gather();
    EXPECT_EQ(file("RoleHeader"),
              lines({"Name", "public", "db_datareader", "auditors", "shipping_app"}));
    EXPECT_EQ(file("RoleProps"),
              lines({"Role|AppRole|IsFixedRole", "public|False|True", "db_datareader|False|True",
                     "auditors|False|False", "shipping_app|True|False"}));
    EXPECT_EQ(file("RoleMembers"), lines({"Role|User", "db_datareader|clerk", "auditors|clerk",
                                          "auditors|guest", "auditors|reporting"}));
    EXPECT_EQ(file("RoleDBPermissions"),
              lines({"Role|ObjectType|Name|Owner|Privelege|Granted", "auditors||||Create View|True",
                     "shipping_app||||Create Procedure|False"}));
    EXPECT_EQ(file("RoleObjectPermissions"), lines({"Role|ObjectType|Name|Owner|Privelege|Granted",
                                                    "auditors|User Table|Orders|dbo|Select|True"}));
    EXPECT_EQ(file("RoleFixedPermissions"),
              lines({"Role|Permission", "db_datareader|SELECT permission on any object",
                     "db_datareader|READTEXT on any object"}));
}

// A failure while reading a role's members ends the section and leaves none of that role's
// member lines, since they are written in one call.
TEST_F(Roles, FailingMemberReadLeavesNoneOfTheRolesMembers) {
    untick({"Roles"});
    selector.SetTickValue(QStringLiteral("[flaky]"), 1);
    EXPECT_EQ(errorOf([&] { gather(); }), catalogue::err::kUnreadable);
    EXPECT_EQ(file("RoleHeader"), lines({"Name", "flaky"}));
    EXPECT_EQ(file("RoleMembers"), lines({"Role|User"}));
}

// An entry with failing reads ends the section at the first read its record names: the
// entries before it are written, its own record is not.
class FailingEntry : public ObjectsFixture {
protected:
    FailingEntry() { load("failing-permission.json"); }
};

TEST_F(FailingEntry, EndsTheRolesListAtItsFirstFailingRead) {
    build(options::OptionTree::Roles, namedObjects(database().roles()));
    try {
        GatherRoles(&database(), selector.tickTree(), writer);
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), catalogue::err::kUnreadable);
        EXPECT_TRUE(error.description().contains(QLatin1String("'objectOwner'"))) << error.what();
    }
    EXPECT_EQ(file("RoleObjectPermissions"),
              lines({"Role|ObjectType|Name|Owner|Privelege|Granted",
                     "inspectors|User Table|Orders|dbo|Select|True"}));
}

TEST_F(FailingEntry, EndsTheUsersListAtItsFirstFailingRead) {
    build(options::OptionTree::Users, namedObjects(database().users()));
    EXPECT_EQ(errorOf([&] { GatherUsers(&database(), selector.tickTree(), writer); }),
              catalogue::err::kUnreadable);
    EXPECT_EQ(file("UserObjectPermissions"), lines({"ID|ObjectType|Name|Owner|Privelege|Granted",
                                                    "5|User Table|Orders|dbo|Select|True"}));
}

} // namespace
