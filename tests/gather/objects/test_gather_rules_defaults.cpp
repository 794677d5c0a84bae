/*
 * Checks the rule, default and datatype gatherers against the bindings snapshot. Each test builds
 * an option tree over one collection of the first database the way the wizard does, may untick
 * some keys, then runs a gatherer into the sandbox's report data folder and compares whole files
 * with expected lines ended by CR LF. The tree must be built before the gatherer runs, since the
 * gatherer reads only selector.tickTree().
 */
#include "ObjectsFixture.h"

#include "gather/GatherRulesDefaults.h"

namespace {

class Bindings : public ObjectsFixture {
protected:
    // The snapshot is loaded before each test body runs, so database() is usable from the first
    // line of every test.
    Bindings() { load("bindings.json"); }
};

// Rules and defaults: definition text on one line, bound columns with their table written
// "[owner].[name]", bound datatypes likewise.
TEST_F(Bindings, RulesAndDefaultsWithBoundColumnsAndDatatypes) {
    build(options::OptionTree::Rules, ownedObjects(database().rules()));
    // Unticking this key keeps its rule out of the gather, so only 801 and 802 are expected; the
    // last test leaves every rule ticked and gets the lookup error.
    untick({"[dbo].[rule_gone]"});
    GatherRules(&database(), selector.tickTree(), writer);
    EXPECT_EQ(file("RuleHeader"),
              lines({"ID|Name|Owner", "801|rule_price|dbo", "802|rule_region|clerk"}));
    // Rule 802 shows an empty CreateDate field: "802||@r IN ..." has nothing between its first two
    // pipes.
    EXPECT_EQ(file("RuleProps"),
              lines({"ID|CreateDate|Text",
                     "801|2003-01-14 09:17:00|CREATE RULE rule_price AS @p >= 0 AND @p <> 'x'",
                     "802||@r IN ('N', 'S')"}));
    EXPECT_EQ(file("RuleColumns"),
              lines({"ID|Table|Column", "801|[dbo].[Items]|Price", "801|[clerk].[Depots]|Cost"}));
    EXPECT_EQ(file("RuleDatatypes"),
              lines({"ID|Datatype", "801|[clerk].[money_amount]", "802|[dbo].[region_code]"}));

    // The same selector and writer are reused, so the default files land in the same report data
    // folder as the rule files.
    build(options::OptionTree::Defaults, ownedObjects(database().defaults()));
    GatherDefaults(&database(), selector.tickTree(), writer);
    EXPECT_EQ(file("DefHeader"),
              lines({"ID|Name|Owner", "901|def_zero|dbo", "902|def_region|clerk"}));
    // The trailing space in "'N' " is expected, so the text must be written without trimming.
    EXPECT_EQ(file("DefProps"),
              lines({"ID|CreateDate|Text", "901|2003-01-14 09:16:30|0", "902||'N' "}));
    EXPECT_EQ(file("DefColumns"),
              lines({"ID|Table|Column", "901|[dbo].[Items]|Price", "901|[clerk].[Depots]|Home"}));
    EXPECT_EQ(file("DefDatatypes"), lines({"ID|Datatype", "902|[dbo].[region_code]"}));
}

// Datatypes: Default and Rule written "[owner].[name]" when bound and empty when not; the
// columns that use the datatype.
TEST_F(Bindings, DatatypesWithAndWithoutBoundDefaultAndRule) {
    build(options::OptionTree::Datatypes, ownedObjects(database().userDefinedDatatypes()));
    GatherUserDefinedDatatypes(&database(), selector.tickTree(), writer);
    EXPECT_EQ(file("UDDTHeader"), lines({"ID|Name|Owner", "257|region_code|dbo",
                                         "258|money_amount|clerk", "259|plain_flag|dbo"}));
    // Datatype 259 has neither default nor rule, so both fields stay empty and the line ends with
    // a bare pipe.
    EXPECT_EQ(file("UDDTProps"),
              lines({"ID|AllowIdentity|AllowNulls|Basetype|Default|IsVariableLength|Length|"
                     "Maxsize|NumericPrecision|NumericScale|Rule",
                     "257|False|True|char|[clerk].[def_region]|False|2|2|0|0|[clerk].[rule_region]",
                     "258|True|False|decimal||False|9|9|18|2|[dbo].[rule_price]",
                     "259|False|False|bit||False|1|1|0|0|"}));
    EXPECT_EQ(file("UDDTColumns"),
              lines({"ID|Table|Column", "257|[dbo].[Items]|Region", "257|[clerk].[Depots]|Home"}));
}

// A rule dropped since the tree was built ends the section with the lookup error; the records
// of the rules before it stay.
TEST_F(Bindings, DroppedRuleEndsTheSection) {
    build(options::OptionTree::Rules, ownedObjects(database().rules()));
    // Only the header and column files stay asked for, and the expected column file still holds
    // both rows of 801, so records written before the failure are not removed.
    untick({"RuleProperties", "RuleDatatypes"});
    EXPECT_EQ(errorOf([&] { GatherRules(&database(), selector.tickTree(), writer); }),
              catalogue::err::kNameNotFound);
    EXPECT_EQ(file("RuleHeader"),
              lines({"ID|Name|Owner", "801|rule_price|dbo", "802|rule_region|clerk"}));
    EXPECT_EQ(file("RuleColumns"),
              lines({"ID|Table|Column", "801|[dbo].[Items]|Price", "801|[clerk].[Depots]|Cost"}));
}

} // namespace
