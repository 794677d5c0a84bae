// The live-server library without a server: the catalogue reader runs its real statements over
// ODBC against a SQL Server catalogue emulated in SQLite, and the model it fills is compared
// with the snapshot loader's model of the same catalogue.

#include "EmulatedServer.h"

#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/SnapshotWriter.h"
#include "platform/catalogue/live/CatalogueReader.h"
#include "platform/catalogue/live/LiveServers.h"
#include "support/TestSupport.h"
#include "tools/snapshot-generator/SnapshotGenerator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using catalogue::live::OdbcError;

// A fixture that cannot be opened is recorded as a non-fatal failure and the test goes on with
// empty bytes, so the checks that follow fail too instead of the test stopping here.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << path.toStdString();
    return file.readAll();
}

// Where two JSON values differ, as paths ("$.server.databases[0].tables[1].rows: 8 != 9").
void differences(const QJsonValue& a, const QJsonValue& b, const QString& path,
                 QStringList& found) {
    // Collection stops at 12 paths so a large mismatch stays readable, and equal values end the
    // walk at once, so identical subtrees are never descended.
    if (found.size() >= 12 || a == b)
        return;
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        // The union of both objects' keys is walked, so a key present on only one side is still
        // reported at its own path.
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            differences(x.value(key), y.value(key), path + QLatin1Char('.') + key, found);
        return;
    }
    // Arrays are walked element by element only when their lengths match; arrays of different
    // lengths fall through and are reported whole at this path, clipped by show.
    if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        for (qsizetype i = 0; i < a.toArray().size(); ++i)
            differences(a.toArray().at(i), b.toArray().at(i), path + QStringLiteral("[%1]").arg(i),
                        found);
        return;
    }
    // QJsonDocument serialises only objects and arrays, so a scalar is wrapped in a one-element
    // array and the brackets are cut off again: 8 becomes "[8]", then "8". At most 160 characters
    // are kept.
    const auto show = [](const QJsonValue& v) {
        QJsonArray wrapper{v};
        return QString::fromUtf8(QJsonDocument(wrapper).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1)
            .left(160);
    };
    found << path + QStringLiteral(": ") + show(a) + QStringLiteral(" != ") + show(b);
}

// The model of every database of a snapshot, written back out by the snapshot writer: one
// root object whose server holds all of them.
QJsonObject modelOf(const QByteArray& bytes) {
    // Each call uses a fresh application, so nothing loaded by an earlier call leaks into this
    // model.
    auto app = catalogue::CreateApplication();
    app->loadSnapshotData(bytes, QStringLiteral("snapshot"));
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    auto server = app->createServer();
    server->setIntegratedSecurity(true);
    // The snapshot loader is reached by connecting with integrated security to the server name
    // written in the snapshot itself.
    server->connect(
        root.value(QStringLiteral("server")).toObject().value(QStringLiteral("name")).toString());
    QJsonObject result;
    QJsonArray databases;
    // snapshotOf writes one database per root object. With two databases, result ends as the
    // second root, keeping its server-level keys, and databases collects the single database of
    // each root.
    for (const catalogue::Database& db : server->databases()) {
        const QJsonObject one = catalogue::snapshotOf(*server, db);
        result = one;
        databases.append(one.value(QStringLiteral("server"))
                             .toObject()
                             .value(QStringLiteral("databases"))
                             .toArray()
                             .at(0));
    }
    // The collected databases replace the one-database array, giving one root whose server holds
    // them all. With no databases, result stays empty and the server object holds only an empty
    // array.
    QJsonObject serverObject = result.value(QStringLiteral("server")).toObject();
    serverObject.insert(QStringLiteral("databases"), databases);
    result.insert(QStringLiteral("server"), serverObject);
    return result;
}

class LiveCatalogue : public ::testing::Test {
protected:
    // Built-in servers are switched off for each test's lifetime and switched back on when it
    // ends, so later tests find them enabled again.
    LiveCatalogue() { catalogue::setBuiltInServersEnabled(false); }
    ~LiveCatalogue() override { catalogue::setBuiltInServersEnabled(true); }

