/*
 * Draws the tray icon in code, as an idle and a recording version, each holding one pixmap per
 * entry of sizes(). Both are built at the first call and kept, since QPixmap needs a running
 * QGuiApplication; idle() draws again when the panel changes between light and dark.
 */
#include "app/TrayIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <optional>

namespace TrayIcons {
namespace {

QPixmap canvas(int size) {
    QPixmap pm(size, size);
    // A new QPixmap has undefined content, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    return pm;
}

bool isDark(const QColor& c) { return c.lightnessF() < 0.5; }

// data/orvindel.svg, on its 64-unit grid: keep the two in step.
void drawAppIcon(QPainter& p, int size, const QColor& rim) {
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates are in 64ths of the icon's side, whatever the pixel size.
    p.scale(size / 64.0, size / 64.0);
    const QRectF tile(4, 4, 56, 56);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xde));
    p.drawRoundedRect(tile, 12, 12);
    // At least one device pixel wide, inside the tile so that the icon keeps its size.
    const double rimWidth = std::max(64.0 / size, 1.5);
    p.setBrush(Qt::NoBrush);
    // Half the pen falls outside its path, so the path is inset by half the width: at 16 pixels
    // the rim is 4 units, one pixel, inset by 2 with radius 10.
    p.setPen(QPen(rim, rimWidth));
    p.drawRoundedRect(tile.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2), 12 - rimWidth / 2,
                      12 - rimWidth / 2);

    QPainterPath corners;
    corners.moveTo(16, 26);
    corners.lineTo(16, 18);
    // Qt counts angles counter-clockwise from three o'clock, so the sweep of -90 turns clockwise,
    // here from the left side to the top.
    corners.arcTo(QRectF(16, 16, 4, 4), 180, -90);
    corners.lineTo(26, 16);
    corners.moveTo(38, 16);
    corners.lineTo(46, 16);
    corners.arcTo(QRectF(44, 16, 4, 4), 90, -90);
    corners.lineTo(48, 26);
    corners.moveTo(48, 38);
    corners.lineTo(48, 46);
    corners.arcTo(QRectF(44, 44, 4, 4), 0, -90);
    corners.lineTo(38, 48);
    corners.moveTo(26, 48);
    corners.lineTo(18, 48);
    corners.arcTo(QRectF(16, 44, 4, 4), 270, -90);
    corners.lineTo(16, 38);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(corners);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 32), 7, 7);
}

}  // namespace

const QList<int>& sizes() {
    static const QList<int> s = {16, 22, 24, 32, 48, 64, 128, 256};
    return s;
}

QIcon idle(const QPalette& panel) {
    static QIcon cached;
    static std::optional<bool> cachedDark;
    const bool dark = isDark(panel.color(QPalette::Window));
    // Empty before the first call, cachedDark equals neither value, so the icon gets drawn.
    if (cachedDark == dark) return cached;
    const QColor rim = dark ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 110);
    QIcon icon;
    for (int size : sizes()) {
        QPixmap pm = canvas(size);
        QPainter p(&pm);
        drawAppIcon(p, size, rim);
        p.end();
        icon.addPixmap(pm);
    }
    cached = icon;
    cachedDark = dark;
    return cached;
}

QIcon recording() {
    static const QIcon icon = [] {
        QIcon drawn;
        for (int size : sizes()) {
            QPixmap pm = canvas(size);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            // The drawing uses a 24-unit grid: at 48 pixels s is 2, so the ring has radius 19 and
            // width 4.
            const double s = size / 24.0;
            p.setPen(QPen(QColor(255, 59, 48), 2 * s));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12 * s, 12 * s), 9.5 * s, 9.5 * s);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 59, 48));
            p.drawEllipse(QPointF(12 * s, 12 * s), 6 * s, 6 * s);
            p.end();
            drawn.addPixmap(pm);
        }
        return drawn;
    }();
    return icon;
}

}  // namespace TrayIcons
