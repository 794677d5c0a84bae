#pragma once

#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFileNames.h"
#include "platform/catalogue/Catalogue.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Who holds which privilege on a table, view, procedure or function, and what the object
// depends on and is depended on by. Catalogue errors pass to the caller; lines written stay.

// The name written for a dependency row's object type code; "Unknown" for codes without one.
QLatin1StringView DependencyObjectType(std::int32_t typeCode);

// Every entry of the object's permission list for the mask: ID|PrivelegeTypeName|Grantee|Granted.
template <class Object>
void WriteObjectPermissions(const Object& object, std::int32_t privilegeMask, const char* file,
                            const ReportDataWriter& out) {
    const auto permissions = object.permissions(privilegeMask);
    const int count = permissions.count();
    const ReportDataWriter::Target target(out, QLatin1String(file));
    // The object's id is read where the first record needs it, then made into text once.
    std::optional<record_text::Decimal> id;
    for (int position = 1; position <= count; ++position) {
        const catalogue::Permission& entry = permissions.item(position);
        ReportDataWriter::Line r(target);
        if (!id)
            id = object.id();
        r << *id;
        catalogue::PermissionValues v;
        if (entry.values(v))
            r.all(*v.privilegeName, *v.grantee, v.granted);
        else
            r << entry.privilegeName() << entry.grantee() << entry.granted();
        r.done();
    }
}

// The objects that depend on this one ("Child"), then those it depends on ("Parent"):
// ID|Relationship|ObjectType|Name|Owner.
template <class Object>
void WriteObjectDependancies(const Object& object, const char* file, const ReportDataWriter& out) {
    const std::pair<std::int32_t, QLatin1StringView> queries[] = {
        {catalogue::mask::kDependents, QLatin1StringView("Child")},
        {0, QLatin1StringView("Parent")},
    };
    const ReportDataWriter::Target target(out, QLatin1String(file));
    // The object's id is read where the first record needs it, then made into text once.
    std::optional<record_text::Decimal> id;
    const auto write = [&](QLatin1StringView relationship, std::int32_t type, const QString& name,
                           const QString& owner) {
        ReportDataWriter::Line r(target);
        if (!id)
            id = object.id();
        r << *id << relationship << DependencyObjectType(type);
        r.all(name, owner);
        r.done();
    };
    static thread_local std::vector<catalogue::DependencyRow> held;
    for (const auto& [flags, relationship] : queries) {
        // Where no read can fail, the rows at once, their texts by reference.
        if (object.dependencyRows(flags, held)) {
            for (const catalogue::DependencyRow& row : held)
                write(relationship, row.type, *row.name, *row.owner);
            continue;
        }
        const catalogue::QueryResult rows = object.dependencies(flags);
        const int count = rows.rows();
        for (int row = 1; row <= count; ++row) {
            const std::int32_t type = rows.number(row, 1);
            const QString name = rows.text(row, 2);
            const QString owner = rows.text(row, 3);
            write(relationship, type, name, owner);
        }
    }
}

// An entry's object type, name, owner, privilege and "True"/"False" for granted, after the
// values already in `r`: read at once where no read can fail, else one by one in that order.
inline void AppendEntryValues(Record& r, const catalogue::Permission& entry) {
    catalogue::PermissionValues v;
    if (!entry.values(v)) {
        r << entry.objectTypeName() << entry.objectName() << entry.objectOwner()
          << entry.privilegeName() << entry.granted();
        return;
    }
    if (v.objectTypeName != nullptr)
        r << *v.objectTypeName;
    else
        r << v.objectKind;
    r.all(*v.objectName, *v.objectOwner, *v.privilegeName, v.granted);
}

// The privilege masks the writers pass on unchanged: tables, views and functions ask with the
// statement privileges' mask (130944), as the report has always done; procedures with Execute.
inline constexpr std::int32_t kObjectPermissionMask = catalogue::mask::kStatementPrivileges;
inline constexpr std::int32_t kExecutePermissionMask = catalogue::mask::kExecute;

inline void WriteTablePermissions(const catalogue::Table& table, const ReportDataWriter& out) {
    WriteObjectPermissions(table, kObjectPermissionMask, report_file::kTablePermissions, out);
}
inline void WriteViewPermissions(const catalogue::View& view, const ReportDataWriter& out) {
    WriteObjectPermissions(view, kObjectPermissionMask, report_file::kViewPermissions, out);
}
inline void WriteSPPermissions(const catalogue::StoredProcedure& procedure,
                               const ReportDataWriter& out) {
    WriteObjectPermissions(procedure, kExecutePermissionMask, report_file::kSPPermissions, out);
}
inline void WriteUDFPermissions(const catalogue::Function& function, const ReportDataWriter& out) {
    WriteObjectPermissions(function, kObjectPermissionMask, report_file::kUDFPermissions, out);
}
inline void WriteTableDependancies(const catalogue::Table& table, const ReportDataWriter& out) {
    WriteObjectDependancies(table, report_file::kTableDependancies, out);
}
inline void WriteViewDependancies(const catalogue::View& view, const ReportDataWriter& out) {
    WriteObjectDependancies(view, report_file::kViewDependancies, out);
}
inline void WriteSPDependancies(const catalogue::StoredProcedure& procedure,
                                const ReportDataWriter& out) {
    WriteObjectDependancies(procedure, report_file::kSPDependancies, out);
}
inline void WriteUDFDependancies(const catalogue::Function& function, const ReportDataWriter& out) {
    WriteObjectDependancies(function, report_file::kUDFDependancies, out);
}
