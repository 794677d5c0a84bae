#pragma once

#include "platform/Desktop.h"

#include <QString>

#include <utility>
#include <vector>

namespace testing_support {

// Stands in for the desktop while installed: records what would have been opened, starts
// nothing, and answers with a preset result code.
class RecordingShell : public platform::desktop::Shell {
public:
    RecordingShell() { platform::desktop::setShell(this); }
    ~RecordingShell() override { platform::desktop::setShell(nullptr); }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    int execute(const QString& target, int showCommand) override {
        opened.emplace_back(target, showCommand);
        return result;
    }
    void openWith(const QString& target) override { openedWith.push_back(target); }

    int result = platform::desktop::result::kStarted;
    std::vector<std::pair<QString, int>> opened;
    std::vector<QString> openedWith;
};

} // namespace testing_support
