/*
 * Draws the program's picture with QPainter into a transparent square pixmap: three overlapping
 * rounded cards, text lines on the front card and a magnifier over its corner, in a 100-by-100
 * coordinate space scaled to the requested size.
 */
#include "app/Logo.h"

#include <QPainter>
#include <QPainterPath>

QPixmap catalogixLogo(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 96 the scale is 0.96, so the back card's x from 10 to 72 lands at about 9.6 to 69.1
    // pixels.
    painter.scale(size / 100.0, size / 100.0);

    // Three cards, back to front.
    const QColor cards[] = {QColor(0x2e, 0x5c, 0x8a), QColor(0x3f, 0x7c, 0xb8),
                            QColor(0xf4, 0xf1, 0xe8)};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(QColor(0x1d, 0x3b, 0x5a), 2));
        painter.setBrush(cards[i]);
        // Each card sits 6 right and 8 down from the one behind; the front card spans x 22 to 84,
        // y 30 to 76.
        painter.drawRoundedRect(QRectF(10 + i * 6, 14 + i * 8, 62, 46), 5, 5);
    }
    // Lines of text on the front card.
    painter.setPen(QPen(QColor(0x5a, 0x6b, 0x7d), 3, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 3; ++line)
        painter.drawLine(QPointF(32, 42 + line * 9), QPointF(line == 2 ? 56 : 72, 42 + line * 9));
    // The magnifier.
    painter.setPen(QPen(QColor(0xc2, 0x8b, 0x2c), 6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(QPointF(70, 66), 14, 14);
    painter.drawLine(QPointF(80, 76), QPointF(92, 88));
    return picture;
}
