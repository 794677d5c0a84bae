/*
 * Writes the users section: header lines first, then for each user ticked in the tree a header
 * record ID|Name followed, by ticks read afresh per user, by properties, owned objects, database
 * permissions, object permissions and role memberships. Users are found in the collection by the
 * name that NameOfKey takes from the tree key, where the other sections call FetchByObjectKey. The
 * per-user writers lay down one record per list entry, with positions counted from 1.
 */
#include "gather/GatherUsers.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectPermissions.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TickedObjects.h"
#include "platform/catalogue/Catalogue.h"

namespace {

using catalogue::User;

// Shared by both permission writers: the file is resolved once into a Target and every Line is
// built on it, with the user's id first and AppendEntryValues adding the permission's fields. An
// empty list gives no lines.
void WritePermissionList(const User& user, const catalogue::ObjectList<catalogue::Permission>& list,
                         const char* file, const ReportDataWriter& out) {
    const int count = list.count();
    const ReportDataWriter::Target target(out, QLatin1String(file));
    for (int position = 1; position <= count; ++position) {
        const catalogue::Permission& entry = list.item(position);
        ReportDataWriter::Line r(target);
        r << user.id();
        AppendEntryValues(r, entry);
        r.done();
    }
}

void WriteUserProps(const User& user, const ReportDataWriter& out) {
    // Fields in order: ID, HasDbAccess, Login, SystemObject.
    ReportDataWriter::Line r(out, QLatin1String(report_file::kUserProps));
    r << user.id() << user.hasDbAccess() << user.login() << user.systemObject();
    r.done();
}

} // namespace

void WriteUserOwned(const User& user, const ReportDataWriter& out) {
    // Each object that ownedObjects lists for the kinds mask gives one line
    // ID|Type|Name|CreateDate.
    const catalogue::ObjectList<catalogue::OwnedObject> owned =
        user.ownedObjects(catalogue::mask::kOwnedObjectKinds, 1);
    const int count = owned.count();
    for (int position = 1; position <= count; ++position) {
        const catalogue::OwnedObject& object = owned.item(position);
        ReportDataWriter::Line r(out, QLatin1String(report_file::kUserOwned));
        r << user.id() << object.typeName() << object.name() << object.createDate();
        r.done();
    }
}

void WriteUserDBPermissions(const User& user, const ReportDataWriter& out) {
    // Statement privileges go to UserDBPermissions and object privileges to UserObjectPermissions;
    // both files have the same line layout.
    WritePermissionList(user, user.databasePermissions(catalogue::mask::kStatementPrivileges),
                        report_file::kUserDBPermissions, out);
}

void WriteUserObjectPermissions(const User& user, const ReportDataWriter& out) {
    WritePermissionList(user, user.objectPermissions(catalogue::mask::kObjectPrivileges),
                        report_file::kUserObjectPermissions, out);
}

void WriteUserRoles(const User& user, const ReportDataWriter& out) {
    // One line ID|Role per role name, in the list's order; a user in no role writes nothing.
    const catalogue::TextList roles = user.roles();
    const int count = roles.count();
    for (int position = 1; position <= count; ++position) {
        ReportDataWriter::Line r(out, QLatin1String(report_file::kUserRoles));
        r << user.id() << roles.item(position);
        r.done();
    }
}

void GatherUsers(const catalogue::Database* database, const options::TickTree& selUsers,
                 const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Users);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    if (database == nullptr ||
        !SectionWanted(selUsers, options::option_key::kUserOptions, options::option_key::kUsers))
        return;
    // Read once before the walk, not once per user.
    const catalogue::Collection<User> users = database->users();
    ForEachTickedObject(selUsers, [&](const QString& key) {
        // Looked up by name only; the header written below carries no owner, unlike the headers of
        // the other sections.
        const User& user = users.item(NameOfKey(key));
        ReportDataWriter::Line header(out, QLatin1String(report_file::kUserHeader));
        header << user.id() << user.name();
        header.done();
        if (Ticked(selUsers, options::option_key::kUserProperties))
            WriteUserProps(user, out);
        if (Ticked(selUsers, options::option_key::kUserOwned))
            WriteUserOwned(user, out);
        if (Ticked(selUsers, options::option_key::kUserDBPermissions))
            WriteUserDBPermissions(user, out);
        if (Ticked(selUsers, options::option_key::kUserObjectPermissions))
            WriteUserObjectPermissions(user, out);
        if (Ticked(selUsers, options::option_key::kUserRoleMembership))
            WriteUserRoles(user, out);
    });
}