    // Loads the fixture, builds the emulated server from its model, reads it back through the
    // reader, and loads what the reader gave.
    struct Trip {
        // The loader's model of the input, rebuilt by modelOf.
        QJsonObject before;
        // The loader's model of what the reader returned, passed through the same modelOf, so both
        // sides are compared in one form.
        QJsonObject after;
        // Summed over every connection the session opened, including those made by useDatabase.
        int roundTrips = 0;
        std::vector<QString> sent;
    };
    Trip roundTrip(const QByteArray& snapshot) {
        Trip trip;
        trip.before = modelOf(snapshot);
        // The session is declared after folder and so is destroyed before it, which closes its
        // connections before the temporary directory and the SQLite files in it are removed.
        QTemporaryDir folder;
        // The emulation is built from the model rather than the raw fixture, because it expects a
        // root as snapshotOf writes it, with every key present.
        emulation::EmulatedServer server(trip.before, folder.path());
        auto session = server.open();
        const QString name = trip.before.value(QStringLiteral("server"))
                                 .toObject()
                                 .value(QStringLiteral("name"))
                                 .toString();
        catalogue::live::ReadOptions options;
        options.serverName = name;
        const QJsonObject read = catalogue::live::readServer(*session, options);
        // The cast relies on open() returning an EmulatedSession, which is what gives access to
        // the counters.
        const auto& emulated = static_cast<const emulation::EmulatedSession&>(*session);
        trip.roundTrips = emulated.roundTrips();
        trip.sent = emulated.allSent();
        trip.after = modelOf(QJsonDocument(read).toJson());
        return trip;
    }
    // Returns at most 12 difference paths; an empty list means the two objects are equal.
    static QStringList differ(const QJsonObject& a, const QJsonObject& b) {
        QStringList found;
        differences(a, b, QStringLiteral("$"), found);
        return found;
    }

    testing_support::ProgramSandbox sandbox;
};

// The model read from the emulated server is the snapshot loader's model of the same
// catalogue: every key of every object, the faults a login meets (values it may not see,
// encrypted and hidden texts) and names holding quotes, brackets and semicolons.
TEST_F(LiveCatalogue, ReadsTheModelTheLoaderGives) {
    const Trip trip = roundTrip(readFile(QStringLiteral(TEST_FIXTURES "live-server.json")));
    // Comparing with an empty list makes any mismatch print its paths in the failure message.
    EXPECT_EQ(differ(trip.before, trip.after), QStringList());
    const QJsonObject depot = trip.after.value(QStringLiteral("server"))
                                  .toObject()
                                  .value(QStringLiteral("databases"))
                                  .toArray()
                                  .at(0)
                                  .toObject();
    // Guards against a trivially passing comparison: two empty models would also show no
    // differences, so the first database must really hold its two tables.
    EXPECT_EQ(depot.value(QStringLiteral("tables")).toArray().size(), 2);
}

// One statement per kind of object: the round trips per database do not grow with it.
TEST_F(LiveCatalogue, RoundTripsStayConstantAsTheDatabaseGrows) {
    std::vector<int> trips;
    // Three sizes, each four times or more the previous, so a count of statements that scales with
    // tables would show up as unequal round trips.
    for (const int tables : {4, 24, 96}) {
        snapshot_gen::Options options;
        options.tables = tables;
        const Trip trip = roundTrip(QByteArray::fromStdString(snapshot_gen::Snapshot(options)));
        const auto database = [](const QJsonObject& root) {
            return root.value(QStringLiteral("server"))
                .toObject()
                .value(QStringLiteral("databases"))
                .toArray()
                .at(0)
                .toObject();
        };
        // Everything was read: the same objects of every kind, by name.
        for (const char* kind : {"tables", "views", "storedProcedures", "functions", "users",
                                 "roles", "rules", "defaults", "userDefinedDatatypes"}) {
            // Names are compared in order, so objects read in a different order also fail.
            const auto names = [&](const QJsonObject& root) {
                QStringList list;
                for (const QJsonValue& v : database(root).value(QLatin1String(kind)).toArray())
                    list << v.toObject().value(QStringLiteral("name")).toString();
                return list;
            };
            EXPECT_EQ(names(trip.after), names(trip.before)) << kind << " of " << tables;
        }
        // And each table's columns, indexes and keys.
        const auto parts = [&](const QJsonObject& root) {
            QStringList list;
            for (const QJsonValue& t : database(root).value(QStringLiteral("tables")).toArray()) {
                for (const char* part : {"columns", "indexes", "keys"}) {
                    for (const QJsonValue& v : t.toObject().value(QLatin1String(part)).toArray())
                        list << v.toObject().value(QStringLiteral("name")).toString();
                }
            }
            return list;
        };
        EXPECT_EQ(parts(trip.after), parts(trip.before)) << tables;
        trips.push_back(trip.roundTrips);
    }
    // Equal counts for 4, 24 and 96 tables mean each kind of object is fetched with one statement,
    // whatever its count.
    EXPECT_EQ(trips[0], trips[1]);
    EXPECT_EQ(trips[1], trips[2]);
    // A fixed ceiling on round trips, so extra statements added per database are caught even when
    // the count stays constant across sizes.
    EXPECT_LE(trips[0], 40);
}

