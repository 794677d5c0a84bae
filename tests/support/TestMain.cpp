#include "platform/Settings.h"
#include "platform/catalogue/Component.h"
#if CATALOGIX_TEST_WIDGETS
#include "platform/MessageBox.h"

#include <QApplication>
using TestApplication = QApplication;
#else
// Tests of a library without widgets (the report engine) run without them.
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TestApplication application(argc, argv);
    // No test may touch the user's own settings or wait on a real message box.
    QTemporaryDir settings;
    qputenv(platform::settings::kFolderEnvironmentVariable, QFile::encodeName(settings.path()));
    // Nor the user's component registry (a name only: no program needs the catalogue library
    // for it): the program finds its catalogue module beside itself.
    qputenv(catalogue::component::kRegistryEnvironmentVariable,
            QFile::encodeName(settings.path() + QStringLiteral("/Components.ini")));
#if CATALOGIX_TEST_CATALOGUE
    // Tests see the servers they put in place, not the samples built into the program.
    catalogue::setBuiltInServersEnabled(false);
#endif
#if CATALOGIX_TEST_WIDGETS
    platform::RecordingPresenter fallback;
    platform::setMessagePresenter(&fallback);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
