#include "gather/ReportDataWriter.h"

#include "platform/AppPath.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using FileOperation = ReportDataWriter::FileOperation;

ReportDataWriter::FaultInjector& faults() {
    static ReportDataWriter::FaultInjector instance;
    return instance;
}

// The injected failure of the operation on the file, or 0.
int injected(FileOperation operation, const QString& name) {
    return faults() ? faults()(operation, name) : 0;
}

// Deletes the file: 0, or the OS error.
int deleteReportFile(const QByteArray& native, const QString& name) {
    if (const int fault = injected(FileOperation::Delete, name))
        return fault;
    return ::unlink(native.constData()) == 0 ? 0 : errno;
}

// Empties an existing file in place, for a folder that refuses deletion: 0, or the OS error.
int emptyReportFile(const QByteArray& native, const QString& name) {
    if (const int fault = injected(FileOperation::Empty, name))
        return fault;
    const int fd =
        ::open(native.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno;
    return ::close(fd) == 0 ? 0 : errno;
}

// Writes every byte of both parts, resuming after short writes: 0, or the OS error.
int writeAll(int fd, iovec (&parts)[2], const QString& name) {
    int first = parts[0].iov_len == 0 ? 1 : 0;
    if (const int fault = injected(FileOperation::Write, name)) {
        // A full disk takes part of the bytes before it refuses the rest.
        if (const auto half = static_cast<ssize_t>(parts[first].iov_len / 2); half > 0)
            (void)::write(fd, parts[first].iov_base, static_cast<size_t>(half));
        return fault;
    }
    while (first < 2) {
        const ssize_t written = ::writev(fd, parts + first, 2 - first);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Move past what was written; a short write resumes where it stopped.
        auto left = static_cast<size_t>(written);
        while (first < 2 && left >= parts[first].iov_len) {
            left -= parts[first].iov_len;
            ++first;
        }
        if (first < 2) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return 0;
}

// Appends the text's bytes and CR LF with one open, one gathered write and one close: 0, or
// the OS error. On a failed write or close the file is cut back to its size before the call,
// so no half record stays. Written with POSIX calls so that each failure keeps its OS error
// for the run-time error number.
int appendToFile(const QByteArray& native, const QByteArray& text, const QString& name) {
    if (const int fault = injected(FileOperation::Open, name))
        return fault;
    // Never blocks: something other than a file in the file's place is refused.
    const int fd =
        ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return errno;
    struct stat before {};
    const int statError = ::fstat(fd, &before) != 0 ? errno : !S_ISREG(before.st_mode) ? EISDIR : 0;
    if (statError != 0) {
        ::close(fd);
        return statError;
    }
    static const char kLineEnd[] = "\r\n";
    iovec parts[2] = {{const_cast<char*>(text.constData()), static_cast<size_t>(text.size())},
                      {const_cast<char*>(kLineEnd), 2}};
    if (const int writeError = writeAll(fd, parts, name)) {
        (void)::ftruncate(fd, before.st_size);
        ::close(fd);
        return writeError;
    }
    int closeError = injected(FileOperation::Close, name);
    if (::close(fd) != 0 && closeError == 0)
        closeError = errno;
    if (closeError != 0)
        (void)::truncate(native.constData(), before.st_size);
    return closeError;
}

ReportDataWriter::Observer& observer() {
    static ReportDataWriter::Observer instance;
    return instance;
}

} // namespace

ReportDataWriter::ScopedFaults::ScopedFaults(FaultInjector injector) {
    faults() = std::move(injector);
}

ReportDataWriter::ScopedFaults::~ScopedFaults() {
    faults() = {};
}

void ReportDataWriter::setObserver(Observer observer) {
    ::observer() = std::move(observer);
}

QString ReportDataWriter::defaultFolder() {
    return platform::AddBackslash(platform::AddBackslash(platform::programFolder()) +
                                  QStringLiteral("ReportData"));
}

ReportDataWriter::ReportDataWriter(QString folder) : m_folder(platform::AddBackslash(folder)) {}

QString ReportDataWriter::pathOf(const QString& name) const {
    return m_folder + name + QStringLiteral(".txt");
}

void ReportDataWriter::beginBuild() const {
    m_started.clear();
    m_shut.clear();
    m_reported.clear();
    m_failures.clear();
}

void ReportDataWriter::fail(const QString& name, int osError) const {
    if (m_reported.contains(name))
        return; // said once for this build
    m_reported.insert(name);
    m_failures.push_back({pathOf(name), platform::osError(osError, pathOf(name))});
    if (m_reporter)
        m_reporter(m_failures.back());
}

void ReportDataWriter::WriteReportData(const QString& name, const QString& text,
                                       bool startNew) const {
    // A build writes each file many times: its file system path is worked out once.
    auto cached = m_nativePaths.constFind(name);
    if (cached == m_nativePaths.cend())
        cached = m_nativePaths.insert(name, QFile::encodeName(pathOf(name)));
    const QByteArray& native = cached.value();
    if (startNew) {
        m_started.insert(name);
        m_shut.remove(name);
        // A missing file is fine. One that cannot be deleted (a folder that refuses it) is
        // emptied in place; when that fails too, it gets nothing until its next startNew,
        // so that it never mixes this run's records with an earlier run's.
        if (const int failure = deleteReportFile(native, name);
            failure != 0 && failure != ENOENT && emptyReportFile(native, name) != 0) {
            m_shut.insert(name);
            fail(name, failure);
            return;
        }
    } else if (m_shut.contains(name)) {
        return;
    }
    // The locale's encoding: Qt takes it to be UTF-8 on every Unix system.
    const QByteArray bytes = text.toUtf8();
    if (const Observer& watching = observer())
        watching(name, bytes + "\r\n", startNew);
    if (const int failure = appendToFile(native, bytes, name)) {
        // Without its header line the file takes no records in this build.
        if (startNew)
            m_shut.insert(name);
        fail(name, failure);
    }
}

QString CleanText(const QString& text) {
    QString clean = text;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    clean.replace(u'"', u'\'');
    return clean;
}
