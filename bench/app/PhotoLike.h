#pragma once

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

// A synthetic photograph: soft colour fields, blurry shapes and sensor-like noise, so that an
// encoder meets what a photo on screen gives it (no long runs, every row different).
inline QImage photoLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(0.55, QColor(200, 210, 220));
    sky.setColorAt(1, QColor(60, 90, 40));
    p.fillRect(img.rect(), sky);
    QRandomGenerator rng(7);
    for (int i = 0; i < 60; ++i) {
        const int cx = int(rng.bounded(w)), cy = int(rng.bounded(h)), r = 30 + int(rng.bounded(w / 6));
        QRadialGradient g(cx, cy, r);
        QColor c = QColor::fromHsv(int(rng.bounded(360)), 80 + int(rng.bounded(120)), 80 + int(rng.bounded(160)), 150);
        g.setColorAt(0, c);
        c.setAlpha(0);
        g.setColorAt(1, c);
        p.fillRect(QRect(cx - r, cy - r, 2 * r, 2 * r), g);
    }
    p.end();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(rng.bounded(13)) - 6;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                          std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return img;
}
