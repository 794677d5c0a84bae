#include "gather/GatherTables.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectKeys.h"
#include "gather/ObjectPermissions.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TableColumns.h"
#include "options/OptionTrees.h"
#include "options/TickTree.h"
#include "platform/catalogue/Catalogue.h"

#include <vector>

namespace {

constexpr std::int32_t kForeignKey = 3;

bool ticked(const options::TickTree& selector, const char* key) {
    return selector.stateOf(QLatin1String(key)) == 1;
}

// One foreign key to write under the documented table: its name and the table that holds it,
// as "[owner].[name]" from the catalogue's query, or the documented table itself.
struct RelationshipEntry {
    QString keyName;
    QString holder;
    const catalogue::Table* holdingTable = nullptr;
};

// A relationship record after the documented table's id: the key, its holding table, and the
// column names as the relationship records list them ("a; b; c").
void AppendRelationship(Record& r, const catalogue::Key& key, const catalogue::Table& holding) {
    r << key.name();
    r.qualified(holding.owner(), holding.name());
    r.joined(key.keyColumns(), QLatin1StringView("; "));
    r << key.referencedTable();
    r.joined(key.referencedColumns(), QLatin1StringView("; "));
    r << key.checked();
}

// The same values from a key that the catalogue gave with them, where no read can fail.
void AppendRelationship(Record& r, const catalogue::Table::HeldKey& key) {
    r << *key.name;
    r.qualified(*key.holderOwner, *key.holderName);
    r.joined(*key.keyColumns, QLatin1StringView("; "));
    r << *key.referencedTable;
    r.joined(*key.referencedColumns, QLatin1StringView("; "));
    r << key.checked;
}

} // namespace

QLatin1StringView TriggerTypeText(std::int32_t type) {
    // By the insert (1), update (2) and delete (4) bits; the other bits play no part.
    static constexpr const char* kTexts[] = {
        "Unknown", "Insert",        "Update",        "Insert;Update",
        "Delete",  "Insert;Delete", "Update;Delete", "All;Insert;Update;Delete",
    };
    return QLatin1StringView(kTexts[type & 7]);
}

void WriteTableHeader(const catalogue::Table& table, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kTableHeader));
    r << table.id() << table.name() << table.owner();
    r.done();
}

void WriteTableProps(const catalogue::Table& table, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kTableProps));
    r << table.id() << table.createDate() << table.dataSpaceUsedKb() << table.filegroup()
      << table.fullTextCatalogue() << table.fullTextIndex() << table.fullTextIndexActive()
      << table.fullTextKeyColumn() << table.hasClusteredIndex() << table.hasIndex()
      << table.indexSpaceUsedKb() << table.rows() << table.systemObject() << table.textFileGroup()
      << table.uniqueIndexForFullText();
    const catalogue::Key* primaryKey = table.primaryKey();
    r << (primaryKey != nullptr ? primaryKey->name() : QStringLiteral("None"));
    r.done();
}

void WriteTableChecks(const catalogue::Table& table, const ReportDataWriter& out) {
    for (const catalogue::Check& check : table.checks()) {
        ReportDataWriter::Line r(out, QLatin1String(report_file::kTableChecks));
        r << table.id() << check.name() << check.enabled() << Cleaned(check.text());
        r.done();
    }
}

void WriteTableTriggers(const catalogue::Table& table, const ReportDataWriter& out) {
    for (const catalogue::Trigger& trigger : table.triggers()) {
        ReportDataWriter::Line r(out, QLatin1String(report_file::kTableTriggers));
        r << table.id() << trigger.ansiNullsStatus() << trigger.createDate() << trigger.name()
          << trigger.enabled() << trigger.owner() << trigger.quotedIdentifierStatus()
          << trigger.systemObject() << Cleaned(trigger.text()) << TriggerTypeText(trigger.type());
        r.done();
    }
}

