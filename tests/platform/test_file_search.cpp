#include "platform/FileSearch.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

// A directory search: the file name may hold "*" and "?", which match visible ordinary files
// only; brackets are ordinary characters, and the folder part is never a pattern.
TEST(FileFound, MatchesWildcardsInTheFileNameOnly) {
    testing_support::TempFolder folder;
    const QString file = folder.writeFile(QStringLiteral("Reports.xml"), "x");
    folder.writeFile(QStringLiteral(".hidden"), "x");
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    QDir(folder.path()).mkdir(QStringLiteral("only.dir"));
    const QString tools = folder.writeFile(QStringLiteral("Tools [x86]/vsw.dsn"), "x");

    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {file, true},
        {folder.path() + QStringLiteral("/missing.xml"), false},
        {folder.path() + QStringLiteral("/sub"), false},
        {folder.path() + QStringLiteral("/sub/"), false},
        {folder.path() + QStringLiteral("/.hidden"), false},
        {folder.path() + QStringLiteral("/*.xml"), true},
        {folder.path() + QStringLiteral("/Rep?rts.xml"), true},
        {folder.path() + QStringLiteral("/*.pdf"), false},
        {folder.path() + QStringLiteral("/*.dir"), false}, // only a folder matches
        {folder.path() + QStringLiteral("/.hid*"), false}, // only a hidden file matches
        {folder.path() + QStringLiteral("/nofolder/*.xml"), false},
        {folder.path() + QStringLiteral("/s*/x.xml"), false},
        {tools, true},
        {folder.path() + QStringLiteral("/Tools [x86]/*.dsn"), true},
        {folder.path() + QStringLiteral("/Tools [x86]/vsw.ds[n]"), false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(platform::fileFound(path), expected) << path.toStdString();
}

} // namespace
