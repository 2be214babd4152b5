#include "capture/OverlayPainter.h"

#include "base/Spaces.h"

#include "capture/OverlayGeometry.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>

namespace G = OverlayGeometry;

namespace {

const QColor kDim(0, 0, 0, 97);  // black at alpha 0.38
const QColor kSystemBlue(0, 122, 255);
const QColor kHoverFill(0, 122, 255, 31);       // system blue at alpha 0.12
const QColor kGuide(255, 255, 255, 178);        // white at alpha 0.7
const QColor kTagFill(0, 0, 0, 199);            // black at alpha 0.78
const QColor kLoupeBorder(255, 255, 255, 230);  // white at alpha 0.9

// A row of pixels as if black at alpha 0.38 had been painted over them: c × 0.62, two channels
// per multiply (159/256 ≈ 0.62). Done while copying, so that no dimmed copy of the whole
// picture has to be made before the overlay can appear.
void dimRow(quint32* dst, const quint32* src, int n) {
    constexpr quint64 m = 159;
    // Two pixels at a time: each 8-bit channel gets a 16-bit lane, and 255 × 159 fits in one.
    constexpr quint64 lanes = 0x00ff00ff00ff00ffull, half = 0x0080008000800080ull;
    constexpr quint64 opaque = 0xff000000ff000000ull;
    int x = 0;
    for (; x + 1 < n; x += 2) {
        quint64 p;
        std::memcpy(&p, src + x, 8);
        const quint64 rb = (((p & lanes) * m + half) >> 8) & lanes;
        const quint64 ag = ((((p >> 8) & lanes) * m + half) & ~lanes);
        const quint64 out = rb | ag | opaque;
        std::memcpy(dst + x, &out, 8);
    }
    for (; x < n; ++x) {
        const quint32 p = src[x];
        const quint32 rb = (((p & 0x00ff00ffu) * 159u + 0x00800080u) >> 8) & 0x00ff00ffu;
        const quint32 g = (((p & 0x0000ff00u) * 159u + 0x00008000u) >> 8) & 0x0000ff00u;
        dst[x] = 0xff000000u | rb | g;
    }
}

// The largest whole-unit rectangle inside r.
QRect insideAligned(const QRectF& r) {
    const int l = int(std::ceil(r.left())), t = int(std::ceil(r.top()));
    const int ri = int(std::floor(r.right())), b = int(std::floor(r.bottom()));
    return (ri > l && b > t) ? QRect(l, t, ri - l, b - t) : QRect();
}

QRect outsideAligned(const QRectF& r, double margin) {
    return r.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

}  // namespace

OverlayPainter::OverlayPainter(const QImage& image, QSizeF viewSize, CapturePurpose purpose, bool windowsPickable)
    : image_(image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32)),
      view_(viewSize),
      s_(G::pixelScale(image.width(), viewSize.width())) {
    // (Setting the ratio would copy the whole picture; only a tagged one needs it.)
    if (image_.devicePixelRatio() != 1) image_.setDevicePixelRatio(1);
    // The program's labels: the system font at 12 points, medium weight. The usual desktop fonts
    // (DejaVu Sans, Noto Sans, Cantarell) have tabular digits, so numbers do not jitter as they change.
    font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font_.setPixelSize(12);
    font_.setWeight(QFont::Medium);
    const QFontMetricsF fm(font_);
    textHeight_ = fm.height();
    hint_ = hintFor(purpose, windowsPickable);
    hintSize_ = QSizeF(fm.horizontalAdvance(hint_), textHeight_);
    prepareGuides();
    prepareLoupe();
}

void OverlayPainter::prepareGuides() {
    // White at alpha 0.7, 1 point wide, dashes of 4 points on and 4 off.
    const quint32 on = qPremultiply(kGuide.rgba());
    const int thick = std::max(1, int(std::lround(s_)));
    const int dash = std::max(1, int(std::lround(4 * s_)));
    hGuide_ = QImage(image_.width(), thick, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < thick; ++y) {
        auto* line = reinterpret_cast<quint32*>(hGuide_.scanLine(y));
        for (int x = 0; x < hGuide_.width(); ++x) line[x] = (x / dash) % 2 == 0 ? on : 0u;
    }
    vGuide_ = QImage(thick, image_.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < vGuide_.height(); ++y) {
        const int fromBottom = vGuide_.height() - 1 - y;
        auto* line = reinterpret_cast<quint32*>(vGuide_.scanLine(y));
        for (int x = 0; x < thick; ++x) line[x] = (fromBottom / dash) % 2 == 0 ? on : 0u;
    }
}

