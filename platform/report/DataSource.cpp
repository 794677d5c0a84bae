/*
 * Reads the data source settings file into DataSourceSettings, then serves the report data files
 * those settings point to, reading each file only when it is first asked for. file() triggers
 * read(), which decodes a whole file into one QString, splits it into lines and maps each declared
 * field to a column by the header line. For every value it stores only a start and length Span
 * into that text. value(), record() and matching() all read through those spans, and matching()
 * also builds and caches a hash index per file and field list in m_indexes. Anything that reads
 * oddly is gathered as note lines per file.
 */
#include "platform/report/DataSource.h"

#include "platform/RuntimeError.h"
#include "platform/report/Definition.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace platform::report {

// The placeholder is replaced before backslashes are converted, so any backslashes in
// programFolder become slashes too.
QString resolveAppPath(QString path, const QString& programFolder) {
    path.replace(QLatin1String("[APP_PATH]"), programFolder);
    path.replace(u'\\', u'/');
    return path;
}

DataSourceSettings readDataSource(const QString& path, const QString& programFolder) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(kBadDataSource,
                           QStringLiteral("Data source file missing: %1").arg(path));
    DataSourceSettings settings;
    bool folder = false;
    // Each line is split at its first '=' only, and keys are lowercased so they match in any case;
    // a later duplicate key overwrites an earlier one.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'[') || line.startsWith(u';') || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("defaultdir")) {
            settings.folder = resolveAppPath(value, programFolder);
            folder = true;
        } else if (key == QLatin1String("extension")) {
            // A leading dot is dropped because read() joins name, '.' and extension, so ".csv" and
            // "csv" both give "csv".
            settings.extension = value.startsWith(u'.') ? value.mid(1) : value;
        } else if (key == QLatin1String("delimiter") && value.size() == 1) {
            settings.separator = value.front();
        } else if (key == QLatin1String("colnameheader")) {
            // Any value other than "false" (in any case) or "0" turns the header on, so "no"
            // counts as true.
            settings.header = value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
                              value != QLatin1String("0");
        } else if (key == QLatin1String("characterset")) {
            settings.characterSet = value;
        }
    }
    // This is checked after the loop so DefaultDir may stand on any line of the file.
    if (!folder)
        throw RuntimeError(kBadDataSource,
                           QStringLiteral("The data source %1 names no DefaultDir").arg(path));
    const QString set = settings.characterSet.toLower();
    // "System" and "ANSI" are accepted in any case without a codec lookup because read() maps them
    // to the system converter. Any other name must be known to QStringConverter so that read() can
    // build its decoder.
    if (set != QLatin1String("system") && set != QLatin1String("ansi") &&
        !QStringConverter::encodingForName(settings.characterSet.toLatin1().constData()))
        throw RuntimeError(
            kBadDataSource,
            QStringLiteral("Unknown character set %1 in %2").arg(settings.characterSet, path));
    return settings;
}

// Starts with one unread File per declared file and keeps a reference to the definition, which
// must outlive this object.
ReportData::ReportData(const ReportDefinition& definition, DataSourceSettings settings)
    : m_definition(definition), m_settings(std::move(settings)), m_files(definition.files.size()) {}

// read() sets f.read first, so each file is read at most once, even when it is missing. The
// returned reference stays usable because m_files is never resized after construction.
const ReportData::File& ReportData::file(int number) const {
    const File& f = m_files[static_cast<std::size_t>(number)];
    if (!f.read)
        read(number);
    return f;
}

int ReportData::recordCount(int number) const {
    return static_cast<int>(file(number).count);
}

QStringList ReportData::record(int number, int index) const {
    const File& f = file(number);
    QStringList values;
    for (std::size_t field = 0; field < f.width; ++field)
        values += value(number, index, static_cast<int>(field));
    return values;
}

void ReportData::readAll() const {
    for (std::size_t i = 0; i < m_files.size(); ++i)
        file(static_cast<int>(i));
}

// notes() does not call file(), so files not yet read add nothing; call readAll() first to get the
// notes of every file.
QStringList ReportData::notes() const {
    QStringList all;
    for (const File& f : m_files)
        if (!f.notes.isEmpty())
            all += f.notes.split(u'\n');
    return all;
}

