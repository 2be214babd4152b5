/*
 * Each icon is a theme name plus a drawing routine used as the fallback. If the theme has the
 * name, its icon is returned and the ink colour plays no part. Otherwise the routine runs once for
 * each pixmap size, with the painter scaled so that the same coordinates serve them all.
 */
#include "settings/TabIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <numbers>

namespace TabIcons {
namespace {

// Draws on a 24-unit grid at each size an icon is asked for.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Pen widths scale along with the shapes: the 1.8 pen is 1.2 pixels wide at size 16 and
        // 3.6 at size 48.
        p.scale(size / 24.0, size / 24.0);
        draw(p);
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon themed(const char* name, const std::function<void(QPainter&)>& draw) {
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return drawn(draw);
}

QPen pen(const QColor& ink) { return QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

}  // namespace

QIcon general(const QColor& ink) {
    return themed("preferences-system", [ink](QPainter& p) {
        // A gear: eight teeth around a ring.
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen points, 22.5 degrees apart, alternate between the tip radius 10 and the root
        // radius 7.6. Point 0 is at (22, 12), point 1 at about (19.0, 14.9).
        for (int i = 0; i < teeth * 2; ++i) {
            const double a = i * std::numbers::pi / teeth;
            const double r = i % 2 == 0 ? 10.0 : 7.6;
            const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
            if (i == 0) gear.moveTo(pt);
            else gear.lineTo(pt);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(12, 12), 3.2, 3.2);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Subtracting the hole leaves the centre transparent, so the tab's background shows
        // through whatever its colour.
        p.drawPath(gear.subtracted(hole));
    });
}

QIcon saving(const QColor& ink) {
    return themed("folder", [ink](QPainter& p) {
        QPainterPath folder;
        // The outline starts at the raised tab, at y 6 from x 3 to 9, then slopes down to the
        // body's top edge at y 8.
        folder.moveTo(3, 6);
        folder.lineTo(9, 6);
        folder.lineTo(11, 8);
        folder.lineTo(21, 8);
        folder.lineTo(21, 19);
        folder.lineTo(3, 19);
        folder.closeSubpath();
        p.setPen(pen(ink));
        p.setBrush(Qt::NoBrush);
        p.drawPath(folder);
        p.drawLine(QPointF(3, 11), QPointF(21, 11));
    });
}

QIcon shortcuts(const QColor& ink) {
    return themed("preferences-desktop-keyboard-shortcuts", [ink](QPainter& p) {
        // A keyboard: a frame with two rows of keys and a space bar.
        p.setPen(pen(ink));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Keys start at x 5, 8.2, 11.4, 14.6 and 17.8; the last ends at 19.6, inside the frame's
        // right edge at 21.5.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col) p.drawRect(QRectF(5 + col * 3.2, 8.5 + row * 3, 1.8, 1.8));
        p.drawRect(QRectF(8, 14.5, 8, 1.6));
    });
}

QIcon recording(const QColor& ink) {
    return themed("media-record", [ink](QPainter& p) {
        p.setPen(pen(ink));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setPen(Qt::NoPen);
        // The dot has a fixed red; the ring alone follows the ink colour.
        p.setBrush(QColor(255, 59, 48));
        p.drawEllipse(QPointF(12, 12), 5, 5);
    });
}

}  // namespace TabIcons
