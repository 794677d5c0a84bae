#pragma once

// Fuzz input written to a file, for readers that take a path.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzing {

// A folder of the fuzzer's own, for the life of the process.
inline QString scratchFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

// Writes the input to `name` in the scratch folder and returns its path.
inline QString writeInput(const QString& name, const std::uint8_t* data, std::size_t size) {
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace fuzzing
