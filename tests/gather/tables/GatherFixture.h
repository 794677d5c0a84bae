#pragma once

#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "options/BuildOptionTree.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "platform/catalogue/Catalogue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One fixture database of a snapshot in this folder, the option tree of a kind built from it
// the way the wizard builds it, and a report data folder to gather into.
class GatherFixture : public ::testing::Test {
protected:
    void load(const char* snapshot, const char* databaseName) {
        application = catalogue::CreateApplication();
        application->loadSnapshotFile(QLatin1String(TEST_FIXTURES) + QLatin1String(snapshot));
        server = application->createServer();
        server->setIntegratedSecurity(true);
        server->connect(QStringLiteral("WHARF"));
        database = &server->databases().item(QLatin1String(databaseName), QStringLiteral("sa"));
    }

    template <class Collection>
    void buildTree(options::HierarchySelector& selector, options::OptionTree tree,
                   const Collection& objects) {
        std::vector<options::TreeObject> listed;
        for (const auto& object : objects)
            listed.push_back({object.name(), object.owner(), object.systemObject()});
        options::BuildOptionTree(selector, tree, listed);
    }

    QByteArray file(const char* name) const {
        return testing_support::readFile(sandbox.reportDataFolder() + QLatin1String(name) +
                                         QStringLiteral(".txt"));
    }

    // The files of a section that hold more than their header line.
    std::vector<std::string> filesWithRecords(ReportSection section) const {
        std::vector<std::string> names;
        for (const ReportFile& f : reportFiles(section)) {
            const QByteArray header = QByteArray(f.header) + "\r\n";
            const QByteArray bytes = file(f.name);
            EXPECT_TRUE(bytes.startsWith(header)) << f.name;
            if (bytes != header)
                names.emplace_back(f.name);
        }
        return names;
    }

    testing_support::ProgramSandbox sandbox;
    ReportDataWriter writer;
    std::unique_ptr<catalogue::Application> application;
    std::unique_ptr<catalogue::Server> server;
    const catalogue::Database* database = nullptr;
};
