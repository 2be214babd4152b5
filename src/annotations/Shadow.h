#pragma once

#include <QColor>
#include <QRectF>

#include <functional>

class QPainter;
class QPainterPath;

// Soft drop shadows and transparency layers on QPainter: draw into a layer, blur the layer's
// alpha, composite the blurred alpha in the shadow colour, then the layer. The blur runs at a
// reduced resolution when it is wide (a wide shadow has no detail to lose), which keeps the cost
// small even for a shadow around a whole 5K capture.
struct ShadowStyle {
    // Offset in the painter's base space with y growing upwards, as all of the program's geometry:
    // a negative dy drops the shadow downwards.
    double dx = 0;
    double dy = 0;
    // Blur radius in the painter's base space; the Gaussian's standard deviation is half of it.
    double blur = 0;
    QColor color = QColor(0, 0, 0, 89);
};

namespace Shadow {

// Runs `paint` on a transparent layer that covers `userBounds` (in the painter's current user
// space; the painter handed to `paint` has the same user space), then composites onto `painter`
// the shadow of everything painted, and over it the layer itself at `opacity`. Shapes painted on
// the layer cast one shadow together; painted opaque and composited at the colour's opacity, their
// overlap is not darkened twice either. Leaves `painter` as it was.
void drawLayer(QPainter& painter, const QRectF& userBounds, const ShadowStyle& style,
               const std::function<void(QPainter&)>& paint, double opacity = 1.0);

// Composites only the shadow that filling `shape` (user space, winding fill) would cast, without
// drawing the shape: the caller draws it afterwards. Cheaper than drawLayer for opaque shapes.
// `opacity` is the shape's own opacity, which the shadow takes on.
void cast(QPainter& painter, const QPainterPath& shape, const ShadowStyle& style, double opacity = 1.0);

// While one lives, the thread upsamples every shadow with the general loop, not the dedicated
// ones for common reductions: the tests hold the dedicated loops to the general one.
class GeneralUpsampling {
public:
    GeneralUpsampling();
    ~GeneralUpsampling();
    GeneralUpsampling(const GeneralUpsampling&) = delete;
    GeneralUpsampling& operator=(const GeneralUpsampling&) = delete;
};

}  // namespace Shadow
