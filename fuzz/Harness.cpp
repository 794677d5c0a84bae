#include "fuzz/Harness.h"

#include "platform/MessageBox.h"

#include <QApplication>

namespace fuzzing {

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static char name[] = "catalogix-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    // A message box would wait for a click: messages are only recorded.
    static platform::RecordingPresenter presenter;
    platform::setMessagePresenter(&presenter);
}

} // namespace fuzzing