// Names reach the server only as data: no statement text holds one, and the database is
// chosen with the name as a quoted identifier.
TEST_F(LiveCatalogue, NamesReachTheServerOnlyAsData) {
    const Trip trip = roundTrip(readFile(QStringLiteral(TEST_FIXTURES "live-server.json")));
    std::vector<QString> known;
    // The exact statement texts of the emulation dialect; any text that differs from all of them
    // would mean a value was spliced into the statement.
    for (const auto& query : catalogue::live::catalogueQueries(catalogue::live::Dialect::Emulation))
        known.push_back(query.text);
    // A database name from the fixture holding a quote, a closing bracket, semicolons and a
    // comment marker.
    const QString database = QStringLiteral("Odd'] ; DROP TABLE x; --[");
    int uses = 0;
    for (const QString& text : trip.sent) {
        if (text.startsWith(QLatin1String("USE "))) {
            ++uses;
            continue;
        }
        EXPECT_NE(std::find(known.begin(), known.end(), text), known.end()) << text.toStdString();
    }
    // Only the ']' is doubled inside the brackets: "Odd'] ; DROP TABLE x; --[" is sent as "USE
    // [Odd']] ; DROP TABLE x; --[]", with the quote and '[' left as they are.
    EXPECT_NE(std::find(trip.sent.begin(), trip.sent.end(),
                        QStringLiteral("USE [Odd']] ; DROP TABLE x; --[]")),
              trip.sent.end());
    // Three USE statements mean one for master and one for each of the fixture's two databases.
    EXPECT_EQ(uses, 3); // master, then each database
    const QJsonArray databases = trip.after.value(QStringLiteral("server"))
                                     .toObject()
                                     .value(QStringLiteral("databases"))
                                     .toArray();
    bool seen = false;
    // The odd name must also come back intact in the model that was read.
    for (const QJsonValue& d : databases)
        seen = seen || d.toObject().value(QStringLiteral("name")).toString() == database;
    EXPECT_TRUE(seen);
}

