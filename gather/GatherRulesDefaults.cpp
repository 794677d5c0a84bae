/*
 * Writes the rules, defaults and user-defined datatypes sections through one template walk,
 * GatherFamily, driven by a constant Family table per section. Each table names the section's
 * files and option keys, the catalogue collection to read, and the writers called for properties,
 * bound columns and bound datatypes. The public gatherers only pick their table, and the public
 * column and datatype writers bind a file name to the shared WriteBoundColumns or
 * WriteBoundDatatypes. Per ticked object the records come in the order header, properties,
 * columns, datatypes.
 */
#include "gather/GatherRulesDefaults.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectKeys.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TickedObjects.h"
#include "platform/catalogue/Catalogue.h"

namespace {

using catalogue::RuleOrDefault;
using catalogue::UserDefinedDatatype;

// What tells one family from another: its files, option keys, catalogue collection and the
// writers of its optional records (no bound-datatypes writer for datatypes).
template <class Object> struct Family {
    using Writer = void (*)(const Object&, const ReportDataWriter&);
    ReportSection section;
    const char* optionsKey;
    const char* objectsKey;
    // A member-function pointer, called as (database->*collection)(), so the same walk can read
    // rules(), defaults() or userDefinedDatatypes().
    catalogue::Collection<Object> (catalogue::Database::*collection)() const;
    const char* headerFile;
    const char* propertiesKey;
    Writer writeProperties;
    const char* columnsKey;
    Writer writeColumns;
    const char* datatypesKey;
    Writer writeDatatypes;
};

template <class Object>
void GatherFamily(const catalogue::Database* database, const options::TickTree& selector,
                  const Family<Object>& family, const ReportDataWriter& out) {
    // The headers are written before the database and tick checks, so the files exist with their
    // header lines even when nothing else is gathered.
    WriteSectionHeaders(out, family.section);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    // When SectionWanted refuses the family's options and objects keys, only the header lines stay
    // in the files.
    if (database == nullptr || !SectionWanted(selector, family.optionsKey, family.objectsKey))
        return;
    // Read once and shared by every lookup in the walk below, not fetched again per object.
    const catalogue::Collection<Object> objects = (database->*family.collection)();
    ForEachTickedObject(selector, [&](const QString& key) {
        const Object& object = FetchByObjectKey(objects, key);
        // The header record ID|Name|Owner is written before any optional record, so each optional
        // record follows its own object's header.
        ReportDataWriter::Line header(out, QLatin1String(family.headerFile));
        header << object.id() << object.name() << object.owner();
        header.done();
        // Ticks are read afresh for every object, through Ticked with the family's keys.
        if (Ticked(selector, family.propertiesKey))
            family.writeProperties(object, out);
        if (Ticked(selector, family.columnsKey))
            family.writeColumns(object, out);
        // The writer pointer is tested first: for datatypes both it and datatypesKey are null, and
        // the short-circuit keeps Ticked from being given a null key.
        if (family.writeDatatypes != nullptr && Ticked(selector, family.datatypesKey))
            family.writeDatatypes(object, out);
    });
}

// Shared by rules, defaults and datatypes, since any Object with id() and boundColumns() fits.
// Positions run from 1 to count, so an empty list writes nothing. Example: an object with id 7
// bound to column Price of table Items owned by dbo gives 7|[dbo].[Items]|Price.
template <class Object>
void WriteBoundColumns(const Object& object, const char* file, const ReportDataWriter& out) {
    const catalogue::ObjectList<catalogue::Column> columns = object.boundColumns();
    const int count = columns.count();
    for (int position = 1; position <= count; ++position) {
        const catalogue::Column& column = columns.item(position);
        // parent() gives the table holding the column, whose owner and name make the qualified
        // Table field.
        const catalogue::SchemaObject& table = column.parent();
        ReportDataWriter::Line r(out, QLatin1String(file));
        r << object.id();
        r.qualified(table.owner(), table.name()) << column.name();
        r.done();
    }
}

// The same walk over the bound user-defined datatypes: each line is the object's id, then the
// datatype qualified by its owner and name.
void WriteBoundDatatypes(const RuleOrDefault& object, const char* file,
                         const ReportDataWriter& out) {
    const catalogue::ObjectList<UserDefinedDatatype> datatypes = object.boundDatatypes();
    const int count = datatypes.count();
    for (int position = 1; position <= count; ++position) {
        const UserDefinedDatatype& datatype = datatypes.item(position);
        ReportDataWriter::Line r(out, QLatin1String(file));
        r << object.id();
        r.qualified(datatype.owner(), datatype.name());
        r.done();
    }
}

// ID|CreateDate|Text, the definition text on one line.
void WriteDefinition(const RuleOrDefault& object, const char* file, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(file));
    r << object.id() << object.createDate() << Cleaned(object.text());
    r.done();
}

// WriteRuleProps and WriteDefProps differ only in the file; their signature matches Family::Writer
// so the tables can hold them.
void WriteRuleProps(const RuleOrDefault& rule, const ReportDataWriter& out) {
    WriteDefinition(rule, report_file::kRuleProps, out);
}

