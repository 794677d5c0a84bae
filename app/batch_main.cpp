#include "app/BatchRun.h"

#include <QApplication>

#include <cstdio>

namespace {
// The offscreen platform's notes on what it cannot do are of no use to the reader of a run.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg ||
        (type == QtWarningMsg && (text.contains(QLatin1String("propagateSizeHints")) ||
                                  text.contains(QLatin1String("XDG_RUNTIME_DIR")))))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}
} // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(quietHandler);
    // No desktop needed: the wizard's forms run on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Catalogix"));

    QString error;
    bool help = false;
    const auto options = ParseBatchArguments(QApplication::arguments(), error, help);
    if (help) {
        std::fputs(kBatchUsage, stdout);
        return 0;
    }
    if (!options) {
        std::fprintf(stderr, "catalogix-batch: %s\n\n%s", qPrintable(error), kBatchUsage);
        return kBatchNotStarted;
    }
    return RunBatch(*options);
}
