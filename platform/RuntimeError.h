#pragma once

#include <QString>

#include <exception>
#include <string>

namespace platform {

// Run-time error numbers the program raises or reacts to.
namespace err {
inline constexpr int kInvalidProcedureCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kCannotCreateObject = 429;
} // namespace err

// The one error type of the program: a run-time error number and its description.
// Errors travel as exceptions and are caught only where a routine reports or swallows them.
class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description);
    // An error with the standard description of its number ("File not found" for 53, ...).
    explicit RuntimeError(int number);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

// The standard description of a run-time error number; empty for numbers it does not know.
QString standardErrorDescription(int number);

// Maps an OS error (errno) met while working on `path` to the run-time error the program
// reports: a missing file 53 (76 when its folder is missing too), a missing folder 76,
// access refused 70, a full disk 61, any other failure 75.
RuntimeError osError(int errnoValue, const QString& path);

} // namespace platform
