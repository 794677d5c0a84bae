#include "platform/PreviewControl.h"

#include "platform/report/Painting.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

PreviewControl::PreviewControl(QWidget* parent) : QWidget(parent), m_state(new PreviewState(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(background);
    connect(m_state, &PreviewState::documentChanged, this, qOverload<>(&QWidget::update));
    connect(m_state, &PreviewState::zoomChanged, this, qOverload<>(&QWidget::update));
    connect(m_state, &PreviewState::pageChanged, this, [this] {
        update();
        emit pageChanged();
    });
}

void PreviewControl::showDocument(const RenderedDocument& document) {
    m_state->setDocument(document.document, document.pageCount, document.pageSizeMm);
    m_state->setComplete();
    emit endOfDocument();
}

void PreviewControl::beginDocument(std::shared_ptr<const report::Document> document) {
    m_state->setDocument(std::move(document));
}

void PreviewControl::documentGrew() {
    m_state->documentGrew();
}

void PreviewControl::finishDocument() {
    m_state->setComplete();
    update();
    emit endOfDocument();
}

QRectF PreviewControl::pageRect() const {
    const double pixelsPerMm = logicalDpiX() / 25.4 * m_state->zoom() / 100.0;
    const QSizeF page = m_state->pageSizeMm() * pixelsPerMm;
    return {std::max(8.0, (width() - page.width()) / 2.0), 8.0, page.width(), page.height()};
}

void PreviewControl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRectF sheet = pageRect();
    painter.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
    painter.fillRect(sheet, Qt::white);
    if (const auto& document = m_state->document();
        document && m_state->currentPage() <= document->pageCount())
        report::paintPage(*document, m_state->currentPage(), painter, sheet);
}

void PreviewControl::keyPressEvent(QKeyEvent* event) {
    const int code = keyCodeOf(event->key());
    if (code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int shift = (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                      (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
                      (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
    emit keyDown(code, shift);
}

int keyCodeOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Delete:
        return 46;
    default:
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 48 + (qtKey - Qt::Key_0);
        return 0;
    }
}

} // namespace platform
