#pragma once

#include "platform/catalogue/Catalogue.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace catalogue_testing {

// The bytes of a fixture in tests/platform/catalogue/fixtures/.
QByteArray fixture(const QString& name);

// An application with no server folders of its own (an empty program and user folder).
class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest();
    ~CatalogueTest() override;
    std::unique_ptr<catalogue::Application> createApplication();

    testing_support::ProgramSandbox sandbox;
    testing_support::TempFolder userFolder;
};

// The edge-cases snapshot, connected as "sa", with its database Trading.
class EdgeCases : public CatalogueTest {
protected:
    void SetUp() override;

    std::unique_ptr<catalogue::Application> app;
    std::unique_ptr<catalogue::Server> server;
    const catalogue::Database* db = nullptr;
};

// Runs `call` and checks it raises exactly this error.
::testing::AssertionResult raises(const std::function<void()>& call, int number,
                                  const QString& description);

} // namespace catalogue_testing

// Prints QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
