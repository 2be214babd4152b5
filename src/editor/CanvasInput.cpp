// The canvas's mouse and keyboard: one press, drag and release at a time turns into a new,
// moved or reshaped annotation (the DragMode cycle), keys select tools and nudge.
#include "editor/CanvasView.h"

#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

namespace {

// The tools whose drag spans a rectangle; mouseMoveEvent() rebuilds such a box from its two
// corners.
bool isBox(Tool t) { return t == Tool::rect || t == Tool::highlight || t == Tool::pixelate; }

// A box of the tool's kind spanning `a` to `b` (normalised).
AnnotationKind boxKind(Tool t, QPointF a, QPointF b) {
    // Sorting the edges makes the drag direction irrelevant: (50, 10) to (20, 40) gives left 20,
    // bottom 10, right 50 and top 40.
    const QRectF r = imagespace::fromEdges(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                                           std::max(a.y(), b.y()));
    switch (t) {
    case Tool::rect: return kind::Rect{r};
    case Tool::highlight: return kind::Highlight{r};
    // The patch stays empty during the drag; mouseReleaseEvent() computes it once the box is
    // final.
    default: return kind::Pixelate{r, {}};
    }
}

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

// The kind is tested along with the number because handle numbers mean different things: 1 gets a
// vertical resize cursor on a box, but is the tip of an arrow.
Qt::CursorShape cursorForHandle(int handle, const Annotation& a) {
    const bool boxLike = std::holds_alternative<kind::Rect>(a.kind) ||
                         std::holds_alternative<kind::Highlight>(a.kind) ||
                         std::holds_alternative<kind::Pixelate>(a.kind) || std::holds_alternative<kind::Pen>(a.kind);
    if (boxLike && (handle == 1 || handle == 5)) return Qt::SizeVerCursor;
    if (boxLike && (handle == 3 || handle == 7)) return Qt::SizeHorCursor;
    return Qt::CrossCursor;
}

// Big enough to keep once the drag ends.
bool bigEnough(const Annotation& a) {
    // An arrow is judged by its length, since a level or upright one has hardly any extent in the
    // other direction. From (0, 0) to (3, 3) is about 4.2 pixels, so it is kept.
    if (const auto* ar = std::get_if<kind::Arrow>(&a.kind)) {
        const QPointF d = ar->tip - ar->tail;
        return std::hypot(d.x(), d.y()) >= 4;
    }
    // A press alone leaves one point, so a stroke needs at least one move to be kept.
    if (const auto* pen = std::get_if<kind::Pen>(&a.kind)) return pen->points.size() >= 2;
    const QRectF r = Renderer::bounds(a);
    return r.width() >= 3 && r.height() >= 3;
}

}  // namespace

void CanvasView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press(event, 1);
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press(event, 2);
}

