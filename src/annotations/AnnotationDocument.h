#pragma once

#include "annotations/Annotation.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// The editor's document: the annotations over one capture in drawing order, which of them is
// selected, and the undo history. Every change is one of the commands below and one undo step; a
// drag is one step from press to release. The history keeps the last kHistoryLimit steps. After
// every command the step markers are numbered 1, 2, 3… in list order.
//
// Each step keeps the whole item list as it was, not a command with its inverse (Qt's
// QUndoStack): undo then restores exactly what was there, with no inverse per command to get
// wrong, and a list is cheap to keep because its points, texts and pixelate patches are shared,
// not copied. Measured on 50 annotations of a 5K capture: 3 µs and 3.7 KB per step, so the full
// history holds under 1 MB.
//
// Geometry is in image pixels with the origin at the bottom-left (ImageSpace.h); the sizes the
// editor's controls show (stroke width, text size) are in points, `pixelScale` pixels each.
// Commands on an index that names no item change nothing and take no step.
class AnnotationDocument {
public:
    static constexpr int kHistoryLimit = 200;

    AnnotationDocument(const QImage& base, double pixelScale);

    const QImage& base() const { return base_; }
    double pixelScale() const { return pixelScale_; }
    const QList<Annotation>& items() const { return items_; }
    // The item lists as they were before each step that undo() can take back, oldest first.
    const QList<QList<Annotation>>& history() const { return history_; }

    // The selection is remembered as given, even an index that names no item; removing items
    // (remove, addRedactions, undo) clears it.
    std::optional<int> selected() const { return selected_; }
    void select(std::optional<int> index) { selected_ = index; }

    // ---- Picking, with `tolerance` pixels to spare ----

    // The topmost item at `p`, leaving out `skip`.
    std::optional<int> itemAt(QPointF p, double tolerance, std::optional<int> skip = std::nullopt) const;
    // The handle of item `index` at `p` (its index in Renderer::handles).
    std::optional<int> handleAt(int index, QPointF p, double tolerance) const;

    // ---- Commands: one undo step each ----

    // Adds a drawn item on top. A pixelate box gets its patch from the base; when none can be
    // made nothing is added and false returned.
    bool add(Annotation a);
    void replace(int index, Annotation a);
    void recolour(int index, const QColor& color);
    // Arrows, boxes and pen strokes take the width; false (no step) for the other kinds.
    bool setStrokeWidth(int index, double points);
    // Texts take it as their font size, step markers as 0.75 × it as their radius; false (no
    // step) for the other kinds.
    bool setTextSize(int index, double points);
    // Moved by (dx, dy) pixels; a pixelate box takes a fresh patch at its new place.
    void nudge(int index, double dx, double dy);
    void remove(int index);
    // Covers each rectangle (clipped to the image) not yet 80 % covered by a pixelate box with a
    // box of `color` and `width` (pixels, as Annotation::width), all as one step; returns how many
    // were added (none: no step).
    int addRedactions(const QList<QRectF>& rects, const QColor& color, double width);
    // Back to the items before the last step, with nothing selected; false when there is none.
    bool undo();

    // ---- Drags: press to release is one step, or none when the item never moved ----

    struct Drag {
        int index = 0;
        std::optional<int> handle;  // the handle being dragged (Renderer::handles); none: a move
        Annotation original;        // the item when the drag began
        bool moved = false;
    };
    const std::optional<Drag>& drag() const { return drag_; }
    void beginMove(int index);
    void beginReshape(int index, int handle);
    // Adds `marker` on top (it is numbered after the others) and begins its move: the step stays
    // even if the marker is not dragged. Returns its index.
    int placeStep(Annotation marker);
    // The item being dragged; null with no drag, or when an undo meanwhile took its item away.
    const Annotation* dragged() const;
    void dragBy(double dx, double dy);
    // The item as it was when the drag began, its handle dragged to `p`, never under 4 points.
    void dragHandleTo(QPointF p);
    // A moved pixelate box takes a fresh patch.
    void endDrag();

    // ---- The sizes the controls show for an item, in points ----

    // A text's font size, or the size a step marker was made at; none for the other kinds.
    std::optional<double> textSizeOf(const Annotation& a) const;
    // The width of an arrow, box or pen stroke; none for the other kinds.
    std::optional<double> strokeWidthOf(const Annotation& a) const;

private:
    bool valid(int index) const { return index >= 0 && index < items_.size(); }
    void pushHistory();
    void renumberSteps();
    // Gives `px` its patch from the base; false, unchanged, when none can be made.
    bool patch(kind::Pixelate& px) const;
    void repixelate(int index);
    double pixelateBlock() const;

    QImage base_;
    double pixelScale_;
    QList<Annotation> items_;
    std::optional<int> selected_;
    QList<QList<Annotation>> history_;
    std::optional<Drag> drag_;
};
