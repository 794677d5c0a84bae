#include "gather/ReportDataWriter.h"

#include "app/mod_Functions.h"
#include "platform/AppPath.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Deletes the file; a missing file (error 53) is no failure.
void deleteReportFile(const QByteArray& native, const QString& path) {
    if (::unlink(native.constData()) == 0)
        return;
    const platform::RuntimeError error = platform::osError(errno, path);
    if (error.number() != platform::err::kFileNotFound)
        throw error;
}

// Appends the bytes with one open and one close. Written with POSIX calls so that each
// failure keeps its OS error for the run-time error number.
void appendToFile(const QByteArray& native, const QString& path, const QByteArray& bytes) {
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw platform::osError(errno, path);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int writeError = errno;
            ::close(fd);
            throw platform::osError(writeError, path);
        }
        data += written;
        left -= written;
    }
    if (::close(fd) != 0)
        throw platform::osError(errno, path);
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
    try {
        if (startNew)
            deleteReportFile(native, pathOf(name));
        // The locale's encoding: Qt takes it to be UTF-8 on every Unix system.
        QByteArray bytes = text.toUtf8();
        bytes.append("\r\n", 2);
        if (const Observer& watching = observer())
            watching(name, bytes, startNew);
        appendToFile(native, pathOf(name), bytes);
    } catch (const platform::RuntimeError& error) {
        ShowError(error);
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
