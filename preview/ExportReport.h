#pragma once

#include <QString>

// What sets the two exports of the preview window apart.
struct ExportFormat {
    QString description; // the Save dialog's file type
    QString pattern;
    QString extension; // ensured on the file name
    int formatCode;    // the report control's file format
};

inline constexpr int kFormatPdf = 4;
inline constexpr int kFormatRtf = 7;

const ExportFormat& PdfExportFormat();
const ExportFormat& RtfExportFormat();

// The setting that remembers the folder of the last export.
inline constexpr const char* kExportSection = "General";
inline constexpr const char* kExportFolderKey = "DocsFolder";

// The file an export writes for the name chosen in the dialog: the name as typed, its case
// kept, with the extension appended unless the name already ends in it (in any case).
QString ExportFileName(const QString& chosen, const QString& extension);
