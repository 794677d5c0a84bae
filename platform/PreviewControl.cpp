#include "platform/PreviewControl.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

PreviewControl::PreviewControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(background);
}

void PreviewControl::showDocument(const RenderedDocument& document) {
    m_document = document;
    m_document.pageCount = std::max(1, document.pageCount);
    m_currentPage = 1;
    update();
    emit endOfDocument();
}

void PreviewControl::setCurrentPage(int page) {
    const int bounded = std::clamp(page, 1, pageCount());
    if (bounded == m_currentPage)
        return;
    m_currentPage = bounded;
    update();
    emit pageChanged();
}

void PreviewControl::setZoom(double percent) {
    m_zoom = percent;
    update();
}

void PreviewControl::setZoomMode(int mode) {
    m_zoomMode = mode;
    update();
}

void PreviewControl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const double pixelsPerMm = logicalDpiX() / 25.4 * m_zoom / 100.0;
    const QSizeF page = m_document.pageSizeMm * pixelsPerMm;
    const QRectF sheet(std::max(8.0, (width() - page.width()) / 2.0), 8.0, page.width(),
                       page.height());
    painter.fillRect(sheet, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(sheet);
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
