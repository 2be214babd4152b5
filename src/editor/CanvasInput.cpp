// The canvas's mouse and keyboard: one press, drag and release at a time turns into a new,
// moved or reshaped annotation (the DragMode cycle), keys select tools and nudge.
#include "editor/CanvasView.h"

#include "editor/CanvasKinds.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Qt reports the same key code with or without Shift, so both "a" and "A" choose the arrow. The
// caller filters out the other modifiers.
std::optional<Tool> toolForKey(int key) {
    switch (key) {
    case Qt::Key_A: return Tool::arrow;
    case Qt::Key_R: return Tool::rect;
    case Qt::Key_H: return Tool::highlight;
    case Qt::Key_B: return Tool::pixelate;
    case Qt::Key_T: return Tool::text;
    case Qt::Key_N: return Tool::step;
    case Qt::Key_P: return Tool::pen;
    default: return std::nullopt;
    }
}

}  // namespace

void CanvasView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press(event, 1);
}

// Qt delivers the second press of a double-click here and not to mousePressEvent(), so it has to
// run the same press logic, or a quick second drag would do nothing.
void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press(event, 2);
}

// Decides what the press starts, in order of priority: open typing, a handle, an annotation's
// body, then the current tool.
void CanvasView::press(QMouseEvent* event, int clickCount) {
    const CanvasLayout layout = layoutInfo();
    const QPointF p = layout.toPixel(event->position());
    if (typing_.isOpen()) {
        // Committed before the hit tests, so that they run on the document as the commit leaves
        // it.
        commitText();
        // With the text tool, a press on empty space while typing only ends the typing.
        if (tool_ == Tool::text && !hitIndex(p)) return;
    }
    setFocus(Qt::MouseFocusReason);
    // start_ anchors a shape being drawn. Resetting drag_ here means that a return below which
    // sets no mode leaves later mouse moves without effect.
    start_ = p;
    drag_ = DragMode::none;

    // Handles are tried before bodies; where the two overlap, the body would otherwise win and the
    // press would move the annotation instead of reshaping it.
    if (const auto h = handleHit(p)) {
        doc_.beginReshape(h->first, h->second);
        drag_ = DragMode::reshape;
        return;
    }
    const std::optional<int> hit = hitIndex(p);
    // An empty hit clears the selection, so a press beside the annotations deselects.
    setSelected(hit);
    if (hit) {
        // Typing starts instead of a move, and drag_ stays none.
        if (clickCount == 2 && CanvasKinds::editableText(doc_.items()[*hit])) {
            beginText(p, *hit);
            return;
        }
        doc_.beginMove(*hit);
        drag_ = DragMode::move;
        last_ = p;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    // Only new annotations need the press to be inside the image; those reaching beyond its edge
    // were already tested above.
    if (!layout.image.contains(event->position())) return;

    // Sizes are chosen in points and stored in image pixels: a stroke of 3 points at a pixelScale
    // of 2 is 6 pixels wide.
    const double width = strokePoints_ * doc_.pixelScale();
    switch (tool_) {
    case Tool::step: {
        // The marker goes into the document at once, unlike a drawn shape. Its radius is three
        // quarters of the text size: 20 points at scale 2 give 30 pixels. Move mode then lets it
        // follow the mouse as long as the document reports a dragged annotation.
        const int placed =
            doc_.placeStep(Annotation{kind::Step{p, 1, textPointSize_ * 0.75 * doc_.pixelScale()}, color_, width});
        update();
        setSelected(placed);
        drag_ = DragMode::move;
        last_ = p;
        break;
    }
    case Tool::text: beginText(p); break;
    default:
        // The shape lives in current_ until release and starts with no extent: one point for the
        // pen, otherwise a span from p to p.
        drag_ = DragMode::draw;
        current_ = Annotation{tool_ == Tool::pen ? AnnotationKind{kind::Pen{{p}}} : CanvasKinds::spanned(tool_, p, p),
                              color_, width};
        update();
        break;
    }
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || drag_ == DragMode::none) {
        updateCursor(event->position());
        return;
    }
    QPointF p = layoutInfo().toPixel(event->position());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Only what the moving annotation covered before and covers now is painted again.
    if (drag_ == DragMode::move) {
        const Annotation* moving = doc_.dragged();
        if (!moving) return;
        const QRectF before = dirtyRect(*moving);
        // Moves by the step since the last event: from (10, 10) to (13, 8) is 3 and -2. last_ must
        // then advance, or the same step would be added again.
        doc_.dragBy(p.x() - last_.x(), p.y() - last_.y());
        update(before.united(dirtyRect(*doc_.dragged())).toAlignedRect());
        last_ = p;
    } else if (drag_ == DragMode::reshape) {
        const Annotation* reshaped = doc_.dragged();
        if (!reshaped) return;
        const AnnotationDocument::Drag& d = *doc_.drag();
        // Snapping replaces p before the handle is moved, and takes its centre from the annotation
        // as it was when the drag began.
        if (shift && d.handle)
            if (const auto centre = CanvasKinds::snapCentre(d.original, *d.handle)) p = snapTo45(*centre, p);
        const QRectF before = dirtyRect(*reshaped);
        doc_.dragHandleTo(p);
        // Asked for again so that nothing relies on the earlier pointer after the document has
        // changed.
        reshaped = doc_.dragged();
        update(before.united(dirtyRect(*reshaped)).toAlignedRect());
        if (const auto text = doc_.textSizeOf(*reshaped))
            if (onTextSizeChange) onTextSizeChange(*text);
    } else if (drag_ == DragMode::draw && current_) {
        const QRectF before = dirtyRect(*current_);
        // The pen collects points; other kinds are rebuilt from start_ on each move, so nothing
        // accumulates. With Shift, a drag from (0, 0) to (10, 4) makes a box to (10, 10), or an
        // arrow to about (10.8, 0).
        if (!CanvasKinds::extendStroke(*current_, p)) {
            if (shift) p = tool_ == Tool::arrow ? snapTo45(start_, p) : squareCorner(start_, p);
            current_->kind = CanvasKinds::spanned(tool_, start_, p);
        }
        update(before.united(dirtyRect(*current_)).toAlignedRect());
    }
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (drag_ == DragMode::move || drag_ == DragMode::reshape) {
        doc_.endDrag();
        update();
    } else if (drag_ == DragMode::draw && current_) {
        // Copied and cleared first, so that the draft is not painted on top of the stored
        // annotation. A shape that is too small, such as one from a plain click, is dropped.
        Annotation a = *current_;
        current_.reset();
        update();
        if (CanvasKinds::bigEnough(a)) doc_.add(a);
    }
    drag_ = DragMode::none;
    updateCursor(event->position());
}

