#include "capture/OverlayPainter.h"

#include "capture/OverlayGeometry.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace G = OverlayGeometry;

namespace {

const QColor kDim(0, 0, 0, 97);               // black at alpha 0.38
const QColor kSystemBlue(0, 122, 255);
const QColor kHoverFill(0, 122, 255, 31);     // system blue at alpha 0.12
const QColor kGuide(255, 255, 255, 178);      // white at alpha 0.7
const QColor kTagFill(0, 0, 0, 199);          // black at alpha 0.78
const QColor kLoupeBorder(255, 255, 255, 230); // white at alpha 0.9

// Every pixel as if black at alpha 0.38 had been painted over it: c × 0.62, two channels per
// multiply (159/256 ≈ 0.62). Done once per display, so that the dimmed picture is a plain copy
// later.
QImage dimmedCopy(const QImage& src) {
    QImage out(src.size(), QImage::Format_RGB32);
    constexpr quint32 m = 159;
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const quint32*>(src.constScanLine(y));
        auto* d = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const quint32 p = s[x];
            const quint32 rb = (((p & 0x00ff00ffu) * m + 0x00800080u) >> 8) & 0x00ff00ffu;
            const quint32 g = (((p & 0x0000ff00u) * m + 0x00008000u) >> 8) & 0x0000ff00u;
            d[x] = 0xff000000u | rb | g;
        }
    }
    return out;
}

// The largest whole-unit rectangle inside r.
QRect insideAligned(const QRectF& r) {
    const int l = int(std::ceil(r.left())), t = int(std::ceil(r.top()));
    const int ri = int(std::floor(r.right())), b = int(std::floor(r.bottom()));
    return (ri > l && b > t) ? QRect(l, t, ri - l, b - t) : QRect();
}

QRect outsideAligned(const QRectF& r, double margin) { return r.adjusted(-margin, -margin, margin, margin).toAlignedRect(); }

}  // namespace

OverlayPainter::OverlayPainter(const QImage& image, QSizeF viewSize, CapturePurpose purpose)
    : image_(image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32)),
      view_(viewSize),
      s_(G::pixelScale(image.width(), viewSize.width())) {
    image_.setDevicePixelRatio(1);
    dimmed_ = dimmedCopy(image_);
    // The program's labels: the system font at 12 points, medium weight. The usual desktop fonts
    // (DejaVu Sans, Noto Sans, Cantarell) have tabular digits, so numbers do not jitter as they change.
    font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font_.setPixelSize(12);
    font_.setWeight(QFont::Medium);
    const QFontMetricsF fm(font_);
    textHeight_ = fm.height();
    hint_ = hintFor(purpose);
    hintSize_ = QSizeF(fm.horizontalAdvance(hint_), textHeight_);
}

QString OverlayPainter::hintFor(CapturePurpose purpose) {
    switch (purpose) {
    case CapturePurpose::edit:
        return QStringLiteral(u"Drag to select  ·  Click a window  ·  Return = full screen  ·  C = copy color  ·  Esc = cancel");
    case CapturePurpose::ocr: return QStringLiteral(u"Select the area with text to copy  ·  Esc = cancel");
    case CapturePurpose::record:
        return QStringLiteral(u"Select the area to record  ·  Click a window  ·  Return = full screen  ·  Esc = cancel");
    case CapturePurpose::scroll:
        return QStringLiteral(u"Select the area that scrolls (e.g. the page or chat)  ·  Click a window  ·  Esc = cancel");
    }
    return {};
}

QRectF OverlayPainter::toWidget(const QRectF& viewRect) const { return G::widgetFromView(viewRect, view_.height()); }

