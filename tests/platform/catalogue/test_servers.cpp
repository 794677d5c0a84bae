// Server folders, the server listing and connect.

#include "CatalogueTestSupport.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace catalogue;
using catalogue_testing::CatalogueTest;
using catalogue_testing::raises;

namespace {

QByteArray serverSnapshot(const char* name, const char* extra = "") {
    return QByteArray(R"({"format": "catalogix-catalogue-snapshot", "version": 1, )") + extra +
           R"("server": {"name": ")" + name + R"(", "versionMajor": 7, "versionMinor": 5,
             "databases": [{"id": 1, "name": "master", "owner": "sa"}]}})";
}

QStringList listing(const Application& app) {
    QStringList names;
    for (const QString& name : app.listAvailableServers())
        names.append(name);
    return names;
}

// The program's Servers/ folder loads before the user's, each in file-name order; a broken file
// is skipped and reported, and does not stop the others.
TEST_F(CatalogueTest, ServerFoldersLoadInOrderAndReportBrokenFiles) {
    QDir(sandbox.programFolder()).mkpath(QStringLiteral("Servers"));
    const QString servers = sandbox.programFolder() + QStringLiteral("/Servers/");
    userFolder.writeFile(QStringLiteral("a.json"), serverSnapshot("USERS"));
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(servers + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("b.json", serverSnapshot("SECOND"));
    write("B.json", serverSnapshot("FIRST", R"("visibleServers": ["FIRST", "ghost", "first"], )"));
    write("c.json", "{ broken");
    write("notes.txt", serverSnapshot("IGNORED"));

    auto app = createApplication();
    EXPECT_EQ(listing(*app), (QStringList{"FIRST", "ghost", "first", "SECOND", "USERS"}));
    ASSERT_EQ(app->loadErrors().size(), 1u);
    EXPECT_EQ(app->loadErrors()[0].number(), err::kBadSnapshot);
    EXPECT_EQ(app->loadErrors()[0].description(),
              QStringLiteral("Catalogue snapshot '%1c.json': $: malformed JSON at line 1, column "
                             "4: unterminated object")
                  .arg(servers));

    auto server = app->createServer();
    server->setIntegratedSecurity(true);
    server->connect(QStringLiteral("users"));
    EXPECT_EQ(server->name(), QStringLiteral("USERS"));
    EXPECT_EQ(server->versionMajor(), 7);
    EXPECT_EQ(server->versionMinor(), 5);
    // Version 7: no second database interface.
    EXPECT_EQ(server->databases().item(1).database2(), nullptr);
}

struct ConnectCase {
    const char* label;
    const char* server;
    bool integrated;
    const char* login;
    const char* password;
    int number; // 0: connects
    const char* description;
};

class Connect : public CatalogueTest, public ::testing::WithParamInterface<ConnectCase> {};

// Connect follows the snapshot: server names and logins ignore ASCII case, passwords do not;
// a listed name that no snapshot describes cannot be found.
TEST_P(Connect, AnswersAsTheSnapshotSays) {
    const ConnectCase& c = GetParam();
    auto app = createApplication();
    app->loadSnapshotData(catalogue_testing::fixture(QStringLiteral("edge-cases.json")),
                          QStringLiteral("edge-cases.json"));
    auto server = app->createServer();
    server->setIntegratedSecurity(c.integrated);
    const auto connect = [&] {
        server->connect(QString::fromUtf8(c.server), QString::fromUtf8(c.login),
                        QString::fromUtf8(c.password));
    };
    if (c.number == 0) {
        EXPECT_NO_THROW(connect());
        EXPECT_TRUE(server->isConnected());
        return;
    }
    EXPECT_TRUE(raises(connect, c.number, QString::fromUtf8(c.description)));
    EXPECT_FALSE(server->isConnected());
    EXPECT_TRUE(raises([&] { server->databases(); }, platform::err::kInvalidProcedureCall,
                       QStringLiteral("The server object is not connected.")));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, Connect,
    ::testing::Values(
        ConnectCase{"LoginIgnoringCase", "atlas", false, "SA", "Tr0ub4dor&3", 0, ""},
        ConnectCase{"LoginWithoutPassword", "ATLAS", false, "clerk", "", 0, ""},
        ConnectCase{"WrongPassword", "ATLAS", false, "sa", "tr0ub4dor&3", err::kLoginFailed,
                    "Login failed for user 'sa'."},
        ConnectCase{"UnknownLogin", "ATLAS", false, "nobody", "", err::kLoginFailed,
                    "Login failed for user 'nobody'."},
        ConnectCase{"IntegratedRefused", "ATLAS", true, "", "", err::kNotTrusted,
                    "Login failed for user '(null)'. Reason: Not associated with a trusted "
                    "connection."},
        ConnectCase{"ListedButNotDescribed", "BEACON", true, "", "", err::kServerNotFound,
                    "Server 'BEACON' does not exist or access denied."},
        ConnectCase{"MissingSnapshotPath", "./nowhere/x.json", true, "", "", err::kServerNotFound,
                    "Server './nowhere/x.json' does not exist or access denied."}),
    [](const ::testing::TestParamInfo<ConnectCase>& row) { return std::string(row.param.label); });

// A server name that is the path of a snapshot file connects to that file, loaded on demand
// and not added to the listing; a broken file fails the connect with its load error.
TEST_F(CatalogueTest, ConnectByPathLoadsTheFile) {
    auto app = createApplication();
    const QString good =
        userFolder.writeFile(QStringLiteral("offline/atlas.json"),
                             catalogue_testing::fixture(QStringLiteral("edge-cases.json")));
    auto server = app->createServer();
    server->setIntegratedSecurity(false);
    server->connect(good, QStringLiteral("sa"), QStringLiteral("Tr0ub4dor&3"));
    EXPECT_EQ(server->databases().count(), 2);
    EXPECT_EQ(app->listAvailableServers().count(), 0);

    const QString bad = userFolder.writeFile(QStringLiteral("offline/bad.json"), "{}");
    EXPECT_TRUE(raises(
        [&] { server->connect(bad, {}, {}); }, err::kBadSnapshot,
        QStringLiteral("Catalogue snapshot '%1': $.format: not a catalogue snapshot").arg(bad)));
    EXPECT_FALSE(server->isConnected());
}

// Only regular files are read, after links are followed, and looking never waits: a link to a
// FIFO (which would block an open until a writer comes) is a load error; a plain FIFO, a folder,
// a link to one and a dangling link are no snapshot files at all.
TEST_F(CatalogueTest, OnlyRegularFilesAreReadAndNothingWaits) {
    const QString folder = userFolder.path() + QLatin1Char('/');
    const auto at = [&](const char* name) {
        return QFile::encodeName(folder + QLatin1String(name));
    };
    userFolder.writeFile(QStringLiteral("real.json"), serverSnapshot("REAL"));
    ASSERT_EQ(::mkfifo(at("fifo.json").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("dir.json")));
    ASSERT_EQ(::symlink(at("fifo").constData(), at("a-fifo-link.json").constData()), 0);
    ASSERT_EQ(::symlink(at("dir.json").constData(), at("b-dir-link.json").constData()), 0);
    ASSERT_EQ(::symlink(at("none").constData(), at("c-dangling.json").constData()), 0);
    ASSERT_EQ(::symlink(at("real.json").constData(), at("d-real-link.json").constData()), 0);

    auto app = createApplication();
    // The link to real.json is that file again, loaded once.
    EXPECT_EQ(listing(*app), QStringList{"REAL"});
    QStringList problems;
    for (const platform::RuntimeError& error : app->loadErrors())
        problems << error.description();
    EXPECT_EQ(problems,
              (QStringList{QStringLiteral("Catalogue snapshot '%1a-fifo-link.json': $: cannot be "
                                          "read (not a regular file)")
                               .arg(folder)}));
    EXPECT_TRUE(raises([&] { app->loadSnapshotFile(folder + QStringLiteral("fifo.json")); },
                       err::kBadSnapshot,
                       QStringLiteral("Catalogue snapshot '%1fifo.json': $: cannot be read (not a "
                                      "regular file)")
                           .arg(folder)));
}

// The load errors that may explain a missing server: those of its file, by the file's name or
// the server and listed names the file holds, else all of them.
TEST_F(CatalogueTest, LoadErrorsAreTiedToTheirServers) {
    userFolder.writeFile(QStringLiteral("Quay.json"), "[");
    userFolder.writeFile(QStringLiteral("b.json"),
                         serverSnapshot("BERTH", R"("visibleServers": ["DOCK"], "x": 1, )"));
    auto app = createApplication();
    ASSERT_EQ(app->loadErrors().size(), 2u);
    const auto files = [&](const QString& server) {
        QStringList names;
        for (const platform::RuntimeError& error : app->loadErrorsFor(server))
            names << error.description().section(QLatin1Char('\''), 1, 1).section(u'/', -1);
        return names;
    };
    EXPECT_EQ(files(QStringLiteral("quay")), QStringList{"Quay.json"});
    EXPECT_EQ(files(QStringLiteral("Berth")), QStringList{"b.json"});
    EXPECT_EQ(files(QStringLiteral("DOCK")), QStringList{"b.json"});
    EXPECT_EQ(files(QStringLiteral("ELSEWHERE")), (QStringList{"Quay.json", "b.json"}));
}

// A server object keeps its snapshot alive after the application object is gone.
TEST_F(CatalogueTest, ServerOutlivesTheApplication) {
    auto app = createApplication();
    app->loadSnapshotData(serverSnapshot("SOLO"), QStringLiteral("solo.json"));
    auto server = app->createServer();
    server->setIntegratedSecurity(true);
    server->connect(QStringLiteral("SOLO"));
    app.reset();
    EXPECT_EQ(server->databases().item(QStringLiteral("master"), QStringLiteral("sa")).id(), 1);
}

} // namespace
