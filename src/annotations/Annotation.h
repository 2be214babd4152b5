#pragma once

#include "annotations/Tool.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <variant>

// The geometry of one annotation, in image pixels with the origin at the bottom-left corner of the
// base image (see ImageSpace.h). One struct per case, in the order of the Tool values.
namespace kind {

struct Arrow {
    QPointF tail;  // where the drag started
    QPointF tip;   // where the head is drawn
    bool operator==(const Arrow&) const = default;
};

struct Rect {
    QRectF rect;  // the outlined box
    bool operator==(const Rect&) const = default;
};

struct Highlight {
    QRectF rect;
    bool operator==(const Highlight&) const = default;
};

struct Pixelate {
    QRectF rect;
    // The pixelated patch covering exactly `rect`, computed from the base image by
    // Renderer::pixelate. A null image while the box is being dragged out or not computed yet.
    // QImage is implicitly shared, so copies of the annotation share the same pixels.
    QImage patch;
    bool operator==(const Pixelate&) const = default;
};

struct Text {
    QString text;     // a single line
    QPointF origin;   // bottom-left corner of the text's layout box
    double size = 0;  // font size in pixels
    bool operator==(const Text&) const = default;
};

struct Step {
    QPointF center;
    int number = 1;
    double radius = 0;
    bool operator==(const Step&) const = default;
};

struct Pen {
    QList<QPointF> points;  // in the order drawn
    bool operator==(const Pen&) const = default;
};

}  // namespace kind

using AnnotationKind =
    std::variant<kind::Arrow, kind::Rect, kind::Highlight, kind::Pixelate, kind::Text, kind::Step, kind::Pen>;

// Lambdas overloaded into one visitor, for std::visit over an AnnotationKind:
//     std::visit(Overloaded{[](const kind::Arrow& a) { ... }, ...}, annotation.kind);
// Name every kind rather than catching the rest with `const auto&`: then a new kind does not
// compile until each place has decided what it does with it.
template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// Spelt out for compilers that do not deduce an aggregate's arguments yet (clang before 17).
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// One mark on a captured image: a plain value, copied freely. No defaults of its own: whoever
// creates it fills colour and width from the current settings.
struct Annotation {
    AnnotationKind kind;
    QColor color;
    // Stroke width in pixels; also the blur of the soft shadow of arrows, boxes and pen strokes.
    double width = 0;

    // A copy moved by (dx, dy) pixels; colour, width, text, sizes and the patch are kept.
    [[nodiscard]] Annotation offsetBy(double dx, double dy) const;

    // The tool that creates annotations of this kind.
    Tool tool() const { return Tool(kind.index()); }

    // Alike in every value; points and rectangles compare as Qt does, to within rounding.
    bool operator==(const Annotation&) const = default;
};
