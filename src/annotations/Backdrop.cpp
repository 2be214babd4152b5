#include "annotations/Backdrop.h"

#include "annotations/ImageBuffer.h"
#include "annotations/Shadow.h"

#include <QColorSpace>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// The gradient through `colors` with evenly spaced stops from the visual top-left to the visual
// bottom-right corner of `rect`.
QLinearGradient gradientOver(const QList<QColor>& colors, const QRectF& rect) {
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    const qsizetype n = colors.size();
    // Three colours get stops 0, 0.5 and 1; a single one is put at 0, since n - 1 would divide by
    // zero.
    for (qsizetype i = 0; i < n; ++i) g.setColorAt(n == 1 ? 0.0 : double(i) / double(n - 1), colors[i]);
    g.setSpread(QGradient::PadSpread);
    return g;
}

}  // namespace

// kCustomStyle has to equal the length of this list: colors() tests for it first, so a preset at
// that index would never be reached.
const std::array<Backdrop::Preset, 9>& Backdrop::presets() {
    static const std::array<Preset, 9> list = {{
        {"Sunset", {rgb(255, 126, 95), rgb(254, 180, 123)}},
        {"Ocean", {rgb(33, 147, 176), rgb(109, 213, 237)}},
        {"Violet", {rgb(142, 45, 226), rgb(74, 0, 224)}},
        {"Mint", {rgb(67, 233, 123), rgb(56, 249, 215)}},
        {"Candy", {rgb(240, 147, 251), rgb(245, 87, 108)}},
        {"Sky", {rgb(161, 196, 253), rgb(194, 233, 251)}},
        {"Night", {rgb(35, 37, 38), rgb(65, 67, 69)}},
        {"White", {rgb(255, 255, 255)}},
        {"Gray", {rgb(229, 231, 235)}},
    }};
    return list;
}

QList<QColor> Backdrop::colors() const {
    if (style == kCustomStyle) return {customColor};
    if (style >= 0 && style < int(presets().size())) return presets()[std::size_t(style)].colors;
    return {QColor(Qt::transparent)};
}

void Backdrop::fill(QPainter& painter, const QRectF& rect) const {
    const QList<QColor> c = colors();
    if (c.size() == 1) {
        // The transparent colour of "no backdrop" leaves the painter's content as it is.
        if (c.first().alpha() > 0) painter.fillRect(rect, c.first());
        return;
    }
    if (c.isEmpty()) return;
    painter.fillRect(rect, QBrush(gradientOver(c, rect)));
}