// What lies under the pointer is tried in a fixed order: the selection's handles, then the
// annotations, then the empty picture. Moves and resizes take their undo snapshot here, before
// anything changes, and mouseReleaseEvent() drops it again if nothing moved.
void CanvasView::press(QMouseEvent* event, int clickCount) {
    const CanvasLayout layout = layoutInfo();
    const QPointF p = layout.toPixel(event->position());
    if (textField_) {
        // Committing can add or remove an annotation, so it comes before the hit tests that yield
        // list indices.
        commitText();
        // With the text tool, a press on empty space while typing only ends the typing.
        if (tool_ == Tool::text && !hitIndex(p)) return;
    }
    setFocus(Qt::MouseFocusReason);
    start_ = p;
    drag_ = std::monostate{};

    // Handles go first so that they can still be grabbed where another annotation lies on top.
    if (const auto h = handleHit(p)) {
        pushHistory();
        drag_ = Resize{h->first, h->second, annotations_[h->first], false};
        return;
    }
    const std::optional<int> hit = hitIndex(p);
    // A press on empty space gives no index and so clears the selection.
    setSelected(hit);
    if (hit) {
        // The first click of the pair has selected the text and, if the mouse stayed still, left
        // no undo entry behind.
        if (clickCount == 2 && std::holds_alternative<kind::Text>(annotations_[*hit].kind)) {
            beginText(p, *hit);
            return;
        }
        pushHistory();
        drag_ = Move{*hit, p, false};
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    // Annotations reaching outside the image could still be picked above; new ones must start
    // inside it.
    if (!layout.image.contains(event->position())) return;

    // Annotations store image pixels: a 3-point stroke at 2 pixels per point is 6 wide.
    const double width = strokePoints_ * pixelScale_;
    switch (tool_) {
    case Tool::pen:
        drag_ = Draw{};
        current_ = Annotation{kind::Pen{{p}}, color_, width};
        break;
    case Tool::step: {
        pushHistory();
        // The new marker is appended last, so the count plus one is the number renumberSteps()
        // gives it too. Its radius is 0.75 of the text size: 22 points at scale 2 gives 33 pixels.
        int n = 0;
        for (const Annotation& a : annotations_) n += std::holds_alternative<kind::Step>(a.kind);
        annotations_.append(Annotation{kind::Step{p, n + 1, textPointSize_ * 0.75 * pixelScale_}, color_, width});
        changed();
        setSelected(int(annotations_.size()) - 1);
        // Moved from the start: the marker keeps its undo entry even when it is not dragged.
        drag_ = Move{int(annotations_.size()) - 1, p, true};
        break;
    }
    case Tool::text: beginText(p); break;
    default:
        // The new shape lives in current_, outside the list and the history, until the release
        // decides whether to keep it.
        drag_ = Draw{};
        current_ =
            Annotation{tool_ == Tool::arrow ? AnnotationKind{kind::Arrow{p, p}} : boxKind(tool_, p, p), color_, width};
        update();
        break;
    }
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || std::holds_alternative<std::monostate>(drag_)) {
        updateCursor(event->position());
        return;
    }
    QPointF p = layoutInfo().toPixel(event->position());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Only what the moving annotation covered before and covers now is painted again.
    if (auto* m = std::get_if<Move>(&drag_)) {
        // The index is checked again on each move, because a key such as Delete can shorten the
        // list while the button is down.
        if (m->index < 0 || m->index >= annotations_.size()) return;
        const QRectF before = dirtyRect(annotations_[m->index]);
        // Moved by the distance since the last event, so the point grabbed stays under the
        // pointer.
        annotations_[m->index] = annotations_[m->index].offsetBy(p.x() - m->last.x(), p.y() - m->last.y());
        update(before.united(dirtyRect(annotations_[m->index])).toAlignedRect());
        m->last = p;
        m->moved = true;
    } else if (auto* r = std::get_if<Resize>(&drag_)) {
        if (r->index < 0 || r->index >= annotations_.size()) return;
        // Handle 1 of an arrow is its tip: Shift turns it around the fixed tail in steps of 45°.
        if (shift && r->handle == 1)
            if (const auto* ar = std::get_if<kind::Arrow>(&r->original.kind)) p = snapTo45(ar->tail, p);
        const QRectF before = dirtyRect(annotations_[r->index]);
        // Computed from the annotation as it was at the press, not from the last result, so errors
        // do not add up over a long drag.
        annotations_[r->index] = Renderer::resized(r->original, r->handle, p, 4 * pixelScale_);
        update(before.united(dirtyRect(annotations_[r->index])).toAlignedRect());
        r->moved = true;
        if (const auto* t = std::get_if<kind::Text>(&annotations_[r->index].kind)) {
            if (onTextSizeChange) onTextSizeChange(t->size / pixelScale_);
        } else if (const auto* s = std::get_if<kind::Step>(&annotations_[r->index].kind)) {
            // Reverses the factor used when placing a marker: radius 33 at scale 2 shows as 22
            // points.
            if (onTextSizeChange) onTextSizeChange(s->radius / 0.75 / pixelScale_);
        }
    } else if (std::holds_alternative<Draw>(drag_) && current_) {
        const QRectF before = dirtyRect(*current_);
        if (auto* pen = std::get_if<kind::Pen>(&current_->kind)) {
            // A pen stroke gathers the points it passes, and Shift has no effect on it.
            pen->points.append(p);
        } else {
            if (shift) p = tool_ == Tool::arrow ? snapTo45(start_, p) : squareCorner(start_, p);
            current_->kind = isBox(tool_) ? boxKind(tool_, start_, p) : AnnotationKind{kind::Arrow{start_, p}};
        }
        update(before.united(dirtyRect(*current_)).toAlignedRect());
    }
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (const auto* m = std::get_if<Move>(&drag_)) {
        // A pixelated patch shows the pixels of the old place, so it is made anew, once at the end
        // rather than on each move. A plain click instead drops the snapshot taken by press().
        if (m->moved) repixelate(m->index);
        else if (!history_.isEmpty()) history_.removeLast();
    } else if (const auto* r = std::get_if<Resize>(&drag_)) {
        if (r->moved) repixelate(r->index);
        else if (!history_.isEmpty()) history_.removeLast();
    } else if (std::holds_alternative<Draw>(drag_) && current_) {
        Annotation a = *current_;
        // Cleared before the list grows, so the shape is not painted twice.
        current_.reset();
        update();
        bool keep = bigEnough(a);
        if (keep) {
            if (auto* px = std::get_if<kind::Pixelate>(&a.kind)) {
                // The box takes over the patch's own rectangle so that the two agree; with no
                // patch image nothing is added.
                const Renderer::Patch patch = Renderer::pixelate(base_, px->rect, pixelateBlock());
                keep = !patch.image.isNull();
                px->rect = patch.rect;
                px->patch = patch.image;
            }
        }
        if (keep) {
            // Pushed only now, so a drag too small to keep leaves no undo step.
            pushHistory();
            annotations_.append(a);
            changed();
        }
    }
    drag_ = std::monostate{};
    updateCursor(event->position());
}

