#include "common/mod_Functions.h"
#include "platform/FileDialog.h"
#include "platform/MousePointer.h"
#include "platform/PreviewControl.h"
#include "platform/ReportControl.h"
#include "platform/RuntimeError.h"
#include "platform/Settings.h"
#include "preview/ExportReport.h"
#include "preview/frmPreview.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using testing_support::readFile;

// The preview window with its file dialog answered and its exporter recording what it wrote.
class Export : public ::testing::Test {
protected:
    Export() : scope(dialog), preview(frmPreview::instance()) {
        // A home of the test's own, with a documents folder, for the first export's default.
        previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        QDir(home.path()).mkdir(QStringLiteral("Documents"));
        preview.pri()->showDocument(platform::RenderedDocument{2, {210, 297}});
        preview.setExporter([this](const QString& path, int formatCode) {
            formats.push_back(formatCode);
            statusDuring = preview.statusText();
            emit preview.rep()->progress(2);
            statusDuring = preview.statusText();
            enabledDuring = preview.isEnabled();
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                throw platform::RuntimeError(platform::err::kPathFileAccess);
            file.write(content);
            if (failWith != 0)
                throw platform::RuntimeError(failWith);
        });
    }
    ~Export() override {
        qputenv("HOME", previousHome);
        preview.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void exportVia(const char* id, const QString& answer) {
        dialog.setAnswer(answer);
        preview.findChild<QAction*>(QLatin1String(id))->trigger();
    }
    QString rememberedFolder() {
        return ReadSetting(QStringLiteral("General"), QStringLiteral("DocsFolder"),
                           QStringLiteral("<none>"));
    }
    // The names in a folder, hidden ones included (a temporary file left behind shows here).
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    testing_support::ProgramSandbox sandbox;
    testing_support::TempFolder home;
    testing_support::TempFolder out;
    QByteArray previousHome;
    platform::AnsweringFileDialog dialog;
    platform::ScopedFileDialogRunner scope;
    frmPreview& preview;
    std::vector<int> formats;
    QByteArray content = "new report";
    int failWith = 0;
    QString statusDuring;
    bool enabledDuring = true;
};

// The first export opens in the documents folder; the Save dialog is set up to ask nothing on
// replacing a file; the file is written in the chosen folder with the name's case kept, its
// folder remembered in its own case, and the window ends ready.
TEST_F(Export, FirstExportWritesTheTypedNameAndRemembersTheFolder) {
    const QString folder = out.path() + QStringLiteral("/Out Dir");
    QDir().mkpath(folder);
    exportVia("ID_PDF", folder + QStringLiteral("/Report"));

    const platform::FileDialogRequest& request = dialog.lastRequest();
    EXPECT_EQ(request.startFolder, home.path() + QStringLiteral("/Documents"));
    EXPECT_EQ(request.title, QStringLiteral("Save file."));
    EXPECT_FALSE(request.open);
    EXPECT_FALSE(request.overwritePrompt);
    EXPECT_EQ(request.defaultExtension, QString());
    EXPECT_EQ(request.filter, QStringLiteral("Portable Document Format (*.pdf)") + QChar(u'\0') +
                                  QStringLiteral("*.PDF") + QChar(u'\0'));

    EXPECT_EQ(formats, std::vector<int>{4});
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("Report.pdf")});
    EXPECT_EQ(readFile(folder + QStringLiteral("/Report.pdf")), QByteArray("new report"));
    EXPECT_EQ(rememberedFolder(), folder + QLatin1Char('/'));
    // While writing: disabled, with the export's progress text.
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(statusDuring, QStringLiteral("Exporting report....(Page 2)"));
    EXPECT_TRUE(preview.isEnabled());
    EXPECT_TRUE(preview.tb()->isEnabled());
    EXPECT_TRUE(preview.pri()->isEnabled());
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    EXPECT_EQ(preview.statusText(), QStringLiteral("Ready."));
    EXPECT_TRUE(sandbox.messages().messages().empty());

    // The next export, of the other kind, opens where the last one wrote.
    exportVia("ID_RTF", folder + QStringLiteral("/Notes"));
    EXPECT_EQ(dialog.lastRequest().startFolder, folder + QLatin1Char('/'));
    EXPECT_EQ(formats, (std::vector<int>{4, 7}));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Notes.rtf")));
}

