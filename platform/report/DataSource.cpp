#include "platform/report/DataSource.h"

#include "platform/RuntimeError.h"
#include "platform/report/Definition.h"

#include <QFile>
#include <QStringDecoder>

namespace platform::report {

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
            settings.extension = value.startsWith(u'.') ? value.mid(1) : value;
        } else if (key == QLatin1String("delimiter") && value.size() == 1) {
            settings.separator = value.front();
        } else if (key == QLatin1String("colnameheader")) {
            settings.header = value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
                              value != QLatin1String("0");
        } else if (key == QLatin1String("characterset")) {
            settings.characterSet = value;
        }
    }
    if (!folder)
        throw RuntimeError(kBadDataSource,
                           QStringLiteral("The data source %1 names no DefaultDir").arg(path));
    const QString set = settings.characterSet.toLower();
    if (set != QLatin1String("system") && set != QLatin1String("ansi") &&
        !QStringConverter::encodingForName(settings.characterSet.toLatin1().constData()))
        throw RuntimeError(
            kBadDataSource,
            QStringLiteral("Unknown character set %1 in %2").arg(settings.characterSet, path));
    return settings;
}

ReportData::ReportData(const ReportDefinition& definition, DataSourceSettings settings)
    : m_definition(definition), m_settings(std::move(settings)), m_records(definition.files.size()),
      m_read(definition.files.size(), false), m_notes(definition.files.size()),
      m_texts(definition.files.size()) {}

const std::vector<QStringList>& ReportData::records(int file) const {
    const auto index = static_cast<std::size_t>(file);
    if (!m_read[index])
        read(file);
    return m_records[index];
}

void ReportData::readAll() const {
    for (std::size_t i = 0; i < m_read.size(); ++i)
        records(static_cast<int>(i));
}

QStringList ReportData::notes() const {
    QStringList all;
    for (const QString& note : m_notes)
        if (!note.isEmpty())
            all += note.split(u'\n');
    return all;
}

const std::vector<int>& ReportData::matching(int file, const std::vector<int>& fields,
                                             const QStringList& values) const {
    QString indexKey = QString::number(file);
    for (int field : fields)
        indexKey += u',' + QString::number(field);
    auto index = m_indexes.find(indexKey);
    if (index == m_indexes.end()) {
        QHash<QString, std::vector<int>> built;
        const std::vector<QStringList>& all = records(file);
        for (std::size_t r = 0; r < all.size(); ++r) {
            QString key;
            for (int field : fields)
                key += all[r][field] + u'\x1f';
            built[key].push_back(static_cast<int>(r));
        }
        index = m_indexes.insert(indexKey, std::move(built));
    }
    QString key;
    for (const QString& value : values)
        key += value + u'\x1f';
    static const std::vector<int> kNone;
    const auto found = index->constFind(key);
    return found == index->cend() ? kNone : found.value();
}

