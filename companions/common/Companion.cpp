/*
 * Wraps a setup program's start routine. It creates either a widget application or a core
 * application whose messages go to the console. It reports an untrapped RuntimeError as a run-time
 * error box, and it detaches the presenter before returning.
 */
#include "companions/common/Companion.h"

#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace companions {

namespace {

class PrintingPresenter : public platform::MessagePresenter {
public:
    // Only an OK-only message is answered OK; every other button set gets Cancel.
    int present(const platform::Message& message) override {
        QString text = message.text;
        // CR LF becomes LF so each line of the message prints as one line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::fprintf(stderr, "%s: %s\n", qPrintable(message.caption), qPrintable(text));
        return message.buttons == platform::mb::kOkOnly ? platform::mb::kOk : platform::mb::kCancel;
    }
};

bool hasDesktop() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int runCompanion(int argc, char** argv, bool widgets, const std::function<void()>& start) {
    std::unique_ptr<QCoreApplication> application;
    PrintingPresenter printing;
    // Widgets are used only when asked for and a DISPLAY or WAYLAND_DISPLAY value is set.
    if (widgets && hasDesktop()) {
        application = std::make_unique<QApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
        platform::setMessagePresenter(&printing);
    }
    try {
        start();
    } catch (const platform::RuntimeError& error) {
        // The caption is the executable's file name.
        platform::showMessage(QStringLiteral("Run-time error '%1':\r\n\r\n%2")
                                  .arg(error.number())
                                  .arg(error.description()),
                              platform::mb::kOkOnly | platform::mb::kCritical,
                              QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }
    // The printing presenter is a local, so it must be detached before it goes out of scope.
    platform::setMessagePresenter(nullptr);
    // The status is 0 even after an error.
    return 0;
}

} // namespace companions
