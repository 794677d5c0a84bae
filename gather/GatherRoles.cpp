/*
 * Writes the roles section: for each ticked role a RoleHeader record, then its ticked parts.
 * Permission lists give one record per entry through a ReportDataWriter::Target opened once per
 * list, while member and fixed-permission query rows are joined into one multi-line record.
 * Nothing here catches an error, so a catalogue failure ends the section and passes to the caller.
 */
#include "gather/GatherRoles.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectPermissions.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TickedObjects.h"
#include "platform/catalogue/Catalogue.h"

#include <QStringList>

namespace {

using catalogue::Role;

void WritePermissionList(const Role& role, const catalogue::ObjectList<catalogue::Permission>& list,
                         const char* file, const ReportDataWriter& out) {
    const int count = list.count();
    // The Target is made once before the loop and every Line is built from it, so all entries of
    // the list go to the same file.
    const ReportDataWriter::Target target(out, QLatin1String(file));
    for (int position = 1; position <= count; ++position) {
        const catalogue::Permission& entry = list.item(position);
        ReportDataWriter::Line r(target);
        r << role.name();
        // The role name comes first, then the entry's own values as AppendEntryValues adds them.
        AppendEntryValues(r, entry);
        r.done();
    }
}

// "role|column 1" for every row, joined with CR LF and written in one call; nothing for no rows.
void WriteRoleRows(const Role& role, const catalogue::QueryResult& rows, const char* file,
                   const ReportDataWriter& out) {
    const int count = rows.rows();
    // Zero rows return before any Line exists, so no empty record is written.
    if (count < 1)
        return;
    const QString name = role.name();
    ReportDataWriter::Line lines(out, QLatin1String(file));
    for (int row = 1; row <= count; ++row) {
        // The line break goes between rows only. Example: rows A and B give "role|A", a break,
        // then "role|B", with no break after the last row.
        if (row > 1)
            lines.endLine();
        lines << name << rows.text(row, 1);
    }
    lines.done();
}

void WriteRoleProps(const Role& role, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kRoleProps));
    r << role.name() << role.appRole() << role.isFixedRole();
    r.done();
}

} // namespace

void WriteRoleDBPermissions(const Role& role, const ReportDataWriter& out) {
    // Fixed roles write no database permission list; their rights go through
    // WriteRoleFixedPermissions.
    if (role.isFixedRole())
        return;
    WritePermissionList(role, role.databasePermissions(catalogue::mask::kStatementPrivileges),
                        report_file::kRoleDBPermissions, out);
}

void WriteRoleObjectPermissions(const Role& role, const ReportDataWriter& out) {
    // Fixed roles write no object permission list either.
    if (role.isFixedRole())
        return;
    WritePermissionList(role, role.objectPermissions(catalogue::mask::kObjectPrivileges),
                        report_file::kRoleObjectPermissions, out);
}

void WriteRoleFixedPermissions(const Role& role, const ReportDataWriter& out) {
    // Only fixed roles other than public write fixed permissions; public and every non-fixed role
    // write nothing here.
    if (!role.isFixedRole() || role.name() == QLatin1StringView("public"))
        return;
    WriteRoleRows(role, role.fixedPermissions(), report_file::kRoleFixedPermissions, out);
}

void WriteRoleMembers(const Role& role, const ReportDataWriter& out) {
    WriteRoleRows(role, role.members(), report_file::kRoleMembers, out);
}

void GatherRoles(const catalogue::Database* database, const options::TickTree& selRoles,
                 const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Roles);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    if (database == nullptr ||
        !SectionWanted(selRoles, options::option_key::kRoleOptions, options::option_key::kRoles))
        return;
    const catalogue::Collection<Role> roles = database->roles();
    ForEachTickedObject(selRoles, [&](const QString& key) {
        // The role is found by the name taken from its tree key; nothing here catches a failing
        // lookup, so such a failure would pass out of the walk to the caller.
        const Role& role = roles.item(NameOfKey(key));
        // The header record is written before any ticked part, so every role the walk reaches gets
        // a header line even if a later part fails.
        ReportDataWriter::Line header(out, QLatin1String(report_file::kRoleHeader));
        header << role.name();
        header.done();
        if (Ticked(selRoles, options::option_key::kRoleProperties))
            WriteRoleProps(role, out);
        if (Ticked(selRoles, options::option_key::kRoleDBPermissions))
            WriteRoleDBPermissions(role, out);
        if (Ticked(selRoles, options::option_key::kRoleFixedPermissions))
            WriteRoleFixedPermissions(role, out);
        if (Ticked(selRoles, options::option_key::kRoleObjectPermissions))
            WriteRoleObjectPermissions(role, out);
        if (Ticked(selRoles, options::option_key::kRoleRoleMembership))
            WriteRoleMembers(role, out);
    });
}
