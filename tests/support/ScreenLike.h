/*
 * Builds a test picture from fixed formulas and a generator with a constant seed, so the same size
 * and alpha flag repeat the same gradient and noise.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRect>

// Gradients, shapes, text and noise: something like a real screen, different in every row.
inline QImage screenLike(int w, int h, bool alpha) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        // With alpha, opacity is x + y wrapped at 256: pixel (200, 100) gets 300 & 255 = 44.
        for (int x = 0; x < w; ++x)
            row[x] = qRgba((x * 7 + y) & 255, (y * 3) & 255, int(rng.bounded(256)), alpha ? int((x + y) & 255) : 255);
    }
    QPainter p(&img);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 3), QColor(30, 90, 200, alpha ? 128 : 255));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, "Orvindel 0123456789");
    return img;
}
