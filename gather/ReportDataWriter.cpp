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

// Appends the text's bytes, and CR LF when `lineEnd`, with one open, one gathered write and one
// close: 0, or the OS error. Written with POSIX calls so that each failure keeps its OS error
// for the run-time error number.
int appendToFile(const QByteArray& native, const QByteArray& text, bool lineEnd) {
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    static const char kLineEnd[] = "\r\n";
    iovec parts[2] = {{const_cast<char*>(text.constData()), static_cast<size_t>(text.size())},
                      {const_cast<char*>(kLineEnd), 2}};
    const int count = lineEnd ? 2 : 1;
    int first = text.isEmpty() ? 1 : 0;
    while (first < count) {
        const ssize_t written = ::writev(fd, parts + first, count - first);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int writeError = errno;
            ::close(fd);
            return writeError;
        }
        // Move past what was written; a short write resumes where it stopped.
        auto left = static_cast<size_t>(written);
        while (first < count && left >= parts[first].iov_len) {
            left -= parts[first].iov_len;
            ++first;
        }
        if (first < count) {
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

ReportDataWriter::File& ReportDataWriter::fileOf(const QString& name) const {
    auto found = m_files.find(name);
    if (found == m_files.end())
        found = m_files.insert(name, File{QFile::encodeName(pathOf(name)), {}});
    return found.value();
}

void ReportDataWriter::WriteReportData(const QString& name, const QString& text,
                                       bool startNew) const {
    File& file = fileOf(name);
    if (m_batches > 0 && !startNew) {
        if (file.pending.isEmpty())
            m_pendingOrder.push_back(name);
        file.pending += text;
        file.pending += QLatin1StringView("\r\n");
        if (file.pending.size() >= kBatchChars)
            writePending(name, file);
        return;
    }
    // A start-new call comes after whatever was gathered for the file before it.
    if (!file.pending.isEmpty())
        writePending(name, file);
    write(name, file, text, startNew);
}

// One call: the start-new deletion when asked, then one open-append-close of `text` and CR LF.
void ReportDataWriter::write(const QString& name, const File& file, const QString& text,
                             bool startNew) const {
    if (startNew) {
        // A missing file is fine; one that cannot be deleted stays, and nothing is written.
        if (const int failure = deleteReportFile(file.native)) {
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
    if (const int failure = appendToFile(file.native, bytes, true))
        ShowError(platform::osError(failure, pathOf(name)));
}

// The file's pending records in one call (they end in CR LF already); a failure is reported
// like that of any append.
void ReportDataWriter::writePending(const QString& name, File& file) const {
    const QByteArray bytes = file.pending.toUtf8();
    file.pending.resize(0); // keeps its room for the next records
    if (const Observer& watching = observer())
        watching(name, bytes, false);
    if (const int failure = appendToFile(file.native, bytes, false))
        ShowError(platform::osError(failure, pathOf(name)));
}

void ReportDataWriter::writeAllPending() const {
    std::vector<QString> order;
    order.swap(m_pendingOrder);
    for (const QString& name : order) {
        File& file = fileOf(name);
        if (!file.pending.isEmpty())
            writePending(name, file);
    }
}

ReportDataWriter::Batch::Batch(const ReportDataWriter& writer) : m_writer(writer) {
    ++m_writer.m_batches;
}

ReportDataWriter::Batch::~Batch() {
    if (--m_writer.m_batches == 0)
        m_writer.writeAllPending();
}

QString CleanText(const QString& text) {
    QString clean = text;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    clean.replace(u'"', u'\'');
    return clean;
}
