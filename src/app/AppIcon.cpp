/*
 * Draws the same picture, a white K on a rounded blue square, at three sizes and gathers them in
 * one QIcon, so small icons need not be scaled down from a large one.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace kelsun {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 120, 180));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        QFont font = painter.font();
        font.setBold(true);
        // Gives letters of 12, 24 and 36 pixels.
        font.setPixelSize(size * 3 / 4);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace kelsun
