#pragma once

#include <QString>
#include <QStringList>

// Opening a file, program or address with the desktop. The result codes keep the meaning
// the callers rely on: 33 or more success; 0 out of resources; 2 file not found; 3 path not
// found; 11 an executable file that is no valid program; 31 no program associated.
namespace platform::desktop {

namespace result {
inline constexpr int kOutOfResources = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kBadFormat = 11;
inline constexpr int kNoAssociation = 31;
inline constexpr int kStarted = 42;
} // namespace result

// Show-window codes the callers pass on.
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMaximized = 3;

// What the program asks of the desktop; tests replace it.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens the target with its default action and returns a result code (above).
    virtual int execute(const QString& target, int showCommand) = 0;
    // Lets the user choose a program to open the target with.
    virtual void openWith(const QString& target) = 0;
};

// The real desktop: an executable file is started detached, without a shell; a document,
// a folder, a web address or a "mailto:" address goes to the desktop's opener (xdg-open).
class SystemShell : public Shell {
public:
    int execute(const QString& target, int showCommand) override;
    void openWith(const QString& target) override;
};

Shell& shell();
// Routes shell requests to `replacement` (not owned); nullptr restores the system shell.
void setShell(Shell* replacement);

// Routes shell requests to `replacement` for the object's lifetime (tests).
class ScopedShell {
public:
    explicit ScopedShell(Shell& replacement) { setShell(&replacement); }
    ~ScopedShell() { setShell(nullptr); }
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;
};

} // namespace platform::desktop
