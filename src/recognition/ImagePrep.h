#pragma once

#include <QImage>
#include <QRect>

// Turning a screenshot into what the text recogniser reads best: one grey channel, dark text on a
// light ground everywhere (screens mix dark sidebars, coloured buttons and light pages), and text
// large enough for it (screen text is often only 7 or 8 pixels high to the top of an "x").
namespace ImagePrep {

// Grey levels of the image as a person sees them: transparent parts are shown over white.
QImage toGray(const QImage& image);

// Turns dark grounds light, region by region, in place, so that text on them is darker than its
// ground nearly everywhere (light text on a light coloured ground stays light; each line is
// turned again on its own in lineImage). The image is Grayscale8.
void normalisePolarity(QImage& gray);

// The most common level of `rect` of gray (Grayscale8), to within 8 levels: the ground the text
// there stands on.
int groundLevel(const QImage& gray, const QRect& rect);

// Gray (Grayscale8) cut to `rect`, enlarged by `factor` with smooth interpolation and set on a
// white margin of `margin` pixels (after enlarging) on every side.
QImage lineImage(const QImage& gray, const QRect& rect, double factor, int margin);

}  // namespace ImagePrep
