// Replays every seed and every kept finding of each fuzz target through it: what once crashed a
// target must keep passing in the normal (and the sanitizer) build.

#include "fuzz/Harness.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(FuzzReplay, EverySeedAndFindingPasses) {
    ASSERT_FALSE(fuzzing::targets().empty());
    for (const auto& [name, body] : fuzzing::targets()) {
        int inputs = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            const QDir folder(QStringLiteral(FUZZ_INPUTS) + QLatin1String(kind) + QLatin1Char('/') +
                              QString::fromStdString(name));
            for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
                QFile input(folder.filePath(file));
                ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << input.fileName().toStdString();
                const QByteArray bytes = input.readAll();
                SCOPED_TRACE(input.fileName().toStdString());
                body(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size()));
                ++inputs;
            }
        }
        // Every target has seeds to start from.
        EXPECT_GT(inputs, 0) << name;
    }
}

} // namespace