void WriteDefProps(const RuleOrDefault& def, const ReportDataWriter& out) {
    WriteDefinition(def, report_file::kDefProps, out);
}

// The Default and Rule fields stay empty when the catalogue gives no name; the owner is read
// only for a bound default or rule.
void WriteUDDTProps(const UserDefinedDatatype& datatype, const ReportDataWriter& out) {
    // Fields in order: ID, AllowIdentity, AllowNulls, BaseType, Default, IsVariableLength, Length,
    // MaxSize, NumericPrecision, NumericScale, Rule. An empty name still writes an empty field, so
    // every line keeps the same field count.
    ReportDataWriter::Line r(out, QLatin1String(report_file::kUDDTProps));
    r << datatype.id() << datatype.allowIdentity() << datatype.allowNulls() << datatype.baseType();
    const QString defaultName = datatype.defaultName();
    r << (defaultName.isEmpty() ? QString()
                                : catalogue::qualifiedName(datatype.defaultOwner(), defaultName));
    r << datatype.isVariableLength() << datatype.length() << datatype.maxSize()
      << datatype.numericPrecision() << datatype.numericScale();
    const QString ruleName = datatype.rule();
    r << (ruleName.isEmpty() ? QString()
                             : catalogue::qualifiedName(datatype.ruleOwner(), ruleName));
    r.done();
}

// Rules and defaults share RuleOrDefault and the same writer shapes; the two tables differ only in
// section, keys, collection and files.
const Family<RuleOrDefault> kRules{
    .section = ReportSection::Rules,
    .optionsKey = options::option_key::kRuleOptions,
    .objectsKey = options::option_key::kAllRules,
    .collection = &catalogue::Database::rules,
    .headerFile = report_file::kRuleHeader,
    .propertiesKey = options::option_key::kRuleProperties,
    .writeProperties = &WriteRuleProps,
    .columnsKey = options::option_key::kRuleColumns,
    .writeColumns = &WriteRuleColumns,
    .datatypesKey = options::option_key::kRuleDatatypes,
    .writeDatatypes = &WriteRuleDatatypes,
};

const Family<RuleOrDefault> kDefaults{
    .section = ReportSection::Defaults,
    .optionsKey = options::option_key::kDefOptions,
    .objectsKey = options::option_key::kAllDefs,
    .collection = &catalogue::Database::defaults,
    .headerFile = report_file::kDefHeader,
    .propertiesKey = options::option_key::kDefProperties,
    .writeProperties = &WriteDefProps,
    .columnsKey = options::option_key::kDefColumns,
    .writeColumns = &WriteDefColumns,
    .datatypesKey = options::option_key::kDefDatatypes,
    .writeDatatypes = &WriteDefDatatypes,
};

// Datatypes have no bound-datatypes file.
const Family<UserDefinedDatatype> kDatatypes{
    .section = ReportSection::UserDefinedDatatypes,
    .optionsKey = options::option_key::kUDDTOptions,
    .objectsKey = options::option_key::kAllUDDTs,
    .collection = &catalogue::Database::userDefinedDatatypes,
    .headerFile = report_file::kUDDTHeader,
    .propertiesKey = options::option_key::kUDDTProperties,
    .writeProperties = &WriteUDDTProps,
    .columnsKey = options::option_key::kUDDTColumns,
    .writeColumns = &WriteUDDTColumns,
    .datatypesKey = nullptr,
    .writeDatatypes = nullptr,
};

} // namespace

// Thin public wrappers: each binds its report file to the shared template, so the record layout
// changes in one place.
void WriteRuleColumns(const catalogue::Rule& rule, const ReportDataWriter& out) {
    WriteBoundColumns(rule, report_file::kRuleColumns, out);
}

void WriteDefColumns(const catalogue::Default& def, const ReportDataWriter& out) {
    WriteBoundColumns(def, report_file::kDefColumns, out);
}

void WriteUDDTColumns(const UserDefinedDatatype& datatype, const ReportDataWriter& out) {
    WriteBoundColumns(datatype, report_file::kUDDTColumns, out);
}

void WriteRuleDatatypes(const catalogue::Rule& rule, const ReportDataWriter& out) {
    WriteBoundDatatypes(rule, report_file::kRuleDatatypes, out);
}

void WriteDefDatatypes(const catalogue::Default& def, const ReportDataWriter& out) {
    WriteBoundDatatypes(def, report_file::kDefDatatypes, out);
}

// Each gatherer passes its own tree and constant table; the walk itself is GatherFamily.
void GatherRules(const catalogue::Database* database, const options::TickTree& selRules,
                 const ReportDataWriter& out) {
    GatherFamily(database, selRules, kRules, out);
}

void GatherDefaults(const catalogue::Database* database, const options::TickTree& selDefs,
                    const ReportDataWriter& out) {
    GatherFamily(database, selDefs, kDefaults, out);
}

void GatherUserDefinedDatatypes(const catalogue::Database* database,
                                const options::TickTree& selUDDT, const ReportDataWriter& out) {
    GatherFamily(database, selUDDT, kDatatypes, out);
}
