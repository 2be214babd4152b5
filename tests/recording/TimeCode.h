#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <optional>

// The test pattern of the recording tests: a number (the monotonic clock in milliseconds) drawn
// as 24 big cells, 12 to a row in two rows over the top half of the window (white = 1, least
// significant bit first), with the number in digits below for a person looking at a frame.
namespace testpattern {

constexpr int kBits = 24;
constexpr int kColumns = 12;
constexpr quint32 kMask = (1u << kBits) - 1;

inline QRect cell(const QSize& size, int bit) {
    const int w = size.width() / kColumns, h = size.height() / 4;
    return QRect((bit % kColumns) * w, (bit / kColumns) * h, w, h);
}

inline void draw(QPainter& p, const QRect& area, quint32 value) {
    p.fillRect(area, Qt::black);
    for (int bit = 0; bit < kBits; ++bit)
        if (value >> bit & 1u) p.fillRect(cell(area.size(), bit).adjusted(1, 1, -1, -1), Qt::white);
    QFont f = p.font();
    f.setPixelSize(area.height() / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, area.height() / 2, area.width(), area.height() / 2), Qt::AlignCenter, QString::number(value));
}

// Reads the number back from an 8-bit grey picture of the window (any scale). A cell that is
// neither clearly dark nor clearly light makes the reading fail.
inline std::optional<quint32> read(const QImage& grey) {
    quint32 value = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const QPoint c = cell(grey.size(), bit).center();
        const int level = grey.constScanLine(c.y())[c.x()];
        if (level > 80 && level < 176) return std::nullopt;
        if (level >= 176) value |= 1u << bit;
    }
    return value;
}

}  // namespace testpattern
