#include "preview/TileIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace TileIcons {
namespace {

const char* themeName(Glyph g) {
    switch (g) {
    case Glyph::edit: return "document-edit-symbolic";
    case Glyph::copy: return "edit-copy-symbolic";
    case Glyph::save: return "document-save-symbolic";
    case Glyph::pin: return "view-pin-symbolic";
    case Glyph::play: return "media-playback-start-symbolic";
    case Glyph::folder: return "folder-symbolic";
    case Glyph::close: return "window-close-symbolic";
    case Glyph::playBadge: return "";
    }
    return "";
}

// The glyph on a 16 × 16 grid, white.
void draw(QPainter& p, Glyph g) {
    QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (g) {
    case Glyph::edit: {
        QPainterPath body;
        body.moveTo(3, 13);
        body.lineTo(3.6, 10.4);
        body.lineTo(10.8, 3.2);
        body.lineTo(12.8, 5.2);
        body.lineTo(5.6, 12.4);
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(9.4, 4.6), QPointF(11.4, 6.6));
        break;
    }
    case Glyph::copy:
        p.drawRoundedRect(QRectF(5.5, 5.5, 7.5, 8), 1.2, 1.2);
        p.drawPolyline(QPolygonF({QPointF(3, 10.5), QPointF(3, 3.2), QPointF(3.2, 3), QPointF(9.5, 3)}));
        break;
    case Glyph::save:
        p.drawLine(QPointF(8, 2.5), QPointF(8, 10));
        p.drawPolyline(QPolygonF({QPointF(5, 7), QPointF(8, 10), QPointF(11, 7)}));
        p.drawPolyline(QPolygonF({QPointF(3, 9.5), QPointF(3, 13.5), QPointF(13, 13.5), QPointF(13, 9.5)}));
        break;
    case Glyph::pin: {
        QPainterPath head;
        head.moveTo(5.5, 2.5);
        head.lineTo(10.5, 2.5);
        head.lineTo(9.8, 6.5);
        head.lineTo(12, 9);
        head.lineTo(4, 9);
        head.lineTo(6.2, 6.5);
        head.closeSubpath();
        p.drawPath(head);
        p.drawLine(QPointF(8, 9), QPointF(8, 14));
        break;
    }
    case Glyph::play: {
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(13, 8), QPointF(5, 13)}));
        break;
    }
    case Glyph::folder: {
        QPainterPath f;
        f.moveTo(2.5, 4);
        f.lineTo(6.5, 4);
        f.lineTo(8, 5.5);
        f.lineTo(13.5, 5.5);
        f.lineTo(13.5, 12.5);
        f.lineTo(2.5, 12.5);
        f.closeSubpath();
        p.drawPath(f);
        break;
    }
    case Glyph::close:
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    case Glyph::playBadge: {
        // A dark disc with a white triangle, readable over any picture.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 115));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(6.2, 4.4), QPointF(11.8, 8), QPointF(6.2, 11.6)}));
        break;
    }
    }
}

}  // namespace

QIcon icon(Glyph g, int points, double dpr) {
    // Made once per glyph, size and ratio: a theme lookup on every paint would cost a frame.
    static QHash<QString, QIcon> made;
    const QString key = QString("%1/%2/%3").arg(int(g)).arg(points).arg(dpr);
    if (auto it = made.constFind(key); it != made.cend()) return *it;
    QPixmap pm(QSize(points, points) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    const QIcon themed = *themeName(g) ? QIcon::fromTheme(themeName(g)) : QIcon();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (!themed.isNull()) {
        themed.paint(&p, QRect(0, 0, points, points));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(0, 0, points, points), Qt::white);
    } else {
        p.scale(points / 16.0, points / 16.0);
        draw(p, g);
    }
    p.end();
    return *made.insert(key, QIcon(pm));
}

}  // namespace TileIcons