struct NameCase {
    const char* name;
    const char* tool;
    const char* typed;
    const char* written;
};

class ExportNames : public Export, public ::testing::WithParamInterface<NameCase> {};

// The extension is added unless the name ends in it, in any case; otherwise the name is kept.
TEST_P(ExportNames, ExtensionCheckIgnoresCaseOnly) {
    const QString folder = out.path() + QStringLiteral("/MixedCase");
    QDir().mkpath(folder);
    exportVia(GetParam().tool, folder + QLatin1Char('/') + QLatin1String(GetParam().typed));
    EXPECT_EQ(filesIn(folder), QStringList{QLatin1String(GetParam().written)});
    EXPECT_EQ(rememberedFolder(), folder + QLatin1Char('/'));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ExportNames,
    ::testing::Values(NameCase{"PlainName", "ID_PDF", "Report", "Report.pdf"},
                      NameCase{"UpperCaseExtension", "ID_PDF", "My.Report.PDF", "My.Report.PDF"},
                      NameCase{"OtherExtension", "ID_PDF", "x.rtf", "x.rtf.pdf"},
                      NameCase{"RtfMixedCase", "ID_RTF", "Notes.Rtf", "Notes.Rtf"},
                      NameCase{"PdfNameInRtfExport", "ID_RTF", "Report.pdf", "Report.pdf.rtf"}),
    [](const auto& row) { return std::string(row.param.name); });

// Choosing an existing file replaces it without a question, and leaves nothing else behind.
TEST_F(Export, ExistingFileIsReplaced) {
    const QString target = out.writeFile(QStringLiteral("Report.pdf"), "old report");
    exportVia("ID_PDF", target);
    EXPECT_EQ(readFile(target), QByteArray("new report"));
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("Report.pdf")});
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// Cancel: no file, no setting, the status text and pointer as they were.
TEST_F(Export, CancelLeavesNoTrace) {
    preview.SetStatus(QStringLiteral("Ready."));
    platform::setMousePointer(platform::kPointerDefault);
    exportVia("ID_PDF", QString());
    EXPECT_EQ(dialog.runs(), 1);
    EXPECT_TRUE(formats.empty());
    EXPECT_EQ(rememberedFolder(), QStringLiteral("<none>"));
    EXPECT_FALSE(
        platform::settings::keys(QStringLiteral("General")).contains(QStringLiteral("DocsFolder")));
    EXPECT_EQ(preview.statusText(), QStringLiteral("Ready."));
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
}

// A failing export keeps the file it was to replace, leaves no partial file, reports the error
// with the common error report and gives the window back.
TEST_F(Export, FailureKeepsTheOldFileAndEnablesTheWindow) {
    const QString target = out.writeFile(QStringLiteral("Report.pdf"), "old report");
    failWith = platform::err::kDiskFull;
    exportVia("ID_PDF", target);
    EXPECT_EQ(readFile(target), QByteArray("old report"));
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("Report.pdf")});
    ASSERT_EQ(sandbox.messages().messages().size(), 1U);
    EXPECT_EQ(sandbox.messages().messages().front().text,
              QStringLiteral("Error 61\r\n\r\nDisk full"));
    EXPECT_TRUE(preview.isEnabled());
    EXPECT_TRUE(preview.tb()->isEnabled());
    EXPECT_TRUE(preview.pri()->isEnabled());
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    // The folder was remembered before the write.
    EXPECT_EQ(rememberedFolder(), out.path() + QLatin1Char('/'));
    // The exporting flag is down again: a later build shows its own progress text.
    emit preview.rep()->progress(1);
    EXPECT_EQ(preview.statusText(), QStringLiteral("Building report....(Page 1)"));
}

// A folder that has gone since the dialog: "Path not found", nothing written.
TEST_F(Export, MissingFolderIsReported) {
    exportVia("ID_RTF", out.path() + QStringLiteral("/Gone/Report"));
    EXPECT_TRUE(formats.empty());
    ASSERT_EQ(sandbox.messages().messages().size(), 1U);
    EXPECT_EQ(sandbox.messages().messages().front().text,
              QStringLiteral("Error 76\r\n\r\nPath not found"));
    EXPECT_TRUE(preview.isEnabled());
}

} // namespace
