// The statements the catalogue reader sends. Each reads one kind of catalogue object for the
// whole current database; names are never part of a text (the database is chosen with
// Session::useDatabase, everything else comes back as data).
//
// They are written in the part of T-SQL that the test emulation (SQLite, docs in README.md)
// parses too: no "+" on texts, no "..", no @@ variables, bracket quoting only. Two statements
// need a second form for the emulation, marked below.

#include "platform/catalogue/live/CatalogueQueries.h"

namespace catalogue::live::sql {

const QString kServer = QStringLiteral("SELECT CAST(SERVERPROPERTY('ServerName') AS nvarchar(128)),"
                                       " CAST(SERVERPROPERTY('ProductVersion') AS nvarchar(128))");

// Run in master. The option flags come from DATABASEPROPERTYEX, which SQL Server 2000 and
// every later version answer (DATABASEPROPERTY is gone from later versions).
const QString kDatabases =
    QStringLiteral("SELECT d.dbid, d.name, SUSER_SNAME(d.sid), d.cmptlevel, d.crdate,"
                   " CAST(DATABASEPROPERTYEX(d.name, 'Status') AS nvarchar(60)),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsFulltextEnabled') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsAnsiWarningsEnabled') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsAutoClose') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsAutoCreateStatistics') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsAutoShrink') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsAutoUpdateStatistics') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsAnsiNullDefault') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsAnsiNullsEnabled') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsNullConcat') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsCloseCursorsOnCommitEnabled') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsLocalCursorsDefault') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsQuotedIdentifiersEnabled') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsRecursiveTriggersEnabled') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'IsTornPageDetectionEnabled') AS int),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'Updateability') AS nvarchar(60)),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'UserAccess') AS nvarchar(60)),"
                   " CAST(DATABASEPROPERTYEX(d.name, 'Recovery') AS nvarchar(60))"
                   " FROM sysdatabases d ORDER BY d.dbid");

const QString kFiles = QStringLiteral(
    "SELECT f.fileid, f.groupid, f.name, f.filename, f.size, f.maxsize, f.growth, f.status,"
    " FILEPROPERTY(f.name, 'SpaceUsed')"
    " FROM sysfiles f ORDER BY f.fileid");

const QString kFilegroups =
    QStringLiteral("SELECT g.groupid, g.groupname, FILEGROUPPROPERTY(g.groupname, 'IsDefault'),"
                   " FILEGROUPPROPERTY(g.groupname, 'IsReadOnly')"
                   " FROM sysfilegroups g ORDER BY g.groupid");

const QString kFullTextCatalogues = QStringLiteral(
    "SELECT c.ftcatid, c.name, c.path,"
    " FULLTEXTCATALOGPROPERTY(c.name, 'LogSize'), FULLTEXTCATALOGPROPERTY(c.name, 'IndexSize'),"
    " FULLTEXTCATALOGPROPERTY(c.name, 'ItemCount'),"
    " FULLTEXTCATALOGPROPERTY(c.name, 'UniqueKeyCount'),"
    " FULLTEXTCATALOGPROPERTY(c.name, 'PopulateCompletionAge')"
    " FROM sysfulltextcatalogs c ORDER BY c.ftcatid");

// Statement permissions (id 0) and object permissions alike; column grants collapse into
// their object's entry.
const QString kPermissions =
    QStringLiteral("SELECT DISTINCT p.id, p.uid, u.name, p.action, p.protecttype"
                   " FROM sysprotects p JOIN sysusers u ON u.uid = p.uid"
                   " ORDER BY p.id, p.uid, p.action");

// Every object of the database with the properties of its kind; a property that does not
// apply to a kind answers NULL there and is not used.
const QString kObjects = QStringLiteral(
    "SELECT o.id, o.name, u.name, o.xtype, o.crdate, o.parent_obj,"
    " OBJECTPROPERTY(o.id, 'IsMSShipped'), OBJECTPROPERTY(o.id, 'ExecIsAnsiNullsOn'),"
    " OBJECTPROPERTY(o.id, 'ExecIsQuotedIdentOn'), OBJECTPROPERTY(o.id, 'ExecIsStartup'),"
    " OBJECTPROPERTY(o.id, 'IsDeterministic'), OBJECTPROPERTY(o.id, 'IsSchemaBound'),"
    " OBJECTPROPERTY(o.id, 'ExecIsTriggerDisabled'), OBJECTPROPERTY(o.id, 'ExecIsInsertTrigger'),"
    " OBJECTPROPERTY(o.id, 'ExecIsUpdateTrigger'), OBJECTPROPERTY(o.id, 'ExecIsDeleteTrigger'),"
    " OBJECTPROPERTY(o.id, 'CnstIsDisabled'), OBJECTPROPERTY(o.id, 'TableFulltextCatalogId'),"
    " OBJECTPROPERTY(o.id, 'TableHasActiveFulltextIndex'),"
    " OBJECTPROPERTY(o.id, 'TableFulltextKeyColumn'), OBJECTPROPERTY(o.id, 'TableHasClustIndex'),"
    " OBJECTPROPERTY(o.id, 'TableHasIndex')"
    " FROM sysobjects o JOIN sysusers u ON u.uid = o.uid ORDER BY o.id");

// Columns of tables and views, and the parameters and result columns of functions.
const QString kColumns = QStringLiteral(
    "SELECT c.id, c.colid, c.name, t.name, c.length, c.prec, c.scale, c.cdefault, c.domain,"
    " b.name,"
    " COLUMNPROPERTY(c.id, c.name, 'AllowsNull'), COLUMNPROPERTY(c.id, c.name, 'IsIdentity'),"
    " COLUMNPROPERTY(c.id, c.name, 'IsIdNotForRepl'),"
    " COLUMNPROPERTY(c.id, c.name, 'IsRowGuidCol'),"
    " COLUMNPROPERTY(c.id, c.name, 'IsFulltextIndexed'),"
    " COLUMNPROPERTY(c.id, c.name, 'IsComputed'), COLUMNPROPERTY(c.id, c.name, 'UsesAnsiTrim')"
    " FROM syscolumns c JOIN sysobjects o ON o.id = c.id"
    " JOIN systypes t ON t.xusertype = c.xusertype"
    " LEFT JOIN systypes b ON b.xusertype = c.xtype"
    " WHERE o.xtype IN ('U', 'S', 'V', 'FN', 'IF', 'TF') ORDER BY c.id, c.colid");

// Second form: SQLite joins texts with "||" where T-SQL uses "+". IDENT_SEED and IDENT_INCR
// take the table's name, built here by the server from the catalogue's own values.
const QString kIdentity = QStringLiteral(
    "SELECT o.id, c.colid,"
    " IDENT_SEED(QUOTENAME(u.name) + '.' + QUOTENAME(o.name)),"
    " IDENT_INCR(QUOTENAME(u.name) + '.' + QUOTENAME(o.name))"
    " FROM syscolumns c JOIN sysobjects o ON o.id = c.id JOIN sysusers u ON u.uid = o.uid"
    " WHERE o.xtype IN ('U', 'S') AND COLUMNPROPERTY(c.id, c.name, 'IsIdentity') = 1"
    " ORDER BY o.id, c.colid");
const QString kIdentityEmulation =
    QString(kIdentity).replace(QStringLiteral(" + "), QStringLiteral(" || "));

// Indexes, and the heap or clustered row (indid 0 or 1) and text row (255) of every table.
const QString kIndexes = QStringLiteral(
    "SELECT i.id, i.indid, i.name, i.status, i.OrigFillFactor, i.groupid, i.[rows], i.dpages,"
    " i.used, INDEXPROPERTY(i.id, i.name, 'IsStatistics'),"
    " INDEXPROPERTY(i.id, i.name, 'IsHypothetical'), INDEXPROPERTY(i.id, i.name, 'IsFulltextKey')"
    " FROM sysindexes i JOIN sysobjects o ON o.id = i.id"
    " WHERE o.xtype IN ('U', 'S') ORDER BY i.id, i.indid");

const QString kIndexColumns =
    QStringLiteral("SELECT k.id, k.indid, c.name"
                   " FROM sysindexkeys k JOIN syscolumns c ON c.id = k.id AND c.colid = k.colid"
                   " ORDER BY k.id, k.indid, k.keyno");

const QString kForeignKeys = QStringLiteral(
    "SELECT f.constid, f.rkeyid, fc.name, rc.name"
    " FROM sysforeignkeys f JOIN syscolumns fc ON fc.id = f.fkeyid AND fc.colid = f.fkey"
    " JOIN syscolumns rc ON rc.id = f.rkeyid AND rc.colid = f.rkey"
    " ORDER BY f.constid, f.keyno");

// Definition texts in pieces of up to 4000 characters; computed columns have their table's
// id and their column id as number.
const QString kTexts =
    QStringLiteral("SELECT c.id, c.number, c.text, c.encrypted FROM syscomments c"
                   " ORDER BY c.id, c.number, c.colid");

const QString kDependencies =
    QStringLiteral("SELECT DISTINCT d.id, d.depid FROM sysdepends d ORDER BY d.id, d.depid");

const QString kUsers = QStringLiteral(
    "SELECT u.uid, u.name, SUSER_SNAME(u.sid), u.hasdbaccess, u.issqlrole, u.isapprole"
    " FROM sysusers u ORDER BY u.uid");

const QString kMembers = QStringLiteral(
    "SELECT m.groupuid, u.name FROM sysmembers m JOIN sysusers u ON u.uid = m.memberuid"
    " ORDER BY m.groupuid, m.memberuid");

// Second form: the emulation answers the procedure's result from a table of the same name.
const QString kFixedRolePermissions = QStringLiteral("EXEC sp_dbfixedrolepermission");
const QString kFixedRolePermissionsEmulation =
    QStringLiteral("SELECT DbFixedRole, Description FROM sp_dbfixedrolepermission");

const QString kDatatypes = QStringLiteral(
    "SELECT t.xusertype, t.name, u.name, t.length, t.prec, t.scale, t.allownulls, t.variable,"
    " b.name, t.tdefault, t.domain"
    " FROM systypes t JOIN sysusers u ON u.uid = t.uid JOIN systypes b ON b.xusertype = t.xtype"
    " WHERE t.xusertype > 256 ORDER BY t.xusertype");

} // namespace catalogue::live::sql
