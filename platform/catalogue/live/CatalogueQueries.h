/*
 * The statement texts the catalogue reader sends, one constant per catalogue query. Each constant
 * ending in Emulation is the second form of the constant before it, and it is chosen in place of
 * that constant when the session's dialect is the emulation.
 */
#pragma once

// The statement texts of the catalogue reader (CatalogueQueries.cpp says how they are written).

#include <QString>

namespace catalogue::live::sql {

extern const QString kServer;
extern const QString kDatabases;
extern const QString kFiles;
extern const QString kFilegroups;
extern const QString kFullTextCatalogues;
extern const QString kPermissions;
extern const QString kObjects;
extern const QString kColumns;
extern const QString kIdentity;
extern const QString kIdentityEmulation;
extern const QString kIndexes;
extern const QString kIndexColumns;
extern const QString kForeignKeys;
extern const QString kTexts;
extern const QString kDependencies;
extern const QString kUsers;
extern const QString kMembers;
extern const QString kFixedRolePermissions;
extern const QString kFixedRolePermissionsEmulation;
extern const QString kDatatypes;

} // namespace catalogue::live::sql
