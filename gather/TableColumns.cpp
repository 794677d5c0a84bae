#include "gather/TableColumns.h"
#include "gather/ReportFileNames.h"

#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "platform/RuntimeError.h"
#include "platform/catalogue/Catalogue.h"

#include <iterator>

namespace {

// The flags of TableIndexProperties, in field order, each "True" when the index type has any
// of its bits.
constexpr std::int32_t kIndexTypeFlags[] = {
    16,   // IsClustered
    6144, // DRIIndex: backs a primary key or a unique constraint
    2048, // DRIPrimaryKey
    4096, // DRIUniqueKey
    1,    // IgnoreDupKey
    256,  // PadIndex
    2,    // UNIQUEConstraint
};

// Writes the gathered name records in one call, without the CR LF after the last; nothing for
// no records.
void WriteBlock(ReportDataWriter::Line& block) {
    if (block.isEmpty())
        return;
    block.dropLastLineEnd();
    block.done();
}

} // namespace

void AppendColumnRecord(Record& r, const record_text::Decimal& ownerId,
                        const catalogue::Column& column) {
    if (const catalogue::ColumnValues* v = column.values()) {
        r.all(ownerId, v->id, v->name, v->datatype, v->length);
        return;
    }
    r << ownerId << column.id() << column.name() << column.datatype() << column.length();
}

void AppendColumnPropertiesRecord(Record& r, const record_text::Decimal& ownerId,
                                  const catalogue::Column& column, bool primaryKeyMayFail) {
    // A column with no failing read: every value at once, in the same order and form.
    if (const catalogue::ColumnValues* v = column.values()) {
        r.all(ownerId, v->id, v->allowNulls, v->ansiPaddingStatus, v->computedText, v->defaultName,
              v->defaultOwner, v->fullTextIndex, v->identity, v->identityIncrement, v->identitySeed,
              v->inPrimaryKey, v->isComputed, v->isRowGuidCol, v->notForRepl, v->numericPrecision,
              v->numericScale, v->physicalDatatype, v->rule, v->ruleOwner);
        return;
    }
    r << ownerId << column.id() << column.allowNulls() << column.ansiPaddingStatus()
      << column.computedText() << column.defaultName() << column.defaultOwner()
      << column.fullTextIndex() << column.identity() << column.identityIncrement()
      << column.identitySeed();
    bool inPrimaryKey = false;
    if (primaryKeyMayFail) {
        try {
            inPrimaryKey = column.inPrimaryKey();
        } catch (const platform::RuntimeError&) {
            inPrimaryKey = false;
        }
    } else {
        inPrimaryKey = column.inPrimaryKey();
    }
    r << inPrimaryKey << column.isComputed() << column.isRowGuidCol() << column.notForRepl()
      << column.numericPrecision() << column.numericScale() << column.physicalDatatype()
      << column.rule() << column.ruleOwner();
}

void WriteTableColumns(const catalogue::Table& table, bool withProperties,
                       const ReportDataWriter& out) {
    const record_text::Decimal id = table.id();
    ReportDataWriter::Line block(out, QLatin1String(report_file::kTableColumns));
    const ReportDataWriter::Target properties(out,
                                              QLatin1String(report_file::kTableColumnProperties));
    for (const catalogue::Column& column : table.columns()) {
        AppendColumnRecord(block, id, column);
        block.endLine();
        if (withProperties) {
            ReportDataWriter::Line p(properties);
            AppendColumnPropertiesRecord(p, id, column, false);
            p.done();
        }
    }
    WriteBlock(block);
}

void WriteTableIndexes(const catalogue::Table& table, bool withProperties,
                       const ReportDataWriter& out) {
    const record_text::Decimal id = table.id();
    ReportDataWriter::Line block(out, QLatin1String(report_file::kTableIndexes));
    const ReportDataWriter::Target properties(out,
                                              QLatin1String(report_file::kTableIndexProperties));
    for (const catalogue::Index& index : table.indexes()) {
        // Each value read once, in the order the records name them, so that a failing read
        // comes where it always came; then written with one check of the room.
        const std::int32_t indexId = index.id();
        block.all(id, indexId, index.name());
        // The column names joined by ";" as one value; a column that cannot be read stops the
        // table's whole block, as it always did.
        const catalogue::ObjectList<catalogue::Column> columns = index.columns();
        const int count = columns.count();
        block.joinedAt(
            count, [&](int i) -> const QString& { return columns.item(i + 1).name(); },
            QLatin1StringView(";"));
        block.endLine();

        if (withProperties) {
            ReportDataWriter::Line p(properties);
            const QString& filegroup = index.filegroup();
            const std::int32_t fillFactor = index.fillFactor();
            const bool fullTextKey = index.isFullTextKey();
            const std::int32_t spaceUsed = index.spaceUsedKb();
            const std::int32_t type = index.type();
            const auto flag = [type](std::size_t at) { return (type & kIndexTypeFlags[at]) != 0; };
            static_assert(std::size(kIndexTypeFlags) == 7, "one flag(n) below for each flag");
            p.all(id, indexId, filegroup, fillFactor, fullTextKey, spaceUsed, flag(0), flag(1),
                  flag(2), flag(3), flag(4), flag(5), flag(6));
            p.done();
        }
    }
    WriteBlock(block);
}
