#pragma once

#include "platform/catalogue/Catalogue.h"

class ReportDataWriter;

namespace options {
class TickTree;
}

// The objects that constrain column values, each family from its own option tree. All three
// gatherers share one walk: they recreate their files with the header lines first (without an
// open database nothing more is written), then per ticked object write its header record, its
// properties, the columns bound to it and, for rules and defaults, the datatypes bound to it.
// Catalogue errors (an object dropped since the tree was built, a bound column whose table
// cannot be read) end the section and pass to the caller; what was written stays.

// RuleHeader, RuleProps, RuleColumns, RuleDatatypes from selRules.
void GatherRules(const catalogue::Database* database, const options::TickTree& selRules,
                 const ReportDataWriter& out);
// DefHeader, DefProps, DefColumns, DefDatatypes from selDefs.
void GatherDefaults(const catalogue::Database* database, const options::TickTree& selDefs,
                    const ReportDataWriter& out);
// UDDTHeader, UDDTProps, UDDTColumns from selUDDT.
void GatherUserDefinedDatatypes(const catalogue::Database* database,
                                const options::TickTree& selUDDT, const ReportDataWriter& out);

// ID|Table|Column for every bound column, the table written "[owner].[name]".
void WriteRuleColumns(const catalogue::Rule& rule, const ReportDataWriter& out);
void WriteDefColumns(const catalogue::Default& def, const ReportDataWriter& out);
void WriteUDDTColumns(const catalogue::UserDefinedDatatype& datatype, const ReportDataWriter& out);
// ID|Datatype for every bound user-defined datatype, written "[owner].[name]".
void WriteRuleDatatypes(const catalogue::Rule& rule, const ReportDataWriter& out);
void WriteDefDatatypes(const catalogue::Default& def, const ReportDataWriter& out);
