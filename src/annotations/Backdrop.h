#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>

class QPainter;
class QPainterPath;

// The decorative background that can frame a capture: the image on a larger canvas filled with a
// gradient or a flat colour, with padding, rounded corners and an optional soft drop shadow.
// A plain value; padding and radius are in points, so the frame looks alike at any scale.
struct Backdrop {
    struct Preset {
        QString name;
        QList<QColor> colors;
    };

    // Negative = no backdrop; 0…8 = a preset; 9 (the number of presets) = the custom colour.
    int style = 1;
    QColor customColor = QColor(0x1E, 0x29, 0x3B);
    double padding = 56;
    double radius = 10;
    bool shadow = true;

    // The built-in presets, in style order. Persisted style numbers index this list: new presets
    // go at the end.
    static const std::array<Preset, 9>& presets();
    static constexpr int kCustomStyle = 9;

    // The colours the fill uses: the preset's, the custom colour, or transparent for no backdrop.
    QList<QColor> colors() const;

    // Fills `rect` (painter space) with the colours: one colour flat, several as a linear gradient
    // from the visual top-left corner to the visual bottom-right corner.
    void fill(QPainter& painter, const QRectF& rect) const;

    // The image framed by the backdrop, for an image of `scale` pixels per point; `image` itself
    // when the style is negative or nothing could be allocated. The result keeps the input's scale.
    QImage apply(const QImage& image, double scale) const;

    // apply() drawn at view scale, for a view that shows the framed image inside `outer` (painter
    // space, points) at `zoom` points per point of the capture: fills `outer`, casts the shadow
    // and calls `picture` with the painter clipped to the rounded image rectangle, which it gets
    // as its argument. With a negative style `picture` draws into `outer` unclipped by corners.
    // Leaves `painter` as it was.
    void draw(QPainter& painter, const QRectF& outer, double zoom,
              const std::function<void(QPainter&, const QRectF& imageRect)>& picture) const;
    // The image's rectangle inside `outer` at `zoom`: `outer` shrunk by the padding, or `outer`
    // itself with a negative style.
    QRectF imageRectIn(const QRectF& outer, double zoom) const;
    // The image's rounded outline inside `outer` at `zoom` (the clip of what is drawn over the
    // image); the plain image rectangle with a negative style.
    QPainterPath imageShapeIn(const QRectF& outer, double zoom) const;

    // A square preview of `colors`, `size` points wide, drawn at `devicePixelRatio`.
    static QImage swatch(const QList<QColor>& colors, double size, double devicePixelRatio = 1.0);
};
