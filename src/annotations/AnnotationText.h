#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QColor;
class QPainter;
class QPainterPath;

// The one font path of annotations: text annotations (bold) and step labels (heavy) are measured
// and drawn here, so that a measured box is exactly the box that is drawn.
//
// Glyphs are laid out once at a fixed reference pixel size without hinting and scaled to the
// wanted size by the painter. That keeps fractional sizes exact, makes the metrics independent of
// the device's DPI (a capture carries 144 dpi at scale 2, a widget another), and makes measuring
// and drawing agree to the last fraction of a pixel.
namespace AnnotationText {

enum class Weight { bold, heavy };

// The reference font (system sans-serif) of that weight.
const QFont& font(Weight weight);

// Size of the one-line layout box of `text` at `size` pixels.
QSizeF measure(const QString& text, double size, Weight weight);

// Draws `text` with its layout box's bottom-left corner at `origin`; the painter is in annotation
// space (y up). The pen colour is `color`; nothing else of the painter's state changes.
void draw(QPainter& painter, const QString& text, QPointF origin, double size, Weight weight, const QColor& color);

// The glyph outlines that draw() fills, in annotation space (for the shadow of a text).
QPainterPath outline(const QString& text, QPointF origin, double size, Weight weight);

}  // namespace AnnotationText
