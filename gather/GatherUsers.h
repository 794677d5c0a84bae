#pragma once

class ReportDataWriter;

namespace catalogue {
class Database;
class User;
} // namespace catalogue
namespace options {
class TickTree;
}

// The database users ticked in selUsers: UserHeader, UserProps, UserOwned,
// UserObjectPermissions, UserDBPermissions and UserRoles, every record keyed by the user's ID.
// The six files are recreated with their header lines first; without an open database nothing
// more is written. Per user the records come in the order header, properties, owned objects,
// database permissions, object permissions, roles. Catalogue errors (a user dropped since the
// tree was built) end the section and pass to the caller; what was written stays.
void GatherUsers(const catalogue::Database* database, const options::TickTree& selUsers,
                 const ReportDataWriter& out);

// The writers append one record per list entry to their file; errors pass to the caller.
// ID|ObjectType|Name|CreateDate for every object the user owns, of all kinds.
void WriteUserOwned(const catalogue::User& user, const ReportDataWriter& out);
// ID|ObjectType|Name|Owner|Privelege|Granted for each database-wide (statement) permission.
void WriteUserDBPermissions(const catalogue::User& user, const ReportDataWriter& out);
// The same layout for each object permission granted or denied to the user.
void WriteUserObjectPermissions(const catalogue::User& user, const ReportDataWriter& out);
// ID|Role for each role the user is a member of.
void WriteUserRoles(const catalogue::User& user, const ReportDataWriter& out);
