/*
 * Supplies the toolbar's icons by short name. icon() has each one drawn at several sizes and uses
 * the result directly, or as the fallback where the desktop theme may have its own. drawn() sets
 * up a transparent, scaled pixmap and paint() fills it with shapes in 16-unit coordinates; an
 * unknown name leaves it empty. The colour is read when icon() is called, so icons must be
 * requested again after a palette change.
 */
#include "editor/ToolbarIcons.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <cmath>

namespace ToolbarIcons {
namespace {

// Drawn on a 16 × 16 grid.
void paint(QPainter& p, const QString& name, const QColor& c) {
    // Outline drawing is the starting state. Branches change pen and brush without restoring them,
    // since a painter serves a single icon.
    QPen pen(c, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == "arrow") {
        p.drawLine(QPointF(3, 13), QPointF(12.5, 3.5));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(13.5, 2.5), QPointF(7.5, 3.5), QPointF(12.5, 8.5)}));
    } else if (name == "rect") {
        p.drawRoundedRect(QRectF(2.5, 3.5, 11, 9), 1.5, 1.5);
    } else if (name == "highlight") {
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(9, 2), QPointF(13, 6), QPointF(7, 12), QPointF(3, 8)}));
        p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
    } else if (name == "pixelate") {
        p.setPen(Qt::NoPen);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                QColor cell = c;
                // Cells alternate like a chessboard: (0, 0) is solid and (1, 0) is 45% opaque. A
                // step of 3.8 with cells of 3.4 leaves gaps of 0.4, and the last cell ends at
                // 13.5, matching the 2.5 margin at the start.
                cell.setAlphaF(((x + y) % 2) ? 0.45f : 1.0f);
                p.fillRect(QRectF(2.5 + x * 3.8, 2.5 + y * 3.8, 3.4, 3.4), cell);
            }
    } else if (name == "text" || name == "textsize") {
        QFont f;
        f.setPixelSize(name == "text" ? 14 : 12);
        f.setBold(true);
        p.setFont(f);
        // For "textsize" the large A keeps to the left 11 units, leaving the lower right for the
        // small one.
        p.drawText(QRectF(0, 0, name == "text" ? 16 : 11, 16), Qt::AlignCenter, "A");
        if (name == "textsize") {
            f.setPixelSize(8);
            p.setFont(f);
            p.drawText(QRectF(9, 5, 7, 11), Qt::AlignCenter, "A");
        }
    } else if (name == "step") {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont f;
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        // The digit takes the button's background colour, so it looks cut out of the disc.
        p.setPen(QApplication::palette().color(QPalette::Button));
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "1");
    } else if (name == "pen") {
        QPainterPath s;
        s.moveTo(2, 11);
        s.cubicTo(4, 3, 6, 3, 7, 9);
        s.cubicTo(8, 14, 11, 13, 14, 4);
        p.drawPath(s);
    } else if (name == "undo") {
        QPainterPath s;
        s.moveTo(4, 7);
        s.lineTo(10, 7);
        s.cubicTo(15, 7, 15, 14, 10, 14);
        s.lineTo(6, 14);
        p.drawPath(s);
        // The arrowhead's tip is (4, 7), where the curved path began.
        p.drawPolyline(QPolygonF({QPointF(7, 4), QPointF(4, 7), QPointF(7, 10)}));
    } else if (name == "background") {
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawRect(QRectF(4.5, 5.5, 7, 5));
    } else if (name == "hide" || name == "none") {
        if (name == "hide") {
            QPainterPath eye;
            eye.moveTo(1.5, 8);
            eye.quadTo(8, 1, 14.5, 8);
            eye.quadTo(8, 15, 1.5, 8);
            p.drawPath(eye);
            p.drawEllipse(QPointF(8, 8), 2, 2);
        } else {
            p.drawEllipse(QRectF(2, 2, 12, 12));
        }
        // The slash is shared: over the eye it means hide, over the circle none.
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
    } else if (name == "ocr") {
        // Each tuple is one corner bracket, given as end, corner, end, with arms 3.5 long.
        for (const auto& [a, b, d] : {std::tuple{QPointF(1.5, 5), QPointF(1.5, 1.5), QPointF(5, 1.5)},
                                      std::tuple{QPointF(11, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 5)},
                                      std::tuple{QPointF(14.5, 11), QPointF(14.5, 14.5), QPointF(11, 14.5)},
                                      std::tuple{QPointF(5, 14.5), QPointF(1.5, 14.5), QPointF(1.5, 11)}})
            p.drawPolyline(QPolygonF({a, b, d}));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
        p.drawLine(QPointF(5, 10), QPointF(9, 10));
    } else if (name == "pin") {
        p.setBrush(c);
        p.drawEllipse(QPointF(8, 5), 3.2, 3.2);
        p.drawLine(QPointF(8, 8), QPointF(8, 14.5));
    } else if (name == "save") {
        p.drawLine(QPointF(8, 2), QPointF(8, 10));
        p.drawPolyline(QPolygonF({QPointF(4.5, 6.5), QPointF(8, 10), QPointF(11.5, 6.5)}));
        p.drawPolyline(QPolygonF({QPointF(2, 10), QPointF(2, 14), QPointF(14, 14), QPointF(14, 10)}));
    } else if (name == "copy") {
        p.drawRoundedRect(QRectF(5.5, 5.5, 8, 9), 1, 1);
        // The rear sheet is an open line that stops short of the front sheet, because the front
        // one is not filled and would not cover it.
        p.drawPolyline(
            QPolygonF({QPointF(3, 11), QPointF(2.5, 11), QPointF(2.5, 2.5), QPointF(10.5, 2.5), QPointF(10.5, 3)}));
    } else if (name == "lineweight") {
        for (int i = 0; i < 3; ++i) {
            // Widths of 1, 2 and 3 at heights 3.5, 8 and 12.5.
            p.setPen(QPen(c, 1 + i, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(2.5, 3.5 + i * 4.5), QPointF(13.5, 3.5 + i * 4.5));
        }
    }
}

// Standard freedesktop names where one fits; the others are always drawn.
QString themeName(const QString& name) {
    static const QHash<QString, QString> names = {
        {"undo", "edit-undo"}, {"save", "document-save"}, {"copy", "edit-copy"}};
    // A name without an entry gives an empty string, which icon() takes as "use the drawing".
    return names.value(name);
}

}  // namespace

QPixmap drawn(const QString& name, int size, double dpr, const QColor& color) {
    // The pixmap is sized in device pixels: size 24 at dpr 2 makes 48 × 48. Once the ratio is set
    // the painter works in 24 units, and the scale of 24 / 16 = 1.5 below maps the 16-unit grid
    // onto them.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 16.0, size / 16.0);
    paint(p, name, color);
    return pm;
}

QIcon icon(const QString& name) {
    const QColor color = QApplication::palette().color(QPalette::ButtonText);
    QIcon fallback;
    // Gives pixmaps of 16, 24, 32 and 48 device pixels, so Qt can pick a sharp one on normal and
    // double-density screens.
    for (double dpr : {1.0, 2.0}) {
        fallback.addPixmap(drawn(name, 16, dpr, color));
        fallback.addPixmap(drawn(name, 24, dpr, color));
    }
    const QString theme = themeName(name);
    return theme.isEmpty() ? fallback : QIcon::fromTheme(theme, fallback);
}

}  // namespace ToolbarIcons