QImage Backdrop::apply(const QImage& image, double scale) const {
    if (style < 0 || image.isNull()) return image;
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    const double W = image.width(), H = image.height();
    // The cap is applied before rounding, so a huge padding cannot overflow the int. With padding
    // 56 at scale 2, p is 112 and an 800 x 600 image gets a 1024 x 824 canvas.
    const double pad = std::isfinite(padding) ? padding : 0;
    // Negative padding would crop the capture; no margin is the nearest sensible frame.
    const int p = std::max(0, int(std::lround(std::min(pad * scale, 1e5))));
    QImage out = ImageBuffer::create(QSize(image.width() + 2 * p, image.height() + 2 * p));
    if (out.isNull()) return image;
    out.setColorSpace(image.colorSpace().isValid() ? image.colorSpace() : QColorSpace(QColorSpace::SRgb));

    const QRectF imageRect(p, p, W, H);  // symmetric margins: the same in either row order
    // Capped at half the shorter side, where the corners meet; a negative radius gives square
    // corners.
    const double r = std::max(0.0, std::min({H / 2, W / 2, scale * (std::isfinite(radius) ? radius : 0)}));
    QPainterPath rounded;
    rounded.addRoundedRect(imageRect, r, r);

    QPainter painter(&out);
    if (!painter.isActive()) return image;
    painter.setRenderHint(QPainter::Antialiasing);
    // An opaque image hides everything under it except its rounded-off corners: fill and shadow
    // only what can still show, which on a 5K capture is most of the work saved.
    QRegion visibleRegion(out.rect());
    if (!image.hasAlphaChannel()) {
        // Subtracting a full-height and a full-width band leaves the margin and four corner
        // squares. A radius of 20 pixels gives squares of 21, the extra pixel covering the curve's
        // soft edge. If the inset passes half a side, that band is empty and nothing is
        // subtracted.
        const int inset = int(std::ceil(r)) + 1;
        visibleRegion -= QRegion(imageRect.toRect().adjusted(inset, 0, -inset, 0));
        visibleRegion -= QRegion(imageRect.toRect().adjusted(0, inset, 0, -inset));
    }
    painter.save();
    painter.setClipRegion(visibleRegion);
    // Start from transparent (the fill may be transparent or translucent), then fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(out.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    fill(painter, QRectF(out.rect()));
    if (shadow) {
        // Black under the image, so only its shadow, dropped downwards, shows on the fill.
        Shadow::cast(painter, rounded, ShadowStyle{0, -10 * scale, 30 * scale, QColor::fromRgbF(0, 0, 0, 0.45f)});
    }
    painter.restore();

    // With its own ratio the image would be drawn shrunk; at 1.0 each pixel lands on one pixel of
    // the canvas. The change is made on a copy, so the caller's image keeps its ratio.
    QImage source = image;
    source.setDevicePixelRatio(1.0);
    if (!image.hasAlphaChannel()) {
        // The straight part of an opaque image is a plain copy; only its corners need the clip.
        painter.setClipRegion(QRegion(out.rect()) - visibleRegion);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(imageRect.topLeft(), source);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Back to the corner squares, cut by the rounded outline, so the shared drawImage() below
        // adds just the parts the plain copy left out.
        painter.setClipRegion(visibleRegion);
        painter.setClipPath(rounded, Qt::IntersectClip);
    } else {
        painter.setClipPath(rounded);
    }
    painter.drawImage(imageRect.topLeft(), source);
    painter.end();
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

QRectF Backdrop::imageRectIn(const QRectF& outer, double zoom) const {
    if (style < 0) return outer;
    // Padding 56 at zoom 0.5 takes 28 off each side. Nothing stops the result from turning
    // negative in size when outer is small.
    const double inset = zoom * std::max(0.0, std::isfinite(padding) ? padding : 0.0);
    return outer.adjusted(inset, inset, -inset, -inset);
}

QPainterPath Backdrop::imageShapeIn(const QRectF& outer, double zoom) const {
    const QRectF imageRect = imageRectIn(outer, zoom);
    QPainterPath shape;
    if (style < 0) {
        shape.addRect(imageRect);
        return shape;
    }
    // The outer max also covers a rectangle of negative size: a width of -24 would otherwise give
    // a radius of -12.
    const double r = std::max(
        0.0, std::min({imageRect.height() / 2, imageRect.width() / 2, zoom * (std::isfinite(radius) ? radius : 0)}));
    shape.addRoundedRect(imageRect, r, r);
    return shape;
}

void Backdrop::draw(QPainter& painter, const QRectF& outer, double zoom,
                    const std::function<void(QPainter&, const QRectF& imageRect)>& picture) const {
    const QRectF imageRect = imageRectIn(outer, zoom);
    painter.save();
    if (style < 0) {
        picture(painter, imageRect);
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps the caller's own clip in force and cuts the shadow off at the edge of
    // outer.
    painter.setClipRect(outer, Qt::IntersectClip);
    fill(painter, outer);
    const QPainterPath rounded = imageShapeIn(outer, zoom);
    // The same shadow as apply(), in view points: offset and blur shrink with the picture.
    if (shadow) Shadow::cast(painter, rounded, ShadowStyle{0, -10 * zoom, 30 * zoom, QColor::fromRgbF(0, 0, 0, 0.45f)});
    painter.setClipPath(rounded, Qt::IntersectClip);
    picture(painter, imageRect);
    painter.restore();
}

QImage Backdrop::swatch(const QList<QColor>& colors, double size, double devicePixelRatio) {
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int side = std::max(1, int(std::lround(size * dpr)));
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return img;
    // Set before the painter is opened, so the drawing below is in points: size 24 at ratio 2
    // fills 48 pixels.
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, size, size);
    QPainterPath rounded;
    // The inset of 1 leaves room for the outline, half of whose width falls outside the path.
    rounded.addRoundedRect(square.adjusted(1, 1, -1, -1), 6, 6);
    painter.save();
    painter.setClipPath(rounded);
    if (colors.size() == 1) painter.fillRect(square, colors.first());
    else if (!colors.isEmpty()) painter.fillRect(square, QBrush(gradientOver(colors, square)));
    // Lifts the clip, which would cut away the outer half of the outline.
    painter.restore();
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
    return img;
}
