#include "ObjectsFixture.h"

#include "gather/GatherStoredProcedures.h"

namespace {

class StoredProcedures : public ObjectsFixture {
protected:
    StoredProcedures() {
        load("procedures.json");
        build(options::OptionTree::StoredProcedures, ownedObjects(database().storedProcedures()));
    }
    void gather() { GatherStoredProcedures(&database(), selector.tickTree(), writer); }
};

// Every file byte for byte with every option ticked: type codes 1, 2 and others, the text on
// one line, execute permissions (one denied), "Child" rows before "Parent" rows. The system
// procedure is not ticked by the tree and is not documented.
TEST_F(StoredProcedures, WritesEveryFileForTickedProcedures) {
    untick({"[dbo].[usp_Dropped]"});
    gather();
    EXPECT_EQ(file("SPHeader"), lines({"ID|Name|Owner", "501|order|dbo", "502|xp_audit|dbo",
                                       "503|odd_zero|clerk", "504|odd_three|clerk"}));
    EXPECT_EQ(
        file("SPProps"),
        lines({"ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|Startup|SystemObject|Type",
               "501|True|2003-02-11 14:00:00|True|False|False|Standard",
               "502|False|2003-03-01 00:00:00|False|True|False|Extended",
               "503|False||False|False|False|Unknown", "504|False||False|False|False|Unknown"}));
    EXPECT_EQ(file("SPSQL"),
              lines({"ID|SQL", "501|CREATE PROCEDURE [order]   @Qty int AS SELECT 'Qty' | 1 ",
                     "502|", "503|zero", "504|three"}));
    EXPECT_EQ(file("SPPermissions"), lines({"ID|PrivelegeTypeName|Grantee|Granted",
                                            "501|Execute|clerk|True", "501|Execute|guest|False"}));
    EXPECT_EQ(file("SPDependancies"),
              lines({"ID|Relationship|ObjectType|Name|Owner",
                     "501|Child|Stored Procedure|usp_Nightly|dbo", "501|Parent|Table|Orders|dbo",
                     "501|Parent|Table|sysobjects|dbo",
                     "501|Parent|User-defined Function|fnTotal|clerk"}));
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// A ticked procedure with every option cleared still gets its header record, nothing else.
TEST_F(StoredProcedures, OnlyTheHeaderWithEveryOptionCleared) {
    untick({"AllSPs"});
    selector.SetTickValue(QStringLiteral("[dbo].[xp_audit]"), 1);
    untick({"SPProperties", "SPSQL", "SPPermissions"});
    // SPDependancies stays ticked: the options group is partly ticked, not cleared.
    gather();
    EXPECT_EQ(file("SPHeader"), lines({"ID|Name|Owner", "502|xp_audit|dbo"}));
    expectHeadersOnly({"SPProps", "SPSQL", "SPPermissions", "SPDependancies"}, "one option");
}

// A procedure dropped after the tree was built ends the section with the lookup error; the
// records of the procedures before it stay.
TEST_F(StoredProcedures, DroppedProcedureEndsTheSection) {
    untick({"SPSQL", "SPPermissions", "SPDependancies"});
    EXPECT_EQ(errorOf([&] { gather(); }), catalogue::err::kNameNotFound);
    EXPECT_EQ(file("SPHeader"), lines({"ID|Name|Owner", "501|order|dbo", "502|xp_audit|dbo",
                                       "503|odd_zero|clerk", "504|odd_three|clerk"}));
}

} // namespace