void WriteTableRelationships(const catalogue::Database& database, const catalogue::Table& table,
                             const ReportDataWriter& out) {
    // Where no read can fail, the keys as objects: the same records without finding each key
    // and table again by its name.
    static thread_local std::vector<catalogue::Table::HeldKey> held;
    if (table.foreignKeys(held)) {
        if (held.empty())
            return;
        const record_text::Decimal id = table.id();
        const ReportDataWriter::Target target(out, QLatin1String(report_file::kTableRelationships));
        for (const catalogue::Table::HeldKey& entry : held) {
            ReportDataWriter::Line r(target);
            r << id;
            AppendRelationship(r, entry);
            r.done();
        }
        return;
    }

    std::vector<RelationshipEntry> entries;
    const catalogue::QueryResult referring = table.referencingKeys();
    const int rows = referring.rows();
    for (int row = 1; row <= rows; ++row) {
        RelationshipEntry entry;
        entry.keyName = referring.text(row, 2);
        entry.holder = referring.text(row, 1);
        entries.push_back(entry);
    }

    // The table's own foreign keys, unless the query listed them already (a key that refers to
    // its own table). A key is the same only when both its name and its holding table match:
    // key names are unique per table, not per database.
    const QString self = catalogue::qualifiedName(table.owner(), table.name());
    for (const catalogue::Key& key : table.keys()) {
        if (key.type() != kForeignKey)
            continue;
        const QString name = key.name();
        bool listed = false;
        for (const RelationshipEntry& entry : entries) {
            if (entry.keyName == name && entry.holder == self) {
                listed = true;
                break;
            }
        }
        if (!listed)
            entries.push_back(RelationshipEntry{name, self, &table});
    }

    const catalogue::Collection<catalogue::Table> tables = database.tables();
    for (const RelationshipEntry& entry : entries) {
        const catalogue::Table& holding = entry.holdingTable != nullptr
                                              ? *entry.holdingTable
                                              : FetchByObjectKey(tables, entry.holder);
        const catalogue::Key& key = holding.keys().item(entry.keyName);
        ReportDataWriter::Line r(out, QLatin1String(report_file::kTableRelationships));
        r << table.id();
        AppendRelationship(r, key, holding);
        r.done();
    }
}

void GatherTables(const catalogue::Database* database, const options::TickTree& selTables,
                  const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Tables);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    if (database == nullptr)
        return;

    const bool noIndexes = ticked(selTables, options::option_key::kIndexNothing);
    const bool noColumns = ticked(selTables, options::option_key::kFieldNothing);
    const bool noTableOptions =
        selTables.stateOf(QLatin1String(options::option_key::kTableOptions)) == 0;
    if (noIndexes && noColumns && noTableOptions)
        return;
    if (selTables.stateOf(QLatin1String(options::option_key::kAllTables)) == 0)
        return;

    // The ticks stay as they are while the gatherer runs: read once, not once per table.
    const bool withProperties = ticked(selTables, options::option_key::kTableProperties);
    const bool withChecks = ticked(selTables, options::option_key::kTableChecks);
    const bool withTriggers = ticked(selTables, options::option_key::kTableTriggers);
    const bool withRelationships = ticked(selTables, options::option_key::kTableRelationships);
    const bool withPermissions = ticked(selTables, options::option_key::kTablePermissions);
    const bool withDependancies = ticked(selTables, options::option_key::kTableDependancies);
    const bool columnNames = ticked(selTables, options::option_key::kFieldNames);
    const bool columnProperties = ticked(selTables, options::option_key::kFieldProperties);
    const bool indexNames = ticked(selTables, options::option_key::kIndexNames);
    const bool indexProperties = ticked(selTables, options::option_key::kIndexProperties);

    const int count = selTables.count();
    for (int node = 0; node < count; ++node) {
        const QString& key = selTables.key(node);
        if (!options::IsObjectKey(key) || selTables.state(node) != 1)
            continue;
        const catalogue::Table& table = FetchByObjectKey(database->tables(), key);

        WriteTableHeader(table, out);
        if (withProperties)
            WriteTableProps(table, out);
        if (withChecks)
            WriteTableChecks(table, out);
        if (withTriggers)
            WriteTableTriggers(table, out);
        if (withRelationships)
            WriteTableRelationships(*database, table, out);
        if (withPermissions)
            WriteTablePermissions(table, out);
        if (withDependancies)
            WriteTableDependancies(table, out);

        if (!noColumns) {
            if (columnNames)
                WriteTableColumns(table, false, out);
            else if (columnProperties)
                WriteTableColumns(table, true, out);
        }
        if (!noIndexes) {
            if (indexNames)
                WriteTableIndexes(table, false, out);
            else if (indexProperties)
                WriteTableIndexes(table, true, out);
        }
    }
}
