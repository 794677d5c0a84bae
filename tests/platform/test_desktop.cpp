#include "platform/Desktop.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

namespace result = platform::desktop::result;

// The system shell answers with the result codes the callers' messages depend on.
TEST(SystemShell, AnswersWithTheResultCodes) {
    testing_support::TempFolder folder;
    platform::desktop::SystemShell shell;

    EXPECT_EQ(shell.execute(folder.path() + QStringLiteral("/missing.pdf"), 1),
              result::kFileNotFound);
    EXPECT_EQ(shell.execute(folder.path() + QStringLiteral("/nofolder/missing.pdf"), 1),
              result::kPathNotFound);

    // Executable, but no program: neither a binary nor a script with an interpreter line.
    const QString notAProgram =
        folder.writeFile(QStringLiteral("tool"), QByteArray("\x01\x02\x03"));
    QFile::setPermissions(notAProgram, QFile::permissions(notAProgram) | QFileDevice::ExeOwner);
    EXPECT_EQ(shell.execute(notAProgram, 1), result::kBadFormat);

    const QString program = folder.writeFile(QStringLiteral("ok.sh"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    EXPECT_GE(shell.execute(program, 1), 33);
}

} // namespace
