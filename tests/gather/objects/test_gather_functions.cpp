#include "ObjectsFixture.h"

#include "gather/GatherFunctions.h"

namespace {

class Functions : public ObjectsFixture {
protected:
    void open(const char* fixture, int position = 1) {
        load(fixture);
        db = &database(position);
        std::vector<options::TreeObject> objects;
        if (db->database2() != nullptr)
            objects = ownedObjects(db->database2()->functions());
        build(options::OptionTree::Functions, objects);
    }
    void gather() { GatherUserDefinedFunctions(db, selector.tickTree(), writer); }

    const catalogue::Database* db = nullptr;
};

// Every file byte for byte with every option ticked. Once the first text record is started,
// failures cost only what they touch: the refused text reads "Unable to retrieve", another
// text failure leaves the field empty, the parameter writer stops at its failing row (the
// function's outputs still follow), and the function dropped since the tree was built is
// skipped whole, never written under another function's ID.
TEST_F(Functions, WritesEveryFileAndGoesOnPastFailures) {
    open("functions.json");
    EXPECT_NO_THROW(gather());
    EXPECT_EQ(file("UDFHeader"),
              lines({"ID|Name|Owner", "601|fnTotal|dbo", "602|fnByCustomer|clerk",
                     "603|fnLines|dbo", "604|fnSecret|dbo", "605|fnBroken|dbo", "607|fnLast|dbo"}));
    EXPECT_EQ(file("UDFProps"),
              lines({"ID|AnsiNullsStatus|CreateDate|Encrypted|IsDeterministic|IsSchemaBound|"
                     "QuotedIdentifierStatus|SystemObject|Type",
                     "601|True|2003-02-09 10:00:00|False|True|True|True|False|Scalar",
                     "602|False|2003-02-09 10:05:00|False|False|False|False|False|Inline",
                     "603|False||False|False|False|False|False|Table",
                     "604|False||True|False|False|False|False|Scalar",
                     "605|False||False|False|False|False|False|Unknown",
                     "607|False||False|False|False|False|False|Scalar"}));
    EXPECT_EQ(file("UDFSQL"),
              lines({"ID|SQL", "601|CREATE FUNCTION fnTotal (@OrderID int) RETURNS money",
                     "602|RETURN (SELECT 'x')", "603|multi", "604|Unable to retrieve", "605|",
                     "607|last"}));
    EXPECT_EQ(file("UDFPermissions"),
              lines({"ID|PrivelegeTypeName|Grantee|Granted", "601|Execute|clerk|True",
                     "601|References|guest|False"}));
    EXPECT_EQ(file("UDFDependancies"),
              lines({"ID|Relationship|ObjectType|Name|Owner", "601|Child|View|vTotals|dbo",
                     "601|Parent|Table|Orders|dbo"}));
    EXPECT_EQ(file("UDFParameters"),
              lines({"ID|ParameterName|Datatype", "601|@OrderID|int(4)", "602|@CustomerID|int(4)",
                     "602|@Code|varchar(50)", "604|@Key|uniqueidentifier(16)", "605|@A|int(4)"}));
    EXPECT_EQ(file("UDFOutputs"),
              lines({"ID|ParameterName|Datatype", "601||money(8)", "602|OrderID|int(4)",
                     "602|Note|text", "603|Line|nvarchar(40)", "605|R|bit(1)"}));
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// Before the first text record is started nothing is trapped: the failure ends the section
// and reaches the caller, and what was written stays.
TEST_F(Functions, FailuresBeforeTheFirstTextRecordEndTheSection) {
    const struct {
        const char* name;
        int database;
        std::vector<const char*> cleared;
        int error;
        std::string header;
    } cases[] = {
        {"first function dropped", 2, {}, catalogue::err::kNameNotFound, lines({"ID|Name|Owner"})},
        {"text not asked for",
         1,
         {"UDFSQL"},
         catalogue::err::kUnreadable,
         lines({"ID|Name|Owner", "601|fnTotal|dbo", "602|fnByCustomer|clerk", "603|fnLines|dbo",
                "604|fnSecret|dbo", "605|fnBroken|dbo"})},
    };
    for (const auto& c : cases) {
        open("functions.json", c.database);
        for (const char* key : c.cleared)
            selector.SetTickValue(QLatin1String(key), 0);
        EXPECT_EQ(errorOf([&] { gather(); }), c.error) << c.name;
        EXPECT_EQ(file("UDFHeader"), c.header) << c.name;
    }
    // The parameter writer of fnBroken failed at its second row; its first row stays.
    EXPECT_TRUE(file("UDFParameters").ends_with("605|@A|int(4)\r\n"));
}

// Without the second database interface (a server before version 8), or without a database,
// only the header lines are written.
TEST_F(Functions, HeaderLinesOnlyWithoutTheSecondInterface) {
    open("old-server.json");
    gather();
    expectHeadersOnly({"UDFHeader", "UDFProps", "UDFSQL", "UDFPermissions", "UDFParameters",
                       "UDFOutputs", "UDFDependancies"},
                      "version 7");
    GatherUserDefinedFunctions(nullptr, selector.tickTree(), writer);
    expectHeadersOnly({"UDFHeader", "UDFOutputs"}, "no database");
}

} // namespace
