#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"
#include "platform/report/Document.h"
#include "platform/report/Layout.h"

#include <memory>

namespace report_fixture {

// "DB Main" of the shipped Reports.xml laid out to its end over a folder of report data files
// (by default the fixture's: one object or a few of every kind, a table of 70 columns, a view
// whose SQL fills more than a page, a check constraint whose text holds the separator).
struct LaidOut {
    explicit LaidOut(const QString& folder = fixtureData());

    static QString fixtureData();

    platform::report::ReportDefinition definition;
    std::unique_ptr<platform::report::ReportData> data;
    std::shared_ptr<const platform::report::Document> document;
};

// The text of a page's items of the body, in the order they were placed (without running
// header and footer, repeated headings and table heads).
QString bodyText(const platform::report::Document& document);

// Index of the first block of `kind` whose title is `title` and that comes after the heading
// titled `after`; -1 when there is none.
int findBlock(const platform::report::Document& document, const QString& after,
              platform::report::BlockKind kind, const QString& title);

} // namespace report_fixture
