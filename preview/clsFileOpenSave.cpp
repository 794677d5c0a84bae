/*
 * Holds the settings of one file dialog and turns them into a platform::FileDialogRequest. File
 * types go into two parallel lists that always end in an empty spare slot. Each option is stored
 * as its own bit value in m_flags, and Flags() adds those values up. Add the types before calling
 * setDefaultFileType, because it searches the types already added; RunDialog fills in a missing
 * start folder and filter index, then builds the request and stores the chosen name.
 */
#include "preview/clsFileOpenSave.h"

#include "platform/FileDialog.h"

#include <QDir>

namespace {
// First letter of each word in capitals, the rest in lower case; words are parted by white space.
QString properCase(const QString& text) {
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        // A NUL also starts a word, so "hello WORLD" becomes "Hello World".
        if (c.isSpace() || c.isNull()) {
            wordStart = true;
        } else {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}
} // namespace

clsFileOpenSave::clsFileOpenSave() = default;

void clsFileOpenSave::AddFileType(const QString& description, const QString& pattern) {
    // Fills the spare slot and appends a new one, so the spare slot always stays last.
    m_descriptions.last() = properCase(description);
    m_patterns.last() = pattern.toUpper();
    m_descriptions.append(QString());
    m_patterns.append(QString());
}

void clsFileOpenSave::setDefaultFileType(const QString& type) {
    m_defaultFileType = type;
    // When only the spare slot exists, the type itself becomes the single file type and is shown
    // first.
    if (m_patterns.size() == 1) {
        AddFileType(type, type);
        m_filterIndex = 1;
        return;
    }
    // The spare last slot is looked at too: an empty type matches it when nothing else does.
    for (qsizetype i = 0; i < m_patterns.size(); ++i) {
        // Patterns are stored in upper case and the search is case-sensitive, so "PDF" finds
        // "*.PDF". The index is 1-based, and with no match it keeps its earlier value.
        if (m_patterns.at(i).contains(type, Qt::CaseSensitive)) {
            m_filterIndex = static_cast<int>(i + 1);
            return;
        }
    }
}

QString clsFileOpenSave::OpenOrSave() const {
    return m_open ? QStringLiteral("Open") : QStringLiteral("Save");
}

void clsFileOpenSave::setOpenOrSave(const QString& mode) {
    m_open = mode == QLatin1String("Open");
}

void clsFileOpenSave::setOption(Option bit, bool on) {
    // Each entry is 0 or its bit's value: kOverwritePrompt gives 2 and kFileMustExist gives 4096.
    // Because these values never overlap, the sum in Flags() equals their bitwise union;
    // OverwritePrompt plus HideReadOnly gives 6.
    m_flags.at(static_cast<std::size_t>(bit)) = on ? 1L << bit : 0L;
}

long clsFileOpenSave::Flags() const {
    long sum = 0;
    for (const long entry : m_flags)
        sum += entry;
    return sum;
}

QString clsFileOpenSave::FilterText() const {
    QString filter;
    // The test i + 1 < size leaves out the spare slot.
    for (qsizetype i = 0; i + 1 < m_descriptions.size(); ++i)
        filter += m_descriptions.at(i) + QChar(u'\0') + m_patterns.at(i) + QChar(u'\0');
    return filter;
}

QString clsFileOpenSave::RunDialog() {
    // These defaults are stored back into the object, so StartIn() and FilterIndex() report them
    // after the run.
    if (m_startFolder.isEmpty())
        m_startFolder = QDir::currentPath();
    if (m_filterIndex == 0)
        m_filterIndex = 1;

    platform::FileDialogRequest request;
    request.open = m_open;
    request.owner = m_owner;
    request.title = m_dialogTitle;
    request.startFolder = m_startFolder;
    request.filter = FilterText();
    request.filterIndex = m_filterIndex;
    // The proposed name fills a buffer of fixed length: a longer one is cut.
    request.fileName = m_fileName.left(kFileBufferLength);
    request.defaultExtension = m_defaultFileType;
    request.overwritePrompt = OverwritePrompt();
    request.fileMustExist = FileMustExist();
    request.allowMultiselect = AllowMultiselect();
    request.resolveLinks = !NoDeReferencedLinks();

    m_result = platform::fileDialogRunner().run(request);
    return m_result;
}