QString OverlayPainter::colorHex(QPointF viewPoint) const {
    if (image_.isNull()) return QStringLiteral("#000000");
    const QPoint px = G::pixelAt(viewPoint, view_.height(), s_, image_.size());
    QColor c = QColor::fromRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(px.y()))[px.x()]);
    // The X frame buffer carries no colour space and is taken as sRGB; a tagged image is converted.
    const QColorSpace cs = image_.colorSpace();
    if (cs.isValid() && cs != QColorSpace(QColorSpace::SRgb))
        c = cs.transformationToColorSpace(QColorSpace(QColorSpace::SRgb)).map(c);
    return QString("#%1%2%3")
        .arg(c.red(), 2, 16, QChar('0'))
        .arg(c.green(), 2, 16, QChar('0'))
        .arg(c.blue(), 2, 16, QChar('0'))
        .toUpper();
}

QRectF OverlayPainter::tagBox(QSizeF textSize, QPointF near) const {
    const QSizeF box(textSize.width() + 14, textSize.height() + 6);
    return {G::tagOrigin(box, near, view_), box};
}

QRectF OverlayPainter::tagBox(const QString& text, QPointF near) const {
    return tagBox(QSizeF(QFontMetricsF(font_).horizontalAdvance(text), textHeight_), near);
}

void OverlayPainter::drawTag(QPainter& p, const QString& text, QSizeF textSize, QPointF near) const {
    const QRectF box = toWidget(tagBox(textSize, near));
    QPainterPath path;
    path.addRoundedRect(box, 5, 5);
    p.fillPath(path, kTagFill);
    p.setPen(Qt::white);
    p.setFont(font_);
    p.drawText(box.adjusted(7, 3, -7, -3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void OverlayPainter::drawTag(QPainter& p, const QString& text, QPointF near) const {
    drawTag(p, text, QSizeF(QFontMetricsF(font_).horizontalAdvance(text), textHeight_), near);
}

void OverlayPainter::drawBackdrop(QPainter& p, const QRegion& dirty, const std::optional<QRectF>& bright) const {
    // Drawn in image pixels: with s equal to the screen's pixel ratio every piece is a 1:1 copy
    // of the frozen (or dimmed) picture, never a scaled one.
    const QRect all(QPoint(0, 0), image_.size());
    QRegion dirtyPx;
    for (const QRect& r : dirty) dirtyPx += QRectF(r.x() * s_, r.y() * s_, r.width() * s_, r.height() * s_).toAlignedRect();
    dirtyPx &= all;

    // Even-odd fill of the bounds and the highlighted rectangle: everything but the rectangle is
    // dim. The bright part is exactly the pixels a selection of that rectangle will hold.
    QRegion brightPx;
    if (bright) brightPx = QRegion(G::pixelRect(*bright, view_.height(), s_)) & all;
    const QRegion dimPx = QRegion(all).xored(brightPx);

    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / s_, 1 / s_));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : dimPx & dirtyPx) p.drawImage(r.topLeft(), dimmed_, r);
    for (const QRect& r : brightPx & dirtyPx) p.drawImage(r.topLeft(), image_, r);
    p.restore();
}