void OverlayPainter::prepareLoupe() {
    const double side = G::kLoupeSize + 2 * kLoupeMargin;
    const QSize px = QSizeF(side * s_, side * s_).toSize();
    const QRectF inner(kLoupeMargin, kLoupeMargin, G::kLoupeSize, G::kLoupeSize);
    QPainterPath rounded;
    rounded.addRoundedRect(inner, 8, 8);

    loupe_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    loupeMask_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    loupeMask_.fill(Qt::transparent);
    loupeBorder_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    loupeBorder_.fill(Qt::transparent);
    QPainter mask(&loupeMask_);
    mask.setRenderHint(QPainter::Antialiasing);
    mask.scale(s_, s_);
    mask.fillPath(rounded, Qt::black);
    QPainter border(&loupeBorder_);
    border.setRenderHint(QPainter::Antialiasing);
    border.scale(s_, s_);
    border.strokePath(rounded, QPen(kLoupeBorder, 2));
}

QString OverlayPainter::hintFor(CapturePurpose purpose, bool windowsPickable) {
    if (!windowsPickable) {
        // Where no window can be picked, a click takes the display: nothing to offer.
        switch (purpose) {
        case CapturePurpose::edit:
            return QCoreApplication::translate(
                "OverlayPainter", "Drag to select  ·  Return = full screen  ·  C = copy color  ·  Esc = cancel");
        case CapturePurpose::ocr: break;
        case CapturePurpose::record:
            return QCoreApplication::translate("OverlayPainter",
                                               "Select the area to record  ·  Return = full screen  ·  Esc = cancel");
        case CapturePurpose::scroll:
            return QCoreApplication::translate("OverlayPainter",
                                               "Select the area that scrolls (e.g. the page or chat)  ·  Esc = cancel");
        }
    }
    switch (purpose) {
    case CapturePurpose::edit:
        return QCoreApplication::translate(
            "OverlayPainter",
            "Drag to select  ·  Click a window  ·  Return = full screen  ·  C = copy color  ·  Esc = cancel");
    case CapturePurpose::ocr:
        return QCoreApplication::translate("OverlayPainter", "Select the area with text to copy  ·  Esc = cancel");
    case CapturePurpose::record:
        return QCoreApplication::translate(
            "OverlayPainter", "Select the area to record  ·  Click a window  ·  Return = full screen  ·  Esc = cancel");
    case CapturePurpose::scroll:
        return QCoreApplication::translate(
            "OverlayPainter",
            "Select the area that scrolls (e.g. the page or chat)  ·  Click a window  ·  Esc = cancel");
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

namespace {

// Copies the pieces (image pixels) of `src` onto the painter's device, dimmed or as they are.
// When the device is an image in the same pixel layout whose pixels are the picture's (a window's
// backing store at the display's own scale) that is a loop over rows; otherwise Qt draws them.
void copyPieces(QPainter& p, const QImage& src, const QRegion& pieces, double s, bool dim) {
    if (pieces.isEmpty()) return;
    auto* device = dynamic_cast<QImage*>(p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr);
    const QTransform dt = p.deviceTransform();
    const bool sameLayout =
        device && (device->format() == QImage::Format_RGB32 || device->format() == QImage::Format_ARGB32_Premultiplied);
    const bool onePixelEach = dt.type() <= QTransform::TxScale && qFuzzyCompare(dt.m11(), s) &&
                              qFuzzyCompare(dt.m22(), s) && dt.dx() == std::floor(dt.dx()) &&
                              dt.dy() == std::floor(dt.dy());
    if (sameLayout && onePixelEach) {
        const QPoint offset(int(dt.dx()), int(dt.dy()));
        const QRect bounds = device->rect().translated(-offset) & src.rect();
        uchar* const dstBits = device->bits();
        const qsizetype dstStride = device->bytesPerLine();
        const uchar* const srcBits = src.constBits();
        const qsizetype srcStride = src.bytesPerLine();
        for (const QRect& piece : pieces) {
            const QRect r = piece & bounds;
            if (r.isEmpty()) continue;
            const int n = r.width();
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* d = reinterpret_cast<quint32*>(dstBits + (y + offset.y()) * dstStride) + r.left() + offset.x();
                const auto* sp = reinterpret_cast<const quint32*>(srcBits + y * srcStride) + r.left();
                if (dim) dimRow(d, sp, n);
                else std::memcpy(d, sp, size_t(n) * 4);
            }
        }
        return;
    }
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / s, 1 / s));
    for (const QRect& r : pieces) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(r.topLeft(), src, r);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (dim) p.fillRect(r, kDim);
    }
    p.restore();
}

}  // namespace

