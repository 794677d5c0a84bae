#include "platform/catalogue/Catalogue.h"
#include "support/TestSupport.h"
#include "tools/snapshot-generator/SnapshotGenerator.h"

#include <gtest/gtest.h>

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Generated snapshots load with the catalogue library, and what they describe hangs together:
// every foreign key names a table the catalogue finds, every table has its primary key, and
// the rules, datatypes and roles are bound to the columns and users that use them.
TEST(SnapshotGenerator, LoadsWithTheCatalogueLibrary) {
    testing_support::ProgramSandbox sandbox;
    testing_support::TempFolder userServers;
    catalogue::setUserServersFolderOverride(userServers.path());
    for (const int tables : {1, 3, 25}) {
        SCOPED_TRACE(tables);
        const auto app = catalogue::CreateApplication();
        app->loadSnapshotData(QByteArray::fromStdString(snapshot_gen::Snapshot({tables})),
                              QStringLiteral("synthetic.json"));
        const auto server = app->createServer();
        server->setIntegratedSecurity(false);
        server->connect(QLatin1String(snapshot_gen::kServerName),
                        QLatin1String(snapshot_gen::kLogin),
                        QLatin1String(snapshot_gen::kPassword));
        const catalogue::Database& db =
            server->databases().item(QLatin1String(snapshot_gen::kDatabaseName),
                                     QLatin1String(snapshot_gen::kDatabaseOwner));

        const catalogue::Table& last =
            db.tables().item(text(snapshot_gen::TableName(tables, tables)), QStringLiteral("dbo"));
        EXPECT_EQ(last.name(), db.tables().item(tables).name());
        for (const catalogue::Table& table : db.tables()) {
            EXPECT_NE(table.primaryKey(), nullptr) << table.name().toStdString();
            for (const catalogue::Key& key : table.keys()) {
                if (key.type() != 3)
                    continue;
                // "[dbo].[TableNNNN]"
                const QString referenced = key.referencedTable();
                EXPECT_NO_THROW(db.tables().item(referenced.mid(7, referenced.size() - 8),
                                                 QStringLiteral("dbo")))
                    << referenced.toStdString();
            }
        }
        EXPECT_FALSE(db.rules().item(1).boundColumns().isEmpty());
        EXPECT_FALSE(db.userDefinedDatatypes().item(1).boundColumns().isEmpty());
        EXPECT_FALSE(db.users().item(1).roles().isEmpty());
        ASSERT_NE(db.database2(), nullptr);
        EXPECT_FALSE(db.database2()->functions().item(1).permissions(0).isEmpty());
    }
    catalogue::setUserServersFolderOverride(QString());
}

// The same size gives the same bytes.
TEST(SnapshotGenerator, IsDeterministic) {
    EXPECT_EQ(snapshot_gen::Snapshot({12}), snapshot_gen::Snapshot({12}));
    EXPECT_NE(snapshot_gen::Snapshot({12}), snapshot_gen::Snapshot({13}));
}

} // namespace
