/*
 * Test scaffolding for the catalogue suites. fixture reads bytes from the fixtures folder fixed at
 * build time. CatalogueTest points the catalogue's user server folder at a per-test temporary
 * folder for the fixture's lifetime. EdgeCases loads a snapshot and connects before each test.
 * raises checks that a call throws one exact error number and description.
 */
#include "CatalogueTestSupport.h"

#include <QFile>

namespace catalogue_testing {

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(CATALOGUE_FIXTURES "/") + name);
    // A missing file records a failure but does not stop the test, so the caller goes on with
    // whatever readAll returns from the unopened file.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

CatalogueTest::CatalogueTest() {
    catalogue::setUserServersFolderOverride(userFolder.path());
}

CatalogueTest::~CatalogueTest() {
    // Undoes the constructor's override with an empty path, so the next test does not inherit this
    // fixture's temporary folder.
    catalogue::setUserServersFolderOverride({});
}

std::unique_ptr<catalogue::Application> CatalogueTest::createApplication() {
    return catalogue::CreateApplication();
}

void EdgeCases::SetUp() {
    app = createApplication();
    app->loadSnapshotData(fixture(QStringLiteral("edge-cases.json")),
                          QStringLiteral("edge-cases.json"));
    server = app->createServer();
    server->setIntegratedSecurity(false);
    server->connect(QStringLiteral("ATLAS"), QStringLiteral("sa"), QStringLiteral("Tr0ub4dor&3"));
    db = &server->databases().item(QStringLiteral("Trading"), QStringLiteral("sa"));
}

::testing::AssertionResult raises(const std::function<void()>& call, int number,
                                  const QString& description) {
    try {
        call();
    } catch (const platform::RuntimeError& error) {
        // Both the number and the description must match; a matching number with other text still
        // fails, and the message reports both pairs.
        if (error.number() == number && error.description() == description)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "raised " << error.number() << " \"" << error.description().toStdString()
               << "\", expected " << number << " \"" << description.toStdString() << '"';
    }
    // Reached only when the call returned normally; exceptions of any other type are not caught
    // here and pass on to the test.
    return ::testing::AssertionFailure()
           << "raised nothing, expected " << number << " \"" << description.toStdString() << '"';
}

} // namespace catalogue_testing
