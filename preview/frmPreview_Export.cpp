// The preview window's exports: the report in the window's report control, written to a PDF or
// RTF file the user picks.
#include "common/mod_Functions.h"
#include "platform/MousePointer.h"
#include "platform/PreviewControl.h"
#include "platform/ReportControl.h"
#include "platform/SafeFile.h"
#include "preview/ExportReport.h"
#include "preview/clsFileOpenSave.h"
#include "preview/frmPreview.h"

#include <QToolBar>

#include <memory>

void frmPreview::ExportPdf() {
    Export(PdfExportFormat());
}

void frmPreview::ExportRtf() {
    Export(RtfExportFormat());
}

void frmPreview::setExporter(Exporter exporter) {
    m_exporter = std::move(exporter);
}

void frmPreview::Export(const ExportFormat& format) {
    const QString startFolder = ReadSetting(QLatin1String(kExportSection),
                                            QLatin1String(kExportFolderKey), GetDocumentsFolder());

    QString chosen;
    {
        auto dialog = std::make_unique<clsFileOpenSave>();
        dialog->AddFileType(format.description, format.pattern);
        dialog->setAllowMultiselect(false);
        dialog->setCreatePrompt(false);
        dialog->setDialogTitle(QStringLiteral("Save file."));
        dialog->setExplorer(true);
        dialog->setExtensionDifferent(false);
        dialog->setFileMustExist(false);
        dialog->setHideReadOnly(true);
        dialog->sethWnd(this);
        dialog->setLongNames(true);
        dialog->setNoReadOnlyReturn(true);
        dialog->setOpenOrSave(QStringLiteral("Save"));
        dialog->setPathMustExist(true);
        dialog->setShareAware(true);
        dialog->setShowHelp(false);
        dialog->setStartIn(startFolder);
        // No overwrite question and no extension of the dialog's own: the export replaces a
        // chosen file and adds its extension itself.
        dialog->RunDialog();
        chosen = dialog->Result();
    }
    if (chosen.isEmpty())
        return;

    platform::setMousePointer(platform::kPointerHourglass);
    m_tb->setEnabled(false);
    m_pri->setEnabled(false);
    setEnabled(false);

    WriteSetting(QLatin1String(kExportSection), QLatin1String(kExportFolderKey), FolderOf(chosen));
    const QString fileName = ExportFileName(chosen, format.extension);

    m_exporting = true;
    try {
        // Written beside the target and renamed into place when complete: a failed export
        // leaves neither half a file nor a destroyed old one.
        platform::writeFileReplacing(fileName, [&](const QString& path) {
            if (m_exporter)
                m_exporter(path, format.formatCode);
            else
                m_rep->renderToFile(path, format.formatCode);
        });
    } catch (const platform::RuntimeError& error) {
        m_tb->setEnabled(true);
        m_pri->setEnabled(true);
        setEnabled(true);
        m_exporting = false;
        SetStatus(QString());
        ShowError(error);
        return;
    }
    m_tb->setEnabled(true);
    m_pri->setEnabled(true);
    setEnabled(true);
    m_exporting = false;
    platform::setMousePointer(platform::kPointerDefault);
    SetStatus(QStringLiteral("Ready."));
}
