#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QWidget;

// The Open and Save file dialog behind properties: the caller adds file types, sets a title,
// a start folder and option switches, runs the dialog and reads the chosen file name. One
// object per use. The dialog itself runs through platform::fileDialogRunner().
class clsFileOpenSave {
public:
    // Option bits, as the flag sum numbers them.
    enum Option : int {
        kReadOnly = 0,
        kOverwritePrompt = 1,
        kHideReadOnly = 2,
        kNoChangeDirectory = 3,
        kShowHelp = 4,
        kNoValidate = 8,
        kAllowMultiselect = 9,
        kExtensionDifferent = 10,
        kPathMustExist = 11,
        kFileMustExist = 12,
        kCreatePrompt = 13,
        kShareAware = 14,
        kNoReadOnlyReturn = 15,
        kNoTestFileCreate = 16,
        kNoNetworkButton = 17,
        kNoLongNames = 18,
        kExplorer = 19,
        kNoDeReferencedLinks = 20,
        kLongNames = 21,
    };
    static constexpr int kOptionCount = 22;
    // The proposed file name's buffer, in characters.
    static constexpr int kFileBufferLength = 256;

    clsFileOpenSave();

    // Stores the description in proper case and the pattern in upper case.
    void AddFileType(const QString& description, const QString& pattern);

    bool AllowMultiselect() const { return option(kAllowMultiselect); }
    void setAllowMultiselect(bool on) { setOption(kAllowMultiselect, on); }
    bool CreatePrompt() const { return option(kCreatePrompt); }
    void setCreatePrompt(bool on) { setOption(kCreatePrompt, on); }
    QString DefaultFileType() const { return m_defaultFileType; }
    // Stores the default extension and chooses the file type shown first (see the .cpp).
    void setDefaultFileType(const QString& type);
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& title) { m_dialogTitle = title; }
    bool Explorer() const { return option(kExplorer); }
    void setExplorer(bool on) { setOption(kExplorer, on); }
    bool ExtensionDifferent() const { return option(kExtensionDifferent); }
    void setExtensionDifferent(bool on) { setOption(kExtensionDifferent, on); }
    bool FileMustExist() const { return option(kFileMustExist); }
    void setFileMustExist(bool on) { setOption(kFileMustExist, on); }
    QString Filename() const { return m_fileName; }
    void setFilename(const QString& name) { m_fileName = name; }
    bool HideReadOnly() const { return option(kHideReadOnly); }
    void setHideReadOnly(bool on) { setOption(kHideReadOnly, on); }
    QWidget* hWnd() const { return m_owner; }
    void sethWnd(QWidget* owner) { m_owner = owner; }
    bool LongNames() const { return option(kLongNames); }
    void setLongNames(bool on) { setOption(kLongNames, on); }
    bool NoChangeDirectory() const { return option(kNoChangeDirectory); }
    void setNoChangeDirectory(bool on) { setOption(kNoChangeDirectory, on); }
    bool NoDeReferencedLinks() const { return option(kNoDeReferencedLinks); }
    void setNoDeReferencedLinks(bool on) { setOption(kNoDeReferencedLinks, on); }
    bool NoLongNames() const { return option(kNoLongNames); }
    void setNoLongNames(bool on) { setOption(kNoLongNames, on); }
    bool NoNetworkButton() const { return option(kNoNetworkButton); }
    void setNoNetworkButton(bool on) { setOption(kNoNetworkButton, on); }
    bool NoReadOnlyReturn() const { return option(kNoReadOnlyReturn); }
    void setNoReadOnlyReturn(bool on) { setOption(kNoReadOnlyReturn, on); }
    bool NoTestFileCreate() const { return option(kNoTestFileCreate); }
    void setNoTestFileCreate(bool on) { setOption(kNoTestFileCreate, on); }
    bool NoValidate() const { return option(kNoValidate); }
    void setNoValidate(bool on) { setOption(kNoValidate, on); }
    // "Open" or "Save"; setting exactly "Open" selects the Open dialog, any other text Save.
    QString OpenOrSave() const;
    void setOpenOrSave(const QString& mode);
    bool OverwritePrompt() const { return option(kOverwritePrompt); }
    void setOverwritePrompt(bool on) { setOption(kOverwritePrompt, on); }
    bool PathMustExist() const { return option(kPathMustExist); }
    void setPathMustExist(bool on) { setOption(kPathMustExist, on); }
    bool ReadOnly() const { return option(kReadOnly); }
    void setReadOnly(bool on) { setOption(kReadOnly, on); }
    // The file chosen by the last RunDialog; empty when none.
    QString Result() const { return m_result; }
    // Runs the dialog; returns the same text as Result().
    QString RunDialog();
    bool ShareAware() const { return option(kShareAware); }
    void setShareAware(bool on) { setOption(kShareAware, on); }
    bool ShowHelp() const { return option(kShowHelp); }
    void setShowHelp(bool on) { setOption(kShowHelp, on); }
    QString StartIn() const { return m_startFolder; }
    void setStartIn(const QString& folder) { m_startFolder = folder; }

    // The sum of the option entries: the flags the dialog is run with.
    long Flags() const;
    // The filter text: each added type's description and pattern, each followed by a NUL.
    QString FilterText() const;
    // 1-based index of the file type shown first; 0 until chosen.
    int FilterIndex() const { return m_filterIndex; }

private:
    bool option(Option bit) const { return m_flags.at(static_cast<std::size_t>(bit)) >= 1; }
    void setOption(Option bit, bool on);

    // The last element of both lists is always a spare empty slot.
    QStringList m_descriptions{QString()};
    QStringList m_patterns{QString()};
    std::array<long, kOptionCount> m_flags{};
    QString m_dialogTitle;
    QString m_startFolder;
    QString m_defaultFileType;
    int m_filterIndex = 0;
    QString m_fileName;
    QWidget* m_owner = nullptr; // Not owned.
    bool m_open = false;
    QString m_result;
};
