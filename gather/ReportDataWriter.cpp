#include "gather/ReportDataWriter.h"

#include "app/mod_Functions.h"
#include "platform/AppPath.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Deletes the file: 0, or the OS error.
int deleteReportFile(const QByteArray& native) {
    return ::unlink(native.constData()) == 0 ? 0 : errno;
}

// Appends the text's bytes and CR LF with one open, one gathered write and one close: 0, or the
// OS error. Written with POSIX calls so that each failure keeps its OS error for the run-time
// error number.
int appendToFile(const QByteArray& native, const QByteArray& text) {
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    static const char kLineEnd[] = "\r\n";
    iovec parts[2] = {{const_cast<char*>(text.constData()), static_cast<size_t>(text.size())},
                      {const_cast<char*>(kLineEnd), 2}};
    int first = text.isEmpty() ? 1 : 0;
    while (first < 2) {
        const ssize_t written = ::writev(fd, parts + first, 2 - first);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int writeError = errno;
            ::close(fd);
            return writeError;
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
    return ::close(fd) == 0 ? 0 : errno;
}

ReportDataWriter::Observer& observer() {
    static ReportDataWriter::Observer instance;
    return instance;
}

} // namespace

void ReportDataWriter::setObserver(Observer observer) {
    ::observer() = std::move(observer);
}

QString ReportDataWriter::defaultFolder() {
    return AddBackslash(AddBackslash(platform::programFolder()) + QStringLiteral("ReportData"));
}

ReportDataWriter::ReportDataWriter(QString folder) : m_folder(AddBackslash(folder)) {}

QString ReportDataWriter::pathOf(const QString& name) const {
    return m_folder + name + QStringLiteral(".txt");
}

void ReportDataWriter::WriteReportData(const QString& name, const QString& text,
                                       bool startNew) const {
    // A build writes each file many times: its file system path is worked out once.
    auto cached = m_nativePaths.constFind(name);
    if (cached == m_nativePaths.cend())
        cached = m_nativePaths.insert(name, QFile::encodeName(pathOf(name)));
    const QByteArray& native = cached.value();
    if (startNew) {
        // A missing file is fine; one that cannot be deleted stays, and nothing is written.
        if (const int failure = deleteReportFile(native)) {
            const platform::RuntimeError error = platform::osError(failure, pathOf(name));
            if (error.number() != platform::err::kFileNotFound) {
                ShowError(error);
                return;
            }
        }
    }
    // The locale's encoding: Qt takes it to be UTF-8 on every Unix system.
    const QByteArray bytes = text.toUtf8();
    if (const Observer& watching = observer())
        watching(name, bytes + "\r\n", startNew);
    if (const int failure = appendToFile(native, bytes))
        ShowError(platform::osError(failure, pathOf(name)));
}

QString CleanText(const QString& text) {
    QString clean = text;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    clean.replace(u'"', u'\'');
    return clean;
}
