#include "gather/ReportDataWriter.h"

#include "platform/AppPath.h"
#include "platform/RuntimeError.h"

#include <QFile>

#include <cstdint>
#include <cstring>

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

// Writes every byte of the first `count` parts, resuming after short writes: 0, or the OS
// error.
int writeAll(int fd, iovec (&parts)[2], int count, const QString& name) {
    int first = parts[0].iov_len == 0 ? 1 : 0;
    if (first >= count)
        return 0;
    if (const int fault = injected(FileOperation::Write, name)) {
        // A full disk takes part of the bytes before it refuses the rest.
        if (const auto half = static_cast<ssize_t>(parts[first].iov_len / 2); half > 0)
            (void)::write(fd, parts[first].iov_base, static_cast<size_t>(half));
        return fault;
    }
    while (first < count) {
        const ssize_t written = ::writev(fd, parts + first, count - first);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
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
    return 0;
}

// Appends the text's bytes, and CR LF when `lineEnd`, with one open, one gathered write and
// one close: 0, or the OS error. On a failed write or close the file is cut back to its size
// before the call, so no half record stays. Written with POSIX calls so that each failure
// keeps its OS error for the run-time error number.
int appendToFile(const QByteArray& native, QByteArrayView text, bool lineEnd, const QString& name) {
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
    if (const int writeError = writeAll(fd, parts, lineEnd ? 2 : 1, name)) {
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
    for (auto& [name, file] : m_files)
        file.shut = false;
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

ReportDataWriter::File& ReportDataWriter::fileOf(const QString& name) const {
    // A build writes each file many times: its file system path is worked out once.
    auto found = m_files.find(name);
    if (found == m_files.end())
        found =
            m_files
                .emplace(name,
                         File{name, name.toLatin1(), QFile::encodeName(pathOf(name)), {}, false})
                .first;
    return found->second;
}

ReportDataWriter::File& ReportDataWriter::fileOf(QLatin1StringView name) const {
    // Gatherers name their files by constants: the address of the name finds the file again
    // without hashing it; the text is compared, so that another name at a reused address is
    // looked up afresh.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data()));
    Recent& recent = m_recent[(address * 0x9E3779B97F4A7C15u) >> 56]; // 256 slots
    if (recent.data == name.data() && recent.file != nullptr &&
        recent.file->latin1.size() == name.size() &&
        std::memcmp(recent.file->latin1.constData(), name.data(),
                    static_cast<std::size_t>(name.size())) == 0)
        return *recent.file;
    File& file = fileOf(QString(name));
    recent = Recent{name.data(), &file};
    return file;
}

void ReportDataWriter::WriteReportData(const QString& name, const QString& text,
                                       bool startNew) const {
    // The locale's encoding: Qt takes it to be UTF-8 on every Unix system.
    writeText(fileOf(name), text.toUtf8(), startNew);
}

void ReportDataWriter::WriteReportData(const QString& name, QByteArrayView utf8,
                                       bool startNew) const {
    writeText(fileOf(name), utf8, startNew);
}

void ReportDataWriter::WriteReportData(QLatin1StringView name, QByteArrayView utf8,
                                       bool startNew) const {
    writeText(fileOf(name), utf8, startNew);
}

void ReportDataWriter::writeText(File& file, QByteArrayView utf8, bool startNew) const {
    if (!startNew) {
        if (file.shut)
            return; // not started this build: it takes no records
        if (m_batches > 0) {
            if (file.pending.size() == 0)
                m_pendingOrder.push_back(&file);
            const auto count = static_cast<std::size_t>(utf8.size());
            char* const at = file.pending.room(count + 2);
            std::memcpy(at, utf8.data(), count);
            at[count] = '\r';
            at[count + 1] = '\n';
            file.pending.advance(count + 2);
            if (file.pending.size() >= static_cast<std::size_t>(kBatchBytes))
                writePending(file);
            return;
        }
    } else if (file.pending.size() != 0) {
        // A start-new call comes after whatever was gathered for the file before it.
        writePending(file);
    }
    write(file, utf8, startNew);
}

// One call: the start-new replacement when asked, then one open-append-close of the text and
// CR LF.
void ReportDataWriter::write(File& file, QByteArrayView utf8, bool startNew) const {
    if (startNew) {
        m_started.insert(file.name);
        file.shut = false;
        // A missing file is fine. One that cannot be deleted (a folder that refuses it) is
        // emptied in place; when that fails too, it gets nothing until its next startNew,
        // so that it never mixes this run's records with an earlier run's.
        if (const int failure = deleteReportFile(file.native, file.name);
            failure != 0 && failure != ENOENT && emptyReportFile(file.native, file.name) != 0) {
            file.shut = true;
            fail(file.name, failure);
            return;
        }
    }
    if (const Observer& watching = observer()) {
        QByteArray bytes(utf8.data(), utf8.size());
        watching(file.name, bytes + "\r\n", startNew);
    }
    if (const int failure = appendToFile(file.native, utf8, true, file.name)) {
        // Without its header line the file takes no records in this build.
        if (startNew)
            file.shut = true;
        fail(file.name, failure);
    }
}

// The file's pending records in one call (they end in CR LF already); a failure is one failing
// call: the file is cut back, none of the joined records stay, and it is reported like that of
// any append.
void ReportDataWriter::writePending(File& file) const {
    // Emptied however this ends (a reporter may throw), keeping its room for the next records.
    struct Emptied {
        record_text::Buffer& pending;
        ~Emptied() { pending.clear(); }
    } emptied{file.pending};
    if (!file.shut) {
        const QByteArrayView bytes(file.pending.data(),
                                   static_cast<qsizetype>(file.pending.size()));
        if (const Observer& watching = observer())
            watching(file.name, bytes.toByteArray(), false);
        if (const int failure = appendToFile(file.native, bytes, false, file.name))
            fail(file.name, failure);
    }
}

void ReportDataWriter::writeAllPending() const {
    std::vector<File*> order;
    order.swap(m_pendingOrder);
    for (File* file : order) {
        if (file->pending.size() != 0)
            writePending(*file);
    }
}

// A Line taken by a file that takes records, outside a batch, as the first of the file's
// pending records or as the one that fills them: written as an appended record is, at once
// outside a batch.
void ReportDataWriter::lineTaken(File& file, std::size_t start) const {
    if (m_batches == 0) {
        writePending(file);
        return;
    }
    if (start == 0)
        m_pendingOrder.push_back(&file);
    if (file.pending.size() >= static_cast<std::size_t>(kBatchBytes))
        writePending(file);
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