void ReportData::read(int fileNumber) const {
    const auto index = static_cast<std::size_t>(fileNumber);
    m_read[index] = true;
    const FileSpec& spec = m_definition.files[index];
    const QString name = spec.name + u'.' + m_settings.extension;
    QFile file(m_settings.folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return; // a missing file is an empty set
    const QByteArray bytes = file.readAll();
    const QString set = m_settings.characterSet.toLower();
    QStringDecoder decoder = set == QLatin1String("system") || set == QLatin1String("ansi")
                                 ? QStringDecoder(QStringConverter::System)
                                 : QStringDecoder(m_settings.characterSet.toLatin1().constData());
    // The values point into the file's decoded text, kept here: one block of memory per file
    // rather than one per value (a large report has millions of values).
    m_texts[index] = decoder.decode(bytes);
    const QString& text = m_texts[index];
    const auto value = [](QStringView view) {
        return view.isEmpty() ? QString() : QString::fromRawData(view.data(), view.size());
    };

    // The lines, without their CR LF; the empty text after the last line end is no line.
    QList<QStringView> lines = QStringView(text).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QStringView& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);

    // Where each declared field sits in the file's lines.
    std::vector<int> position(static_cast<std::size_t>(spec.fields.size()), -1);
    qsizetype width = spec.fields.size();
    qsizetype first = 0;
    QStringList notes;
    int freeAt = spec.freeField;
    if (m_settings.header && !lines.isEmpty()) {
        const QStringList header = lines.front().toString().split(m_settings.separator);
        width = header.size();
        first = 1;
        for (qsizetype f = 0; f < spec.fields.size(); ++f)
            position[static_cast<std::size_t>(f)] =
                static_cast<int>(header.indexOf(spec.fields[f]));
        freeAt = position[static_cast<std::size_t>(spec.freeField)];
        if (freeAt < 0)
            freeAt = static_cast<int>(width) - 1;
        QStringList unknown;
        for (const QString& field : header)
            if (!spec.fields.contains(field))
                unknown += field;
        QStringList missing;
        for (qsizetype f = 0; f < spec.fields.size(); ++f)
            if (position[static_cast<std::size_t>(f)] < 0)
                missing += spec.fields[f];
        if (!unknown.isEmpty())
            notes += QStringLiteral("%1: the fields %2 are not in the report definition and are "
                                    "not shown.")
                         .arg(name, unknown.join(QStringLiteral(", ")));
        if (!missing.isEmpty())
            notes += QStringLiteral("%1: the header line lacks the fields %2; they are shown "
                                    "empty.")
                         .arg(name, missing.join(QStringLiteral(", ")));
    } else {
        for (std::size_t f = 0; f < position.size(); ++f)
            position[f] = static_cast<int>(f);
    }

    std::vector<QStringList>& records = m_records[index];
    records.reserve(static_cast<std::size_t>(lines.size() - first));
    int longer = 0, shorter = 0;
    qsizetype firstLonger = 0, firstShorter = 0;
    const QString separator(m_settings.separator);
    for (qsizetype l = first; l < lines.size(); ++l) {
        QList<QStringView> values = lines[l].split(m_settings.separator);
        if (values.size() > width) {
            if (longer++ == 0)
                firstLonger = l + 1;
        } else if (values.size() < width) {
            if (shorter++ == 0)
                firstShorter = l + 1;
        }
        // The file's values, the surplus joined back into the free-text field.
        QStringList fileValues;
        fileValues.reserve(width);
        const qsizetype surplus = std::max<qsizetype>(0, values.size() - width);
        for (qsizetype v = 0; v < values.size(); ++v) {
            if (v == freeAt && surplus > 0) {
                QString joined = values[v].toString();
                for (qsizetype s = 1; s <= surplus; ++s) {
                    joined += separator;
                    joined += values[v + s];
                }
                fileValues += joined;
                v += surplus;
            } else {
                fileValues += value(values[v]);
            }
        }
        QStringList record;
        record.reserve(spec.fields.size());
        for (int at : position)
            record += at >= 0 && at < fileValues.size() ? fileValues[at] : QString();
        records.push_back(std::move(record));
    }
    const QString freeName =
        m_settings.header && first == 1 && freeAt >= 0
            ? lines.front().toString().split(m_settings.separator).value(freeAt)
            : spec.fields[spec.freeField];
    if (longer > 0)
        notes += QStringLiteral("%1: %2 record(s) hold more fields than the header names (first "
                                "at line %3); the surplus is shown in %4, joined by \"%5\".")
                     .arg(name)
                     .arg(longer)
                     .arg(firstLonger)
                     .arg(freeName, separator);
    if (shorter > 0)
        notes += QStringLiteral("%1: %2 record(s) hold fewer fields than the header names (first "
                                "at line %3); the missing fields are shown empty.")
                     .arg(name)
                     .arg(shorter)
                     .arg(firstShorter);
    m_notes[index] = notes.join(u'\n');
}

} // namespace platform::report