// The index key is the file number followed by the field numbers, so file 2 with fields {0,3}
// gives "2,0,3". The first call for a combination scans every record once and caches the result.
const std::vector<int>& ReportData::matching(int file, const std::vector<int>& fields,
                                             const QStringList& values) const {
    QString indexKey = QString::number(file);
    for (int field : fields)
        indexKey += u',' + QString::number(field);
    auto index = m_indexes.find(indexKey);
    if (index == m_indexes.end()) {
        QHash<QString, std::vector<int>> built;
        const int count = recordCount(file);
        for (int r = 0; r < count; ++r) {
            QString key;
            for (int field : fields)
                key += value(file, r, field) + u'\x1f';
            built[key].push_back(r);
        }
        index = m_indexes.insert(indexKey, std::move(built));
    }
    QString key;
    for (const QString& value : values)
        key += value + u'\x1f';
    // A static empty vector lets a reference be returned when no record matches.
    static const std::vector<int> kNone;
    const auto found = index->constFind(key);
    return found == index->cend() ? kNone : found.value();
}

void ReportData::read(int fileNumber) const {
    File& f = m_files[static_cast<std::size_t>(fileNumber)];
    f.read = true;
    const FileSpec& spec = m_definition.files[static_cast<std::size_t>(fileNumber)];
    f.width = static_cast<std::size_t>(spec.fields.size());
    const QString name = spec.name + u'.' + m_settings.extension;
    QFile source(m_settings.folder + u'/' + name);
    // When the file is missing, count stays 0 and read is already true, so recordCount() gives 0.
    if (!source.open(QIODevice::ReadOnly))
        return; // a missing file is an empty set
    const QString set = m_settings.characterSet.toLower();
    QStringDecoder decoder = set == QLatin1String("system") || set == QLatin1String("ansi")
                                 ? QStringDecoder(QStringConverter::System)
                                 : QStringDecoder(m_settings.characterSet.toLatin1().constData());
    f.text = decoder.decode(source.readAll());
    source.close();
    const QString& text = f.text;
    // Span holds 32-bit starts and lengths, so a text longer than that range could not be
    // addressed.
    if (static_cast<std::uint64_t>(text.size()) > std::numeric_limits<std::uint32_t>::max())
        throw RuntimeError(kBadDataSource,
                           QStringLiteral("The report data file %1 is too large").arg(name));

    // The lines, without their CR LF; the empty text after the last line end is no line.
    std::vector<QStringView> lines;
    // A text that ends in '\n' stops at its size, so it yields no empty last line; a text without
    // a final line end still yields its last line.
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf(u'\n', at);
        if (end < 0)
            end = text.size();
        QStringView line(text.constData() + at, end - at);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.push_back(line);
        at = end + 1;
    }

    // Where each declared field sits in the file's lines.
    std::vector<int> position(f.width, -1);
    // width is the number of values a line is expected to hold: the header's column count when
    // there is a header, otherwise the declared field count.
    qsizetype width = spec.fields.size();
    std::size_t first = 0;
    QStringList notes;
    int freeAt = spec.freeField;
    const QChar separator = m_settings.separator;
    // Each declared field takes its column in the header, or -1 when absent. freeAt becomes the
    // free field's column, or the last header column when the free field is absent.
    if (m_settings.header && !lines.empty()) {
        const QStringList header = lines.front().toString().split(separator);
        width = header.size();
        first = 1;
        for (qsizetype field = 0; field < spec.fields.size(); ++field)
            position[static_cast<std::size_t>(field)] =
                static_cast<int>(header.indexOf(spec.fields[field]));
        freeAt = position[static_cast<std::size_t>(spec.freeField)];
        if (freeAt < 0)
            freeAt = static_cast<int>(width) - 1;
        QStringList unknown;
        for (const QString& field : header)
            if (!spec.fields.contains(field))
                unknown += field;
        QStringList missing;
        for (qsizetype field = 0; field < spec.fields.size(); ++field)
            if (position[static_cast<std::size_t>(field)] < 0)
                missing += spec.fields[field];
        if (!unknown.isEmpty())
            notes += QStringLiteral("%1: the fields %2 are not in the report definition and are "
                                    "not shown.")
                         .arg(name, unknown.join(QStringLiteral(", ")));
        if (!missing.isEmpty())
            notes += QStringLiteral("%1: the header line lacks the fields %2; they are shown "
                                    "empty.")
                         .arg(name, missing.join(QStringLiteral(", ")));
    } else {
        // Without a header, declared fields map to columns in order and freeAt stays the declared
        // index.
        for (std::size_t field = 0; field < position.size(); ++field)
            position[field] = static_cast<int>(field);
    }

    // The header line is not a record, so a file that holds only its header gives 0 records.
    const std::size_t count = lines.size() > first ? lines.size() - first : 0;
    f.count = count;
    f.spans.resize(count * f.width);
    int longer = 0, shorter = 0;
    std::size_t firstLonger = 0, firstShorter = 0;
    std::vector<std::pair<qsizetype, qsizetype>> values; // each value's start and end
    for (std::size_t l = first; l < lines.size(); ++l) {
        const QStringView line = lines[l];
        // base is the line's offset in the text, so the stored spans are offsets into the whole
        // text.
        const qsizetype base = line.data() - text.constData();
        values.clear();
        // Empty pieces are kept: "a||b" gives three values and an empty line gives one empty
        // value.
        for (qsizetype at = 0;;) {
            const qsizetype end = line.indexOf(separator, at);
            values.emplace_back(base + at, base + (end < 0 ? line.size() : end));
            if (end < 0)
                break;
            at = end + 1;
        }
        const auto size = static_cast<qsizetype>(values.size());
        if (size > width) {
            // l indexes all lines, header included, so l + 1 is the 1-based line number in the
            // file.
            if (longer++ == 0)
                firstLonger = l + 1;
        } else if (size < width) {
            if (shorter++ == 0)
                firstShorter = l + 1;
        }
        // The file's values, the surplus (separators inside a definition text) kept in the
        // free-text field: the text from its first piece to its last, separators included.
        const qsizetype surplus = std::max<qsizetype>(0, size - width);
        const qsizetype fileValues = size - surplus;
        const auto fileSpan = [&](qsizetype at) {
            const auto piece = [&](qsizetype v) { return values[static_cast<std::size_t>(v)]; };
            qsizetype begin = 0, end = 0;
            if (surplus > 0 && at == freeAt) {
                begin = piece(at).first;
                end = piece(at + surplus).second;
            } else {
                const auto [b, e] = piece(surplus > 0 && at > freeAt ? at + surplus : at);
                begin = b;
                end = e;
            }
            return Span{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)};
        };
        Span* record = f.spans.data() + (l - first) * f.width;
        for (std::size_t field = 0; field < f.width; ++field) {
            const int at = position[field];
            // Columns past the pieces of a short line, and fields absent from the header, get the
            // empty Span, which value() returns as a null QString.
            record[field] = at >= 0 && at < fileValues ? fileSpan(at) : Span{};
        }
    }
    // The note names the free column as the header calls it when there is a header, otherwise by
    // its declared name.
    const QString freeName = m_settings.header && first == 1 && freeAt >= 0
                                 ? lines.front().toString().split(separator).value(freeAt)
                                 : spec.fields[spec.freeField];
    if (longer > 0)
        notes += QStringLiteral("%1: %2 record(s) hold more fields than the header names (first "
                                "at line %3); the surplus is shown in %4, joined by \"%5\".")
                     .arg(name)
                     .arg(longer)
                     .arg(firstLonger)
                     .arg(freeName, QString(separator));
    if (shorter > 0)
        notes += QStringLiteral("%1: %2 record(s) hold fewer fields than the header names (first "
                                "at line %3); the missing fields are shown empty.")
                     .arg(name)
                     .arg(shorter)
                     .arg(firstShorter);
    // Notes are joined with '\n' here and split again by notes().
    f.notes = notes.join(u'\n');
}

} // namespace platform::report
