#pragma once

#include "platform/report/Document.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform::report {

// A report definition file (Reports.xml) read into memory. The vocabulary is described element
// by element in docs/report-definition.md.

// A report data file the definition reads, with the fields its header line names.
struct FileSpec {
    QString name;
    QStringList fields;
    // The field that takes the surplus of a record with more fields than the header: its
    // values may themselves hold the separator (definition texts). Defaults to the last field.
    int freeField = -1;
};

// A field of one of the files in scope, resolved when the definition is read.
struct FieldRef {
    int file = -1;
    int field = -1;
};

// A text with placeholders: "{Owner}.{Name}", "Page {page} of {pages}".
struct Template {
    enum class PartKind { Literal, Field, Special };
    enum class Special { PrintDate, Title, Subject, Chapter, Page, Pages, Chapters, Server };
    struct Part {
        PartKind kind = PartKind::Literal;
        QString text;   // Literal
        FieldRef field; // Field
        Special special = Special::PrintDate;
    };
    std::vector<Part> parts;
    bool isEmpty() const { return parts.empty(); }
};

// Records of `file` that belong to the record in scope: each link pairs a field of `file` with
// a field of a file in scope. `file` -1: the record in scope itself.
struct Source {
    int file = -1;
    struct Link {
        int field = -1;
        FieldRef master;
    };
    std::vector<Link> links;
};

// A grid field or a table column.
struct Column {
    FieldRef field;
    QString label;
    double width = 1.0; // table columns: share of the table's width
    Align align = Align::Left;
};

// One block of an object's documentation.
struct Element {
    enum class Kind { Grid, Table, Text, Group };
    Kind kind = Kind::Grid;
    QString title;
    Source source;                 // the records shown: one grid item, table row or text each
    std::vector<Source> joins;     // further files whose one linked record adds fields
    Template itemTitle;            // grid items, group headings
    std::vector<Column> columns;   // grid fields, table columns, the text's one field
    std::vector<Element> children; // group
    int columnsPerRow = 2;         // grid: label/value pairs side by side
};

struct Chapter {
    QString title;
    Source source;        // one object per record
    Template objectTitle; // the object's heading
    std::vector<Element> elements;
};

struct ReportDefinition {
    QString path;       // the definition file
    QString name;       // "DB Main"
    QString title;      // "Database documentation"
    QString dataSource; // the data source file, as written ("[APP_PATH]/vsw.dsn")
    QSizeF pageSize{210.0, 297.0};
    bool paperFromSystem = false; // paper="auto": Letter where the system's default is Letter
    QMarginsF margins{18.0, 18.0, 18.0, 18.0};
    QString font = QStringLiteral("DejaVu Sans");
    QString monoFont = QStringLiteral("DejaVu Sans Mono");
    std::vector<FileSpec> files;

    Source subjectSource; // the record the title page and running matter take fields from
    Template subject;
    Template headerLeft, headerRight, footerLeft, footerRight;

    bool titlePage = false;
    Template titleText, subtitleText;
    std::vector<std::pair<QString, Template>> titleProperties;

    bool contents = false;
    QString contentsTitle;
    int contentsDepth = 2;

    std::vector<Chapter> chapters;

    int fileIndex(const QString& name) const;
};

// The error numbers of the report engine.
inline constexpr int kBadDefinition = 20001;
inline constexpr int kReportMissing = 20002;
inline constexpr int kBadDataSource = 20003;

// Reads report `name` from the definition file at `path`. Raises platform::RuntimeError
// (kBadDefinition) naming the file, line and column for a malformed file, an unknown element
// or attribute, or a reference to a file or field the definition does not declare;
// kReportMissing when the file holds no report of that name; 53 when the file is missing.
ReportDefinition readDefinition(const QString& path, const QString& name);

} // namespace platform::report