// Needs a valid selection, which keyPressEvent() checks. One call makes one undo entry, so a held
// arrow key adds one per repeat.
void CanvasView::nudge(double dx, double dy) {
    pushHistory();
    replaceAt(*selected_, annotations_[*selected_].offsetBy(dx, dy));
    repixelate(*selected_);
}

void CanvasView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_Escape) {
        // Escape first clears the selection; pressed again, it goes to onEscape.
        if (selected_) setSelected(std::nullopt);
        else if (onEscape) onEscape();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        deleteSelected();
        return;
    }
    if (validSelection() && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        // One point, or ten with Shift: 2 or 20 image pixels at scale 2.
        const double step = pixelScale_ * ((mods & Qt::ShiftModifier) ? 10 : 1);
        // Image pixels run upwards: the up arrow adds to y.
        const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const double dy = key == Qt::Key_Down ? -step : key == Qt::Key_Up ? step : 0;
        nudge(dx, dy);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && validSelection() &&
        std::holds_alternative<kind::Text>(annotations_[*selected_].kind)) {
        // The empty position does not matter, since beginText() takes the origin of the existing
        // text.
        beginText(QPointF(), *selected_);
        return;
    }
    // Shift is allowed, but letters with Ctrl, Alt or Meta pass on to the window as its shortcuts.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        if (const auto t = toolForKey(key)) {
            tool_ = *t;
            // commitText() selects the text it adds, so the selection is cleared after it.
            commitText();
            setSelected(std::nullopt);
            if (onToolChange) onToolChange(*t);
            updateCursor(mapFromGlobal(QCursor::pos()));
            return;
        }
    event->ignore();  // up to the window: its commands
}

// Within the image, handles are tested before annotations as in press(), so the cursor shows what
// a press would do.
void CanvasView::updateCursor(QPointF canvas) {
    if (textField_ && textField_->geometry().contains(canvas.toPoint())) {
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
        setCursor(cursorForHandle(h->second, annotations_[h->first]));
        return;
    }
    if (hitIndex(p)) setCursor(Qt::OpenHandCursor);
    else setCursor(tool_ == Tool::text ? Qt::IBeamCursor : Qt::CrossCursor);
}
