#pragma once

#include "platform/report/Document.h"

#include <QSizeF>
#include <QString>

#include <memory>

namespace testing_support {

// Adds `count` pages to a laid-out document, each reading "Sample page N" near its top-left
// corner inside a frame.
inline void addSamplePages(platform::report::Document& document, int count) {
    using namespace platform::report;
    for (int i = 0; i < count; ++i) {
        Page page;
        PageItem text;
        text.kind = ItemKind::Text;
        text.text = QStringLiteral("Sample page %1").arg(document.pageCount() + 1);
        text.x = 25;
        text.y = 25;
        text.w = 120;
        text.h = 8;
        page.items.push_back(text);
        PageItem frame;
        frame.kind = ItemKind::Line;
        frame.role = Role::Rule;
        frame.color = Qt::black;
        frame.x = 20;
        frame.y = 20;
        frame.w = static_cast<float>(document.pageSize.width()) - 40;
        frame.h = 0;
        page.items.push_back(frame);
        document.pages.push_back(page);
    }
}

// A laid-out document of `pages` sample pages of the given size (millimetres).
inline std::shared_ptr<platform::report::Document>
sampleDocument(int pages, QSizeF sizeMm = QSizeF(210.0, 297.0), bool complete = true) {
    auto document = std::make_shared<platform::report::Document>();
    document->pageSize = sizeMm;
    for (platform::report::TextStyle& style : document->styles)
        style.family = QStringLiteral("DejaVu Sans");
    addSamplePages(*document, pages);
    document->complete = complete;
    return document;
}

} // namespace testing_support
