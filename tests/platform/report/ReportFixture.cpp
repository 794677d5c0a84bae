/*
 * Builds the laid-out report that the layout and painting tests share, and queries it. The
 * constructor reads the "DB Main" definition, loads the report data files from a folder, lays the
 * report out to its last page and keeps the finished Document. bodyText and findBlock then search
 * that Document's pages and blocks.
 */
#include "ReportFixture.h"

namespace report_fixture {

using namespace platform::report;

QString LaidOut::fixtureData() {
    return QStringLiteral(TEST_FIXTURES "ReportData");
}

LaidOut::LaidOut(const QString& folder)
    : definition(readDefinition(QStringLiteral(SHIPPED_REPORTS), QStringLiteral("DB Main"))) {
    // ReportData is built from the definition, which the member initializer has already read by
    // this point.
    DataSourceSettings settings;
    settings.folder = folder;
    data = std::make_unique<ReportData>(definition, settings);
    LayoutOptions options;
    // A fixed print date keeps any printed date the same on every run, so expected page contents
    // do not change from day to day.
    options.printDate = QDate(2026, 12, 13);
    Layout layout(definition, *data, options);
    layout.finish();
    document = layout.document();
}

QString bodyText(const Document& document) {
    QString text;
    for (int number = 1; number <= document.pageCount(); ++number)
        for (const PageItem& item : document.page(number).items)
            if (item.kind == ItemKind::Text && item.role != Role::RunningHeader &&
                item.role != Role::RunningFooter && item.role != Role::Continued &&
                item.role != Role::TableHead)
                text += item.text;
    return text;
}

int findBlock(const Document& document, const QString& after, BlockKind kind,
              const QString& title) {
    bool seen = false;
    for (int i = 0; i < document.blockCount(); ++i) {
        const Block& b = *document.block(i);
        // Once the heading titled `after` is seen, the flag stays set, so a match may lie in any
        // later section too.
        if (b.kind == BlockKind::Heading && b.title == after)
            seen = true;
        else if (seen && b.kind == kind && b.title == title)
            return i;
    }
    return -1;
}

} // namespace report_fixture
