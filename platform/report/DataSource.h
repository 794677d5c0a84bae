#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace platform::report {

struct ReportDefinition;

// Where and how the report data files are read, from the data source file (vsw.dsn).
struct DataSourceSettings {
    QString folder; // DefaultDir
    QString extension = QStringLiteral("txt");
    QChar separator = u'|'; // Delimiter
    bool header = true;     // ColNameHeader: the first line names the fields
    QString characterSet = QStringLiteral("System"); // System (the locale's, UTF-8), UTF-8, ...
};

// "[APP_PATH]" that the installation never replaced (a build folder) stands for the program's
// folder; backslashes become slashes.
QString resolveAppPath(QString path, const QString& programFolder);

// Reads the data source file. Raises platform::RuntimeError when it cannot be read or names no
// folder or an unknown character set.
DataSourceSettings readDataSource(const QString& path, const QString& programFolder);

// The records of the files a definition declares, read when first asked for.
//
// Each file is read as the gatherers write it: the character set of the data source, CR LF
// (or LF) after every line, the first line naming the fields. Fields are taken by the names
// the header line gives them, so a file whose fields come in another order still reads. A file
// that is missing or holds only its header is an empty set.
//
// A record is never dropped. One with more fields than the header names keeps the surplus in
// the file's free-text field (the declared freeText, else the last field), joined back with
// the separator: the surplus comes from separators inside a definition text. One with fewer
// fields leaves the missing ones empty. Both are counted in notes(), which the report shows.
//
// The values share the memory of their file's text: each record keeps only where its values lie
// in it, so the data in memory is the files' text and eight bytes per value (a large report has
// millions of values). A document laid out from them must not outlive the ReportData (Layout's
// shared-pointer constructor keeps it alive).
class ReportData {
public:
    ReportData(const ReportDefinition& definition, DataSourceSettings settings);

    const DataSourceSettings& settings() const { return m_settings; }
    // The number of records of the definition's file `file`.
    int recordCount(int file) const;
    // The value of declared field `field` of record `record` (0-based) of `file`; the caller
    // keeps both within range.
    QString value(int file, int record, int field) const {
        const File& f = m_files[static_cast<std::size_t>(file)];
        const Span span =
            f.spans[static_cast<std::size_t>(record) * f.width + static_cast<std::size_t>(field)];
        return span.length == 0 ? QString()
                                : QString::fromRawData(f.text.constData() + span.start,
                                                       static_cast<qsizetype>(span.length));
    }
    // Every value of a record, one per declared field.
    QStringList record(int file, int record) const;
    // The records of `file` whose `fields` hold `values` (in the same order), in file order.
    const std::vector<int>& matching(int file, const std::vector<int>& fields,
                                     const QStringList& values) const;
    // What did not read as the headers say, one line per file and kind of trouble.
    QStringList notes() const;

    // Reads every file now (the layout asks for them one by one otherwise).
    void readAll() const;

private:
    struct Span {
        std::uint32_t start = 0, length = 0; // in the file's text
    };
    struct File {
        bool read = false;
        QString text;            // the file's decoded text
        std::size_t width = 0;   // declared fields
        std::size_t count = 0;   // records
        std::vector<Span> spans; // width per record
        QString notes;
    };
    const File& file(int number) const;
    void read(int number) const;

    const ReportDefinition& m_definition;
    DataSourceSettings m_settings;
    mutable std::vector<File> m_files;
    mutable QHash<QString, QHash<QString, std::vector<int>>> m_indexes;
};

} // namespace platform::report
