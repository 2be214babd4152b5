#include "annotations/AnnotationText.h"

#include "annotations/ImageSpace.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace AnnotationText {
namespace {

// Large enough that the font engine's 1/64-pixel advances are far below anything visible once
// scaled down; an integer because QFont pixel sizes are.
constexpr int kReferencePixels = 200;

QFont makeFont(QFont::Weight weight) {
    QFont f(QStringLiteral("sans-serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(weight);
    f.setPixelSize(kReferencePixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}  // namespace

const QFont& font(Weight weight) {
    // Built on first use, after the application object exists; immutable afterwards.
    static const QFont bold = makeFont(QFont::Bold);
    static const QFont heavy = makeFont(QFont::Black);
    return weight == Weight::bold ? bold : heavy;
}

QSizeF measure(const QString& text, double size, Weight weight) {
    const QFontMetricsF fm(font(weight));
    const double k = size / kReferencePixels;
    return QSizeF(fm.horizontalAdvance(text) * k, fm.height() * k);
}

void draw(QPainter& painter, const QString& text, QPointF origin, double size, Weight weight, const QColor& color) {
    if (text.isEmpty() || !(size > 0)) return;
    const QFont& f = font(weight);
    const QFontMetricsF fm(f);
    const double k = size / kReferencePixels;
    painter.save();
    // Text has its own top-down orientation: draw it in an upright frame at the box's bottom-left.
    painter.setTransform(imagespace::uprightFrameAt(origin), true);
    painter.scale(k, k);
    painter.setFont(f);
    painter.setPen(color);
    // In the upright frame y runs downwards from the box's bottom edge: the baseline sits one
    // descent above it.
    painter.drawText(QPointF(0, -fm.descent()), text);
    painter.restore();
}

QPainterPath outline(const QString& text, QPointF origin, double size, Weight weight) {
    QPainterPath path;
    if (text.isEmpty() || !(size > 0)) return path;
    const QFont& f = font(weight);
    path.addText(QPointF(0, -QFontMetricsF(f).descent()), f, text);
    const double k = size / kReferencePixels;
    return (QTransform::fromScale(k, k) * imagespace::uprightFrameAt(origin)).map(path);
}

}  // namespace AnnotationText
