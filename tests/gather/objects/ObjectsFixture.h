#pragma once

#include "gather/ReportDataWriter.h"
#include "options/BuildOptionTree.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "platform/catalogue/Catalogue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// One fixture snapshot's first database, a report data folder of the test's own, and helpers
// to build an option tree the way the wizard builds it and to read back whole files.
class ObjectsFixture : public ::testing::Test {
protected:
    void load(const char* fixture) {
        application = catalogue::CreateApplication();
        application->loadSnapshotFile(QLatin1String(TEST_FIXTURES) + QLatin1String(fixture));
        server = application->createServer();
        server->setIntegratedSecurity(true);
        server->connect(QStringLiteral("QUAY"));
    }
    const catalogue::Database& database(int position = 1) const {
        return server->databases().item(position);
    }

    // The tree of one kind over the objects of a collection, every object listed.
    template <class Object>
    static std::vector<options::TreeObject> ownedObjects(const catalogue::Collection<Object>& all) {
        std::vector<options::TreeObject> objects;
        for (const Object& object : all) {
            bool system = false;
            if constexpr (requires { object.systemObject(); })
                system = object.systemObject();
            objects.push_back({object.name(), object.owner(), system});
        }
        return objects;
    }
    template <class Object>
    static std::vector<options::TreeObject> namedObjects(const catalogue::Collection<Object>& all) {
        std::vector<options::TreeObject> objects;
        for (const Object& object : all)
            objects.push_back({object.name(), QString(), false});
        return objects;
    }
    void build(options::OptionTree tree, const std::vector<options::TreeObject>& objects) {
        options::BuildOptionTree(selector, tree, objects);
    }
    void untick(std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            selector.SetTickValue(QString::fromUtf8(key), 0);
    }

    // A report data file's bytes (as a string, so that a failure shows them readably).
    std::string file(const char* name) const {
        return testing_support::readFile(sandbox.reportDataFolder() + QLatin1String(name) +
                                         QStringLiteral(".txt"))
            .toStdString();
    }
    // A file's expected bytes: its lines, each ended by CR LF.
    static std::string lines(std::initializer_list<const char*> all) {
        std::string bytes;
        for (const char* line : all)
            bytes += std::string(line) + "\r\n";
        return bytes;
    }
    // Every listed file holds only its header line.
    void expectHeadersOnly(std::initializer_list<const char*> files, const char* context) const {
        for (const char* name : files) {
            const std::string bytes = file(name);
            EXPECT_TRUE(bytes.find("\r\n") + 2 == bytes.size())
                << context << ": " << name << " holds " << bytes;
        }
    }
    static int errorOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const platform::RuntimeError& error) {
            return error.number();
        }
        return 0;
    }

    testing_support::ProgramSandbox sandbox;
    ReportDataWriter writer;
    std::unique_ptr<catalogue::Application> application;
    std::unique_ptr<catalogue::Server> server;
    options::HierarchySelector selector;
};
