#include "app/TrayIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace TrayIcons {
namespace {

QPixmap canvas(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

QIcon drawnViewfinder() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pm = canvas(size);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = size / 24.0;
        QPen pen(QColor(235, 235, 235), 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const double a = 3 * s, b = 21 * s, l = 5 * s;
        QPainterPath corners;
        corners.moveTo(a, a + l); corners.lineTo(a, a); corners.lineTo(a + l, a);
        corners.moveTo(b - l, a); corners.lineTo(b, a); corners.lineTo(b, a + l);
        corners.moveTo(b, b - l); corners.lineTo(b, b); corners.lineTo(b - l, b);
        corners.moveTo(a + l, b); corners.lineTo(a, b); corners.lineTo(a, b - l);
        p.drawPath(corners);
        p.setBrush(QColor(235, 235, 235));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12 * s, 12 * s), 3.2 * s, 3.2 * s);
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

QIcon idle() {
    for (const char* name : {"applets-screenshooter", "org.kde.spectacle", "gnome-screenshot", "camera-photo"})
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return drawnViewfinder();
}

QIcon recording() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pm = canvas(size);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = size / 24.0;
        p.setPen(QPen(QColor(255, 59, 48), 2 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12 * s, 12 * s), 9.5 * s, 9.5 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 59, 48));
        p.drawEllipse(QPointF(12 * s, 12 * s), 6 * s, 6 * s);
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace TrayIcons