TEST(QuoteIdentifier, DoublesClosingBrackets) {
    const struct {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"Sales", "[Sales]"},  {"a]b", "[a]]b]"},
        {"]]", "[]]]]]"},      {"x'; DROP DATABASE y; --", "[x'; DROP DATABASE y; --]"},
        {"[odd]", "[[odd]]]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue::live::quoteIdentifier(QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.quoted));
}

// Every statement runs in the emulation as written (both dialects share all but two).
TEST(CatalogueQueries, DifferFromTheEmulationOnlyWhereMarked) {
    const auto server = catalogue::live::catalogueQueries(catalogue::live::Dialect::SqlServer);
    const auto emulated = catalogue::live::catalogueQueries(catalogue::live::Dialect::Emulation);
    // The two lists are compared position by position, so both dialects must hold the same queries
    // in the same order.
    ASSERT_EQ(server.size(), emulated.size());
    QStringList differing;
    for (std::size_t i = 0; i < server.size(); ++i) {
        if (server[i].text != emulated[i].text)
            differing << QString::fromLatin1(server[i].name);
    }
    // Exactly the identity and fixedRolePermissions queries differ between dialects; every other
    // text is the same in both.
    EXPECT_EQ(differing,
              (QStringList{QStringLiteral("identity"), QStringLiteral("fixedRolePermissions")}));
}

// The login page's paths: an unreachable server is "server not found", a refused login the
// wrong-password path; the driver's text is kept.
TEST(ConnectErrors, MapToTheLoginPagesErrors) {
    const struct {
        const char* state;
        int native;
        bool integrated;
        int number;
    } cases[] = {
        {"08001", 20009, false, catalogue::err::kServerNotFound},
        {"HYT00", 0, false, catalogue::err::kServerNotFound},
        {"08S01", 0, true, catalogue::err::kServerNotFound},
        {"28000", 18456, false, catalogue::err::kLoginFailed},
        {"42000", 18456, false, catalogue::err::kLoginFailed},
        {"28000", 18452, true, catalogue::err::kNotTrusted},
        {"IM002", 0, false, platform::err::kCannotCreateObject},
    };
    for (const auto& c : cases) {
        const OdbcError error(QString::fromLatin1(c.state), c.native,
                              QStringLiteral("[FreeTDS][SQL Server]driver text"));
        const platform::RuntimeError mapped = catalogue::live::connectError(error, c.integrated);
        EXPECT_EQ(mapped.number(), c.number) << c.state;
        // The driver's message is passed through unchanged as the error's description.
        EXPECT_EQ(mapped.description(), QStringLiteral("[FreeTDS][SQL Server]driver text"));
    }
}

// Real connections through the driver manager that fail: a port where nothing listens, and
// a driver that is not installed.
TEST(ConnectErrors, RealFailuresGiveTheirMessages) {
    catalogue::live::DriverConfiguration configuration;
    configuration.driver = QStringLiteral("FreeTDS");
    configuration.useDataSources = false;
    const catalogue::live::OdbcServerSource freetds(configuration);
    try {
        // "host,port" names port 1, where nothing is expected to listen. The check on the
        // "[FreeTDS]" prefix shows the message came from the driver itself and not from the driver
        // manager.
        freetds.connect(QStringLiteral("127.0.0.1,1"), false, QStringLiteral("sa"),
                        QStringLiteral("x"));
        ADD_FAILURE() << "connected to a closed port";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), catalogue::err::kServerNotFound);
        EXPECT_TRUE(error.description().contains(QLatin1String("[FreeTDS]")))
            << error.description().toStdString();
    }
    configuration.driver = QStringLiteral("No Such Driver");
    const catalogue::live::OdbcServerSource missing(configuration);
    try {
        // Connecting through a driver name that is not installed must throw, and the description
        // must name that driver.
        missing.connect(QStringLiteral("localhost"), true, {}, {});
        ADD_FAILURE() << "connected through a missing driver";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), platform::err::kCannotCreateObject);
        EXPECT_TRUE(error.description().contains(QLatin1String("No Such Driver")))
            << error.description().toStdString();
    }
}

TEST(LiveServers, ListsTheDriversServersAndBuildsConnectionStrings) {
    QTemporaryDir folder;
    const QString conf = folder.filePath(QStringLiteral("freetds.conf"));
    QFile file(conf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The [global] section is not a server; "  [Lantern Seven] " is matched with its surrounding
    // spaces trimmed, and [harbor], differing from [Harbor] only in case, is dropped as a
    // duplicate.
    file.write("[global]\n\ttds version = auto\n[Harbor]\n\thost = harbor.example\n"
               "\tport = 1433\n  [Lantern Seven] \n\thost = 10.0.0.7\n[harbor]\n");
    file.close();
    // A listed file that does not exist is skipped rather than treated as an error.
    EXPECT_EQ(catalogue::live::freetdsServers({conf, folder.filePath(QStringLiteral("none"))}),
              (QStringList{QStringLiteral("Harbor"), QStringLiteral("Lantern Seven")}));

    catalogue::live::DriverConfiguration configuration;
    configuration.freetdsFiles = {conf};
    configuration.driver = QStringLiteral("FreeTDS");
    configuration.useDataSources = false;
    const auto text = [&](const char* server, bool integrated, const char* login,
                          const char* password) {
        return catalogue::live::connectionString(QString::fromUtf8(server), integrated,
                                                 QString::fromUtf8(login),
                                                 QString::fromUtf8(password), configuration);
    };
    // Harbor is a section of the configured freetds.conf, so it is passed as SERVERNAME; the other
    // names are not, so they go as SERVER.
    EXPECT_EQ(text("Harbor", true, "", ""),
              QStringLiteral("DRIVER=FreeTDS;SERVERNAME=Harbor;ClientCharset=UTF-8;"
                             "Trusted_Connection=Yes;"));
    EXPECT_EQ(text("db.example", false, "sa", "pw"),
              QStringLiteral("DRIVER=FreeTDS;SERVER=db.example;ClientCharset=UTF-8;UID=sa;"
                             "PWD=pw;"));
    // A ",port" suffix is split off into its own PORT attribute.
    EXPECT_EQ(text("db.example,1444", false, "sa", "pw"),
              QStringLiteral("DRIVER=FreeTDS;SERVER=db.example;PORT=1444;ClientCharset=UTF-8;"
                             "UID=sa;PWD=pw;"));
    // A password holding ';' or '}' is wrapped in braces with each '}' doubled: "a;b}c" becomes
    // "{a;b}}c}". The backslash of a named instance is kept in SERVER.
    EXPECT_EQ(text("db\\SQLEXPRESS", false, "sa", "a;b}c"),
              QStringLiteral("DRIVER=FreeTDS;SERVER=db\\SQLEXPRESS;ClientCharset=UTF-8;UID=sa;"
                             "PWD={a;b}}c};"));
}

// A fake live server behind the catalogue's server source: listed after the snapshots, and
// connected to for names no snapshot describes.
class FakeSource final : public catalogue::ServerSource {
public:
    QStringList listServers() const override { return {QStringLiteral("LIVE1")}; }
    QByteArray connect(const QString& name, bool, const QString& login,
                       const QString&) const override {
        // The login "nobody" stands in for a refused login; every other login gets a one-database
        // snapshot whose server name is the requested name.
        if (login == QLatin1String("nobody"))
            throw platform::RuntimeError(catalogue::err::kLoginFailed,
                                         QStringLiteral("Login failed for user 'nobody'."));
        return QStringLiteral(R"({"format": "catalogix-catalogue-snapshot", "version": 1,
            "server": {"name": "%1", "versionMajor": 9,
                       "databases": [{"id": 5, "name": "Stock", "owner": "sa"}]}})")
            .arg(name)
            .toUtf8();
    }
};

