/*
 * Builds the program's run-time error objects: descriptions for the known numbers, and a mapping
 * from errno values met on a path to those numbers.
 */
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace platform {

// The what() text is built once here, so the pointer it returns stays valid as long as the error
// does; number 53 gives "Error 53: File not found".
RuntimeError::RuntimeError(int number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QStringLiteral("Error %1: %2").arg(number).arg(m_description).toStdString()) {}

// A number that standardErrorDescription does not know gets an empty description.
RuntimeError::RuntimeError(int number) : RuntimeError(number, standardErrorDescription(number)) {}

QString standardErrorDescription(int number) {
    switch (number) {
    case err::kInvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case err::kOverflow:
        return QStringLiteral("Overflow");
    case err::kTypeMismatch:
        return QStringLiteral("Type mismatch");
    case err::kFileNotFound:
        return QStringLiteral("File not found");
    case err::kDiskFull:
        return QStringLiteral("Disk full");
    case err::kPermissionDenied:
        return QStringLiteral("Permission denied");
    case err::kPathFileAccess:
        return QStringLiteral("Path/File access error");
    case err::kPathNotFound:
        return QStringLiteral("Path not found");
    case err::kCannotCreateObject:
        return QStringLiteral("ActiveX component can't create object");
    default:
        return {};
    }
}

RuntimeError osError(int errnoValue, const QString& path) {
    switch (errnoValue) {
    case ENOENT: {
        // ENOENT alone cannot tell a missing file from a missing folder, so the parent folder is
        // checked: if it exists, the file is missing (53); if not, the path is (76).
        const QString folder = QFileInfo(path).absolutePath();
        return RuntimeError(QFileInfo(folder).isDir() ? err::kFileNotFound : err::kPathNotFound);
    }
    case ENOTDIR:
        return RuntimeError(err::kPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
        return RuntimeError(err::kPermissionDenied);
    case ENOSPC:
    case EDQUOT:
        return RuntimeError(err::kDiskFull);
    default:
        return RuntimeError(err::kPathFileAccess);
    }
}

} // namespace platform