void OverlayPainter::drawBackdrop(QPainter& p, const QRegion& dirty, const std::optional<QRectF>& bright) const {
    const QRect all(QPoint(0, 0), image_.size());
    QRegion dirtyPx;
    for (const QRect& r : dirty)
        dirtyPx += QRectF(r.x() * s_, r.y() * s_, r.width() * s_, r.height() * s_).toAlignedRect();
    dirtyPx &= all;

    // Even-odd fill of the bounds and the highlighted rectangle: everything but the rectangle is
    // dim. The bright part is exactly the pixels a selection of that rectangle will hold.
    QRegion brightPx;
    if (bright) brightPx = QRegion(G::pixelRect(*bright, view_.height(), s_)) & all;
    const QRegion dimPx = QRegion(all).xored(brightPx);
    copyPieces(p, image_, dimPx & dirtyPx, s_, true);
    copyPieces(p, image_, brightPx & dirtyPx, s_, false);
}

void OverlayPainter::drawGuides(QPainter& p, QPointF m) const {
    // Each guide covers the point row (column) the pointer is on; the dash patterns start at the
    // view's left and bottom edges, as a line drawn from there would.
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / s_, 1 / s_));
    p.drawImage(QPointF(0, std::round((spaces::flipY(m, view_.height()).y() - 1) * s_)), hGuide_);
    p.drawImage(QPointF(std::round(m.x() * s_), 0), vGuide_);
    p.restore();
}

void OverlayPainter::drawLoupe(QPainter& p, QPointF mouse) const {
    const QPoint px = G::pixelAt(mouse, view_.height(), s_, image_.size());
    const QRectF box = G::loupeRect(mouse, view_);

    // Composed in a small image of its own (box plus the border's margin, image pixels), so that
    // no rounded clip is applied to the view itself.
    loupe_.fill(Qt::transparent);
    {
        QPainter lp(&loupe_);
        lp.scale(s_, s_);
        const QRectF inner(kLoupeMargin, kLoupeMargin, G::kLoupeSize, G::kLoupeSize);
        lp.fillRect(inner, Qt::black);
        const QRect sample = G::loupeSample(px, image_.size());
        if (!sample.isEmpty()) {
            // Each frozen pixel becomes a sharp 8 × 8 point block.
            lp.setRenderHint(QPainter::SmoothPixmapTransform, false);
            lp.drawImage(inner, image_, QRectF(sample));
        }
        // The outline of the magnified centre pixel (symmetric, so the same from either origin).
        lp.setRenderHint(QPainter::Antialiasing, true);
        lp.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        lp.drawRect(inner.adjusted(56, 56, -56, -56));
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, loupeMask_);
        lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        lp.drawImage(0, 0, loupeBorder_);
    }
    const QRectF boxW = toWidget(box);
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / s_, 1 / s_));
    p.drawImage(QPointF(std::round((boxW.x() - kLoupeMargin) * s_), std::round((boxW.y() - kLoupeMargin) * s_)),
                loupe_);
    p.restore();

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
        if (!st.dragRect) drawGuides(p, m);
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
            const double y = spaces::flipY(m, view_.height()).y() - 0.5;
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
    auto outer = [&](const std::optional<QRectF>& x) {
        return x ? QRegion(outsideAligned(toWidget(*x), 2)) : QRegion();
    };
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
