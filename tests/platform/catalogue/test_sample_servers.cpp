/*
 * Checks that, with the user servers folder pointed nowhere and built-in samples switched on, the
 * application lists exactly HARBOR and LANTERN7 with no load errors. It then connects to each with
 * its documented login and checks what each version exposes, and finally clears both settings.
 */
#include "platform/catalogue/Catalogue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The sample servers shipped with the program load, accept their documented logins, and
// are there even when the program's Servers/ folder is empty.
TEST(SampleServers, LoadAndAcceptTheirLogins) {
    testing_support::ProgramSandbox sandbox; // no Servers/ folder: the built-in samples
    // This folder is never created, so only the built-in samples can appear in the listing.
    catalogue::setUserServersFolderOverride(sandbox.programFolder() + QStringLiteral("/none/"));
    catalogue::setBuiltInServersEnabled(true);
    const auto application = catalogue::CreateApplication();
    EXPECT_TRUE(application->loadErrors().empty());
    QStringList listed;
    for (const QString& name : application->listAvailableServers())
        listed << name;
    EXPECT_EQ(listed, (QStringList{QStringLiteral("HARBOR"), QStringLiteral("LANTERN7")}));

    const auto harbor = application->createServer();
    harbor->setIntegratedSecurity(true);
    harbor->connect(QStringLiteral("HARBOR"));
    EXPECT_EQ(harbor->versionMajor(), 8);
    const catalogue::Database& chandlery =
        harbor->databases().item(QStringLiteral("Chandlery"), QStringLiteral("sa"));
    // Version 8 exposes the second database interface, so tables and functions can be counted
    // through it.
    ASSERT_NE(chandlery.database2(), nullptr);
    EXPECT_GE(chandlery.tables().count(), 20);
    EXPECT_GT(chandlery.database2()->functions().count(), 0);

    const auto lantern = application->createServer();
    lantern->setIntegratedSecurity(false);
    lantern->connect(QStringLiteral("LANTERN7"), QStringLiteral("sa"),
                     QStringLiteral("Wick&Mantle99"));
    EXPECT_EQ(lantern->versionMajor(), 7);
    // Version 7 gives no second database interface, so database2 is null.
    EXPECT_EQ(
        lantern->databases().item(QStringLiteral("Boatyard"), QStringLiteral("sa")).database2(),
        nullptr);
    // Clears both process-wide settings so later tests do not see the samples.
    catalogue::setUserServersFolderOverride(QString());
    catalogue::setBuiltInServersEnabled(false);
}

} // namespace
