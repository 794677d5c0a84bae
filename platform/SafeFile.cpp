#include "platform/SafeFile.h"

#include "platform/RuntimeError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
} // namespace

void writeFileReplacing(const QString& target, const std::function<void(const QString&)>& write) {
    const QFileInfo info(target);
    // A hidden name beside the target, so that a failed run leaves nothing the user would see
    // for a moment as the finished file.
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) +
        QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw osError(errno, target);
    // mkstemp creates the file for its owner only; the finished file gets the mode an ordinary
    // new file gets, or the mode of the file it replaces.
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &old) == 0
                            ? (old.st_mode & 07777)
                            : (0666 & ~currentUmask());
    ::fchmod(fd, mode);
    ::close(fd);
    const QString temporary = QFile::decodeName(pattern);
    try {
        write(temporary);
    } catch (...) {
        ::unlink(pattern.constData());
        throw;
    }
    if (::rename(pattern.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        throw osError(error, target);
    }
}

} // namespace platform