void CanvasView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_Escape) {
        // Escape works in two stages: the first press clears the selection, and only with nothing
        // selected does it reach onEscape.
        if (doc_.selected()) setSelected(std::nullopt);
        else if (onEscape) onEscape();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        deleteSelected();
        return;
    }
    if (validSelection() && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        // One point per key press, ten with Shift: at a pixelScale of 2 that is 2 or 20 image
        // pixels.
        const double step = doc_.pixelScale() * ((mods & Qt::ShiftModifier) ? 10 : 1);
        // Image pixels run upwards: the up arrow adds to y.
        const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const double dy = key == Qt::Key_Down ? -step : key == Qt::Key_Up ? step : 0;
        doc_.nudge(*doc_.selected(), dx, dy);
        update();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && validSelection() &&
        CanvasKinds::editableText(doc_.items()[*doc_.selected()])) {
        // There is no mouse position to pass; the index names the text to edit.
        beginText(QPointF(), *doc_.selected());
        return;
    }
    // Combinations with Ctrl, Alt or Meta are left to the window, so Ctrl+P does not select the
    // pen.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        if (const auto t = toolForKey(key)) {
            tool_ = *t;
            commitText();
            setSelected(std::nullopt);
            if (onToolChange) onToolChange(*t);
            // No mouse event follows a key press, so the pointer's position is looked up to show
            // the new tool's cursor at once.
            updateCursor(mapFromGlobal(QCursor::pos()));
            return;
        }
    event->ignore();  // up to the window: its commands
}

// Inside the image this tests in the same order as press(), handle, body, then tool, so the cursor
// announces what a press there would do. Change the two together.
void CanvasView::updateCursor(QPointF canvas) {
    if (typing_.isOpen() && typing_.field()->geometry().contains(canvas.toPoint())) {
        setCursor(Qt::IBeamCursor);
        return;
    }
    const CanvasLayout layout = layoutInfo();
    if (!layout.image.contains(canvas)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QPointF p = layout.toPixel(canvas);
    if (const auto h = handleHit(p)) {
        setCursor(CanvasKinds::handleCursor(doc_.items()[h->first], h->second));
        return;
    }
    if (hitIndex(p)) setCursor(Qt::OpenHandCursor);
    else setCursor(tool_ == Tool::text ? Qt::IBeamCursor : Qt::CrossCursor);
}
