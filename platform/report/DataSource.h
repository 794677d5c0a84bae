#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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
// The values share the memory of their file's text: a document laid out from them must not
// outlive the ReportData (Layout's shared-pointer constructor keeps it alive).
class ReportData {
public:
    ReportData(const ReportDefinition& definition, DataSourceSettings settings);

    const DataSourceSettings& settings() const { return m_settings; }
    // The records of the definition's file `file`, each with one value per declared field.
    const std::vector<QStringList>& records(int file) const;
    // The records of `file` whose `fields` hold `values` (in the same order), in file order.
    const std::vector<int>& matching(int file, const std::vector<int>& fields,
                                     const QStringList& values) const;
    // What did not read as the headers say, one line per file and kind of trouble.
    QStringList notes() const;

    // Reads every file now (the layout asks for them one by one otherwise).
    void readAll() const;

private:
    void read(int file) const;

    const ReportDefinition& m_definition;
    DataSourceSettings m_settings;
    mutable std::vector<std::vector<QStringList>> m_records;
    mutable std::vector<bool> m_read;
    mutable std::vector<QString> m_notes;
    mutable std::vector<QString> m_texts; // each file's text; the values point into it
    mutable QHash<QString, QHash<QString, std::vector<int>>> m_indexes;
};

} // namespace platform::report