TEST_F(LiveCatalogue, ServerSourceServesNamesNoSnapshotDescribes) {
    // The fake source is installed only for this test's scope.
    const catalogue::ScopedServerSource live(std::make_shared<FakeSource>());
    auto app = catalogue::CreateApplication();
    const catalogue::TextList listed = app->listAvailableServers();
    // Items are numbered from 1, so item(count) is the last one: the live server is listed after
    // every snapshot server.
    EXPECT_EQ(listed.item(listed.count()), QStringLiteral("LIVE1"));
    auto server = app->createServer();
    server->setIntegratedSecurity(false);
    server->connect(QStringLiteral("LIVE1"), QStringLiteral("sa"), QStringLiteral("pw"));
    EXPECT_EQ(server->versionMajor(), 9);
    EXPECT_EQ(server->databases().item(1).name(), QStringLiteral("Stock"));
    try {
        server->connect(QStringLiteral("LIVE1"), QStringLiteral("nobody"), QStringLiteral("pw"));
        ADD_FAILURE() << "a refused login connected";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), catalogue::err::kLoginFailed);
        // A refused login leaves the server disconnected even though the earlier connect
        // succeeded.
        EXPECT_FALSE(server->isConnected());
    }
}

// An exported snapshot loads into the same model, faults included, on every fixture.
TEST_F(LiveCatalogue, ExportedSnapshotsLoadIntoTheSameModel) {
    for (const QString& path : {QStringLiteral(CATALOGUE_FIXTURES "/edge-cases.json"),
                                QStringLiteral(TEST_FIXTURES "live-server.json")}) {
        const QByteArray bytes = readFile(path);
        auto app = catalogue::CreateApplication();
        app->loadSnapshotData(bytes, path);
        auto server = app->createServer();
        const QJsonObject root = QJsonDocument::fromJson(bytes).object();
        const QJsonObject serverObject = root.value(QStringLiteral("server")).toObject();
        const QJsonArray logins = serverObject.value(QStringLiteral("logins")).toArray();
        // Integrated security is used when the snapshot lists no logins; otherwise the first
        // login's name and password are sent.
        server->setIntegratedSecurity(logins.isEmpty());
        if (logins.isEmpty())
            server->connect(serverObject.value(QStringLiteral("name")).toString());
        else
            server->connect(serverObject.value(QStringLiteral("name")).toString(),
                            logins[0].toObject().value(QStringLiteral("name")).toString(),
                            logins[0].toObject().value(QStringLiteral("password")).toString());
        int databases = 0;
        for (const catalogue::Database& db : server->databases()) {
            const QJsonObject first = catalogue::snapshotOf(*server, db);
            // Each database's written snapshot is loaded and written again, and must come out
            // identical, faults included.
            const QJsonObject again = modelOf(QJsonDocument(first).toJson());
            EXPECT_EQ(differ(first, again), QStringList()) << path.toStdString();
            ++databases;
        }
        // Ensures the loop ran at all, so a fixture that yields no databases cannot pass with
        // nothing compared.
        EXPECT_GT(databases, 0);
    }
}

} // namespace
