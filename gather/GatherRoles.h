#pragma once

class ReportDataWriter;

namespace catalogue {
class Database;
class Role;
} // namespace catalogue
namespace options {
class TickTree;
}

// The database roles ticked in selRoles: RoleHeader, RoleProps, RoleMembers,
// RoleDBPermissions, RoleObjectPermissions and RoleFixedPermissions, every record keyed by the
// role's name. The six files are recreated with their header lines first; without an open
// database nothing more is written. Per role the records come in the order header, properties,
// database permissions, fixed permissions, object permissions, members. Catalogue errors (a
// role dropped since the tree was built) end the section and pass to the caller; what was
// written stays.
void GatherRoles(const catalogue::Database* database, const options::TickTree& selRoles,
                 const ReportDataWriter& out);

// Role|ObjectType|Name|Owner|Privelege|Granted for each database-wide (statement) permission;
// nothing for a fixed role, whose permissions are its built-in ones.
void WriteRoleDBPermissions(const catalogue::Role& role, const ReportDataWriter& out);
// The same for each object permission; nothing for a fixed role.
void WriteRoleObjectPermissions(const catalogue::Role& role, const ReportDataWriter& out);
// Role|Permission for each built-in permission of a fixed role other than "public", all lines
// in one write: a failure while reading them leaves none of them in the file.
void WriteRoleFixedPermissions(const catalogue::Role& role, const ReportDataWriter& out);
// Role|User for each member, all lines in one write, as above.
void WriteRoleMembers(const catalogue::Role& role, const ReportDataWriter& out);
