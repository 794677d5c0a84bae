/*
 * Registers the library in two tries: a detached external program, then its own entry point on a
 * worker thread with a time limit. Shared state lives in function statics (the system-folder
 * override and the limit) and in g_abandoned. lanthorn's main reads that flag to skip clean-up
 * when a routine was left running.
 */
#include "companions/lanthorn/mod_Reg.h"

#include "platform/AppPath.h"
#include "platform/Desktop.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QProcess>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace lanthorn {

namespace {

const QChar kSeparator = QLatin1Char(platform::kFolderSeparator);

// Empty means the default folder is used.
QString& systemFolderOverride() {
    static QString folder;
    return folder;
}

// Set once a wait gives up and never cleared.
std::atomic<bool> g_abandoned{false};

std::chrono::milliseconds& registrationLimit() {
    static std::chrono::milliseconds limit = kRegistrationLimit;
    return limit;
}

// For example, "/opt/x" gives "/opt/x/", and "/opt/x/" stays as it is.
QString withSeparator(const QString& folder) {
    return folder.endsWith(kSeparator) ? folder : folder + kSeparator;
}

// The registration routine's result code: zero or more is success.
using RegistrationRoutine = std::int32_t (*)();

// What the waiting thread and the registration thread share. The registration thread keeps its
// own reference, so the state outlives a wait that gave up.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::int32_t result = 0;
};

} // namespace

QString GetSystemFolder() {
    if (!systemFolderOverride().isEmpty())
        return withSeparator(systemFolderOverride());
    return QStringLiteral("/usr/bin/");
}

void setSystemFolderOverride(const QString& folder) {
    systemFolderOverride() = folder;
}

void setRegistrationLimit(std::chrono::milliseconds limit) {
    // A limit of zero or less restores kRegistrationLimit.
    registrationLimit() = limit.count() > 0 ? limit : kRegistrationLimit;
}

bool RegistrationAbandoned() {
    return g_abandoned;
}

QString GetShortName(const QString& path) {
    return QFile::exists(path) ? path : QString();
}

bool FileFound(const QString& path) {
    return platform::fileFound(path);
}

bool RegisterWithRegsvr32(const QString& library) {
    const QString shortLibrary = GetShortName(library);
    const QString program =
        GetShortName(GetSystemFolder() + QLatin1StringView(kRegistrationProgram));
    // A missing library or a missing registration program counts as failure before anything is
    // started.
    if (shortLibrary.isEmpty() || !FileFound(program))
        return false;
    // The arguments go to the program as they are, without a shell: a path with spaces stays one
    // argument.
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {shortLibrary, QLatin1StringView(kSilentSwitch)}, {},
                                 &pid))
        return false;
    // A nonzero pid only shows the program started; registration itself is not checked.
    return pid != 0;
}

bool RegisterInProcess(const QString& library) {
    // RTLD_NOW resolves every symbol at load time, so a library with missing dependencies fails
    // here rather than inside the routine.
    void* module = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return false;
    void* entry = dlsym(module, kEntryPoint);
    // The library is unloaded when it has no entry point.
    if (entry == nullptr) {
        dlclose(module);
        return false;
    }
    const auto routine = reinterpret_cast<RegistrationRoutine>(entry);
    // The worker holds its own shared_ptr, so Completion survives a wait that gave up.
    auto completion = std::make_shared<Completion>();
    std::thread worker;
    try {
        worker = std::thread([routine, completion] {
            const std::int32_t result = routine();
            const std::lock_guard<std::mutex> lock(completion->mutex);
            completion->result = result;
            completion->finished = true;
            completion->done.notify_all();
        });
    } catch (const std::system_error&) {
        dlclose(module);
        return false;
    }

    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(completion->mutex);
        // The predicate covers spurious wakeups and a routine that finishes before the wait
        // begins.
        finished = completion->done.wait_for(lock, registrationLimit(),
                                             [&] { return completion->finished; });
    }
    if (!finished) {
        // The routine may still be running in the library: leave both alone. The library is
        // never unloaded, and the attempt is not a success.
        worker.detach();
        g_abandoned = true;
        return false;
    }
    // The thread is joined before dlclose so the routine's code is not unloaded beneath it.
    worker.join();
    const std::int32_t result = completion->result;
    dlclose(module);
    // For example, 0 gives true and -1 gives false.
    return result >= 0;
}

// The in-process attempt runs only when the program could not be started. The message appears only
// when both attempts fail.
void Main() {
    const QString ownFolder = withSeparator(platform::programFolder());
    const QString library = ownFolder + QLatin1StringView(kLibraryPath);
    const QString readMe = ownFolder + QLatin1StringView(kReadMe);
    if (RegisterWithRegsvr32(library))
        return;
    if (RegisterInProcess(library))
        return;
    const int answer = platform::showMessage(
        QStringLiteral("System was unable to register the following file:\r\n\r\n") + library +
            QStringLiteral("\r\n\r\nClick Ok to view the readme.txt file for possible solutions."),
        platform::mb::kOkCancel | platform::mb::kExclamation, QStringLiteral("Error."));
    // Cancel, which is also the console answer for OK/Cancel, opens nothing.
    if (answer == platform::mb::kOk)
        platform::desktop::shell().execute(readMe, platform::desktop::kShowNormal);
}

} // namespace lanthorn