void OverlayPainter::drawLoupe(QPainter& p, QPointF mouse) const {
    const QPoint px = G::pixelAt(mouse, view_.height(), s_, image_.size());
    const QRectF box = G::loupeRect(mouse, view_);
    const QRectF boxW = toWidget(box);
    QPainterPath rounded;
    rounded.addRoundedRect(boxW, 8, 8);

    p.save();
    p.setClipPath(rounded, Qt::IntersectClip);
    p.fillRect(boxW, Qt::black);
    const QRect sample = G::loupeSample(px, image_.size());
    if (!sample.isEmpty()) {
        // Each frozen pixel becomes a sharp 8 × 8 point block.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(boxW, image_, QRectF(sample));
    }
    const QRectF centre = toWidget(QRectF(box.x() + 56, box.y() + 56, 8, 8));
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(centre);
    p.restore();

    p.setPen(QPen(kLoupeBorder, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded);

    drawTag(p, G::loupeLabel(colorHex(mouse), px), QPointF(box.x(), box.y() - 26));
}

void OverlayPainter::paint(QPainter& p, const QRegion& dirty, const OverlayState& st) const {
    const std::optional<QRectF> highlight = st.dragRect ? st.dragRect : st.hoverWindow;
    drawBackdrop(p, dirty, highlight);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    if (!st.dragRect && st.hoverWindow) {
        const QRectF hw = toWidget(*st.hoverWindow);
        p.fillRect(hw, kHoverFill);
        p.setPen(QPen(kSystemBlue, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(hw.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    if (st.dragRect) {
        const QRectF d = *st.dragRect;
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toWidget(d).adjusted(-0.5, -0.5, 0.5, 0.5));
        drawTag(p, G::sizeLabel(d.size(), s_), QPointF(d.right() + 6, d.y() - 24));
    }
    if (st.mouse) {
        const QPointF m = *st.mouse;
        if (!st.dragRect) {
            p.save();
            QPen guide(kGuide, 1, Qt::CustomDashLine, Qt::FlatCap);
            guide.setDashPattern({4, 4});
            guide.setDashOffset(0);
            p.setPen(guide);
            const double y = view_.height() - (m.y() + 0.5);
            p.drawLine(QPointF(0, y), QPointF(view_.width(), y));
            p.drawLine(QPointF(m.x() + 0.5, 0), QPointF(m.x() + 0.5, view_.height()));
            p.restore();
        }
        drawLoupe(p, m);
    }
    drawTag(p, hint_, hintSize_, QPointF(view_.width() / 2 - (hintSize_.width() + 14) * 0.5, view_.height() - 60));
}

QRegion OverlayPainter::footprint(const OverlayState& st) const {
    QRegion r;
    auto band = [&](const QRectF& viewRect, double out, double in) {
        const QRectF w = toWidget(viewRect);
        r += QRegion(outsideAligned(w, out)) - QRegion(insideAligned(w.adjusted(in, in, -in, -in)));
    };
    if (st.dragRect) {
        band(*st.dragRect, 2, 2);
        const QRectF d = *st.dragRect;
        r += outsideAligned(toWidget(tagBox(G::sizeLabel(d.size(), s_), QPointF(d.right() + 6, d.y() - 24))), 1);
    } else if (st.hoverWindow) {
        band(*st.hoverWindow, 1, 4);
    }
    if (st.mouse) {
        const QPointF m = *st.mouse;
        if (!st.dragRect) {
            const double y = view_.height() - (m.y() + 0.5);
            r += outsideAligned(QRectF(0, y, view_.width(), 0), 2);
            r += outsideAligned(QRectF(m.x() + 0.5, 0, 0, view_.height()), 2);
        }
        const QRectF box = G::loupeRect(m, view_);
        r += outsideAligned(toWidget(box), 2);
        const QPoint px = G::pixelAt(m, view_.height(), s_, image_.size());
        r += outsideAligned(toWidget(tagBox(G::loupeLabel(colorHex(m), px), QPointF(box.x(), box.y() - 26))), 1);
    }
    return r;
}

QRegion OverlayPainter::changed(const OverlayState& a, const OverlayState& b) const {
    QRegion r = footprint(a) + footprint(b);
    const std::optional<QRectF> ra = a.dragRect ? a.dragRect : a.hoverWindow;
    const std::optional<QRectF> rb = b.dragRect ? b.dragRect : b.hoverWindow;
    const int kindA = a.dragRect ? 2 : a.hoverWindow ? 1 : 0;
    const int kindB = b.dragRect ? 2 : b.hoverWindow ? 1 : 0;
    auto outer = [&](const std::optional<QRectF>& x) { return x ? QRegion(outsideAligned(toWidget(*x), 2)) : QRegion(); };
    auto inner = [&](const std::optional<QRectF>& x) {
        return x ? QRegion(insideAligned(toWidget(*x).adjusted(3, 3, -3, -3))) : QRegion();
    };
    if (kindA != kindB) {
        // The fill changes inside the rectangles too (blue hover tint on or off).
        r += outer(ra) + outer(rb);
    } else if (ra && rb && *ra != *rb) {
        // Only where the dimming's edge moved: what lies inside both stays as it was.
        r += (outer(ra) + outer(rb)) - (inner(ra) & inner(rb));
    }
    return r & QRect(0, 0, int(std::ceil(view_.width())), int(std::ceil(view_.height())));
}
