#include "recording/RecordingBorder.h"

#include <QPainter>
#include <QRegion>

namespace recording {
namespace {
constexpr int kDash = 6;
constexpr int kGap = 4;

// The dashes of a line of width kLineWidth, inset by one point from the window's edge and so
// ending one point before the area, as rectangles.
QRegion dashes(QSize size) {
    QRegion region;
    const int w = size.width(), h = size.height();
    for (int x = 0; x < w; x += kDash + kGap) {
        region += QRect(x, 0, std::min(kDash, w - x), RecordingBorder::kLineWidth);
        region += QRect(x, h - RecordingBorder::kLineWidth, std::min(kDash, w - x), RecordingBorder::kLineWidth);
    }
    for (int y = 0; y < h; y += kDash + kGap) {
        region += QRect(0, y, RecordingBorder::kLineWidth, std::min(kDash, h - y));
        region += QRect(w - RecordingBorder::kLineWidth, y, RecordingBorder::kLineWidth, std::min(kDash, h - y));
    }
    return region;
}
}  // namespace

RecordingBorder::RecordingBorder(const QRect& area)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Where a window's shape only limits its input (Wayland), the dashes alone are painted.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(tr("Recording area"));
    const QRect frame = area.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    setGeometry(frame);
    setMask(dashes(frame.size()));
}

void RecordingBorder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    for (const QRect& dash : dashes(size())) p.fillRect(dash, QColor(255, 59, 48));  // the system's red
}

}  // namespace recording
