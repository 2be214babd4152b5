/*
 * Holds the annotation list of one capture and changes it through commands that first save the
 * whole list and then edit it. Undo puts the last saved list back, so the history entry has to be
 * pushed before the first edit. A drag spreads one such step over several calls: a begin method
 * saves the list, the drag methods edit the item in place, and endDrag either keeps the step or
 * drops it. Pixelate boxes depend on the base image, so their patches are computed again from it
 * once their place is final. Sizes enter and leave in points and are stored in pixels, with the
 * pixel scale as the factor.
 */
#include "annotations/AnnotationDocument.h"

#include "annotations/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// A step marker's radius for a text size: its label then sits like a text of that size.
constexpr double kMarkerRadiusPerTextSize = 0.75;

}  // namespace

// A scale that is zero, negative, infinite or NaN becomes 1.0, because the size getters divide by
// it.
AnnotationDocument::AnnotationDocument(const QImage& base, double pixelScale)
    : base_(base), pixelScale_(pixelScale > 0 && std::isfinite(pixelScale) ? pixelScale : 1.0) {
    // With a ratio of 1, one unit is one image pixel when the base is painted, which matches the
    // annotations' geometry. Only this copy changes, not the caller's image.
    base_.setDevicePixelRatio(1.0);
}

// ---- Picking ----

std::optional<int> AnnotationDocument::itemAt(QPointF p, double tolerance, std::optional<int> skip) const {
    // Later items are drawn over earlier ones, so the search runs from the end and the first hit
    // is the topmost.
    for (int i = int(items_.size()) - 1; i >= 0; --i) {
        // An empty `skip` compares unequal to every index, so nothing is left out by default.
        if (skip == i) continue;
        if (Renderer::hit(items_[i], p, tolerance)) return i;
    }
    return std::nullopt;
}

// Returns the first handle in list order within the tolerance, which need not be the nearest when
// handles lie close together.
std::optional<int> AnnotationDocument::handleAt(int index, QPointF p, double tolerance) const {
    if (!valid(index)) return std::nullopt;
    const QList<QPointF> hs = Renderer::handles(items_[index]);
    for (int i = 0; i < hs.size(); ++i) {
        const QPointF d = hs[i] - p;
        if (std::hypot(d.x(), d.y()) <= tolerance) return i;
    }
    return std::nullopt;
}

// ---- Commands ----

void AnnotationDocument::pushHistory() {
    // The lists share their data until one of them is edited, so this append copies no items by
    // itself.
    history_.append(items_);
    while (history_.size() > kHistoryLimit) history_.removeFirst();
}

// Numbers follow list order, not the number a marker came with: removing the second of markers 1,
// 2, 3 turns the third into 2.
void AnnotationDocument::renumberSteps() {
    int n = 0;
    for (Annotation& a : items_)
        std::visit(Overloaded{
                       [](kind::Arrow&) {},
                       [](kind::Rect&) {},
                       [](kind::Highlight&) {},
                       [](kind::Pixelate&) {},
                       [](kind::Text&) {},
                       [&](kind::Step& s) { s.number = ++n; },
                       [](kind::Pen&) {},
                   },
                   a.kind);
}

// Cell size in pixels, 8 points but never under 6 pixels: scale 2 gives 16, scale 0.5 gives 6
// rather than 4.
double AnnotationDocument::pixelateBlock() const { return std::max(8 * pixelScale_, 6.0); }

bool AnnotationDocument::patch(kind::Pixelate& px) const {
    const Renderer::Patch made = Renderer::pixelate(base_, px.rect, pixelateBlock());
    // Without a patch the box keeps its last rectangle and patch.
    if (made.image.isNull()) return false;
    // The rectangle is taken from the renderer together with the image, so that the patch covers
    // exactly the stored box.
    px.rect = made.rect;
    px.patch = made.image;
    return true;
}

// Takes no undo step of its own; callers have already pushed the one this belongs to.
void AnnotationDocument::repixelate(int index) {
    if (!valid(index)) return;
    std::visit(Overloaded{
                   [](kind::Arrow&) {},
                   [](kind::Rect&) {},
                   [](kind::Highlight&) {},
                   [this](kind::Pixelate& px) { patch(px); },
                   [](kind::Text&) {},
                   [](kind::Step&) {},
                   [](kind::Pen&) {},
               },
               items_[index].kind);
}

bool AnnotationDocument::add(Annotation a) {
    const bool patched = std::visit(Overloaded{
                                        [](kind::Arrow&) { return true; },
                                        [](kind::Rect&) { return true; },
                                        [](kind::Highlight&) { return true; },
                                        [this](kind::Pixelate& px) { return patch(px); },
                                        [](kind::Text&) { return true; },
                                        [](kind::Step&) { return true; },
                                        [](kind::Pen&) { return true; },
                                    },
                                    a.kind);
    // The patch is tried on the local copy before anything is saved, so a failure leaves both
    // items and history as they were.
    if (!patched) return false;
    pushHistory();
    items_.append(std::move(a));
    renumberSteps();
    return true;
}

// The new item is stored as given: unlike add, this computes no patch for a pixelate box.
void AnnotationDocument::replace(int index, Annotation a) {
    if (!valid(index)) return;
    pushHistory();
    items_[index] = std::move(a);
    renumberSteps();
}

void AnnotationDocument::recolour(int index, const QColor& color) {
    if (!valid(index)) return;
    pushHistory();
    items_[index].color = color;
    renumberSteps();
}

bool AnnotationDocument::setStrokeWidth(int index, double points) {
    if (!valid(index) || !strokeWidthOf(items_[index])) return false;
    pushHistory();
    items_[index].width = points * pixelScale_;
    renumberSteps();
    return true;
}

bool AnnotationDocument::setTextSize(int index, double points) {
    if (!valid(index) || !textSizeOf(items_[index])) return false;
    pushHistory();
    // At scale 2, 20 points give a text of 40 pixels or a marker radius of 20 × 0.75 × 2 = 30;
    // textSizeOf turns either back into 20.
    std::visit(Overloaded{
                   [](kind::Arrow&) {},
                   [](kind::Rect&) {},
                   [](kind::Highlight&) {},
                   [](kind::Pixelate&) {},
                   [&](kind::Text& t) { t.size = points * pixelScale_; },
                   [&](kind::Step& s) { s.radius = points * kMarkerRadiusPerTextSize * pixelScale_; },
                   [](kind::Pen&) {},
               },
               items_[index].kind);
    renumberSteps();
    return true;
}

void AnnotationDocument::nudge(int index, double dx, double dy) {
    if (!valid(index)) return;
    pushHistory();
    items_[index] = items_[index].offsetBy(dx, dy);
    renumberSteps();
    // offsetBy carries the old patch along, which shows the pixels of the former place, so it is
    // made afresh here.
    repixelate(index);
}

void AnnotationDocument::remove(int index) {
    if (!valid(index)) return;
    pushHistory();
    items_.removeAt(index);
    // Items after the removed one move down by one, so a kept index could name a different item.
    selected_.reset();
    renumberSteps();
}

int AnnotationDocument::addRedactions(const QList<QRectF>& rects, const QColor& color, double width) {
    QList<QRectF> covered;
    for (const Annotation& a : items_)
        std::visit(Overloaded{
                       [](const kind::Arrow&) {},
                       [](const kind::Rect&) {},
                       [](const kind::Highlight&) {},
                       [&](const kind::Pixelate& px) { covered.append(px.rect); },
                       [](const kind::Text&) {},
                       [](const kind::Step&) {},
                       [](const kind::Pen&) {},
                   },
                   a.kind);
    const QRectF whole(0, 0, base_.width(), base_.height());
    QList<Annotation> added;
    for (const QRectF& r : rects) {
        // Rectangles may come with negative width or height; normalizing first makes the clipping
        // work on their real extent.
        const QRectF clipped = r.normalized().intersected(whole);
        const double area = clipped.width() * clipped.height();
        // Written as a negated comparison so that a NaN area is skipped too.
        if (clipped.isEmpty() || !(area > 0)) continue;
        // Coverage is judged against one box at a time, not their union: for a 100 × 20 rectangle
        // a single box must overlap at least 1600 of the 2000 square pixels. Only boxes present
        // before the call count.
        const bool hidden = std::any_of(covered.begin(), covered.end(), [&](const QRectF& c) {
            const QRectF overlap = c.intersected(clipped);
            return overlap.width() * overlap.height() >= 0.8 * area;
        });
        if (hidden) continue;
        // Taller rectangles get bigger cells, so large text is not left readable.
        const Renderer::Patch patch =
            Renderer::pixelate(base_, clipped, std::max(pixelateBlock(), 0.5 * clipped.height()));
        if (patch.image.isNull()) continue;
        added.append(Annotation{kind::Pixelate{patch.rect, patch.image}, color, width});
    }
    // The step is pushed only once something is sure to be added, and once for the whole batch.
    if (added.isEmpty()) return 0;
    pushHistory();
    items_.append(added);
    selected_.reset();
    renumberSteps();
    return int(added.size());
}

bool AnnotationDocument::undo() {
    if (history_.isEmpty()) return false;
    items_ = history_.takeLast();
    selected_.reset();
    renumberSteps();
    return true;
}

// ---- Drags ----

void AnnotationDocument::beginMove(int index) {
    // Saved even for an index that names no item: such a drag never counts as moved, so endDrag
    // takes the entry off again.
    pushHistory();
    drag_ = Drag{index, std::nullopt, valid(index) ? items_[index] : Annotation{}, false};
}

void AnnotationDocument::beginReshape(int index, int handle) {
    pushHistory();
    drag_ = Drag{index, handle, valid(index) ? items_[index] : Annotation{}, false};
}

int AnnotationDocument::placeStep(Annotation marker) {
    pushHistory();
    items_.append(std::move(marker));
    renumberSteps();
    const int index = int(items_.size()) - 1;
    // Moved from the start: the marker keeps its step even when it is not dragged.
    drag_ = Drag{index, std::nullopt, items_[index], true};
    return index;
}

// The pointer leads into the item list, so use it before the next command changes that list.
const Annotation* AnnotationDocument::dragged() const {
    return drag_ && valid(drag_->index) ? &items_[drag_->index] : nullptr;
}

void AnnotationDocument::dragBy(double dx, double dy) {
    if (!dragged()) return;
    // Moves add up on the current item, so each call passes the distance since the previous one. A
    // pixelate box's patch is not recomputed until endDrag.
    items_[drag_->index] = items_[drag_->index].offsetBy(dx, dy);
    drag_->moved = true;
}

void AnnotationDocument::dragHandleTo(QPointF p) {
    if (!dragged() || !drag_->handle) return;
    // Always starts from the item as it was at the press, so rounding or the minimum size met on
    // the way does not build up across calls.
    items_[drag_->index] = Renderer::resized(drag_->original, *drag_->handle, p, 4 * pixelScale_);
    drag_->moved = true;
}

// A drag that never moved drops the entry its begin method pushed, so a plain click leaves nothing
// to undo.
void AnnotationDocument::endDrag() {
    if (!drag_) return;
    if (drag_->moved) repixelate(drag_->index);
    else if (!history_.isEmpty()) history_.removeLast();
    drag_.reset();
}

// ---- Sizes ----

std::optional<double> AnnotationDocument::textSizeOf(const Annotation& a) const {
    using Size = std::optional<double>;
    return std::visit(
        Overloaded{
            [](const kind::Arrow&) { return Size(); },
            [](const kind::Rect&) { return Size(); },
            [](const kind::Highlight&) { return Size(); },
            [](const kind::Pixelate&) { return Size(); },
            [this](const kind::Text& t) { return Size(t.size / pixelScale_); },
            [this](const kind::Step& s) { return Size(s.radius / kMarkerRadiusPerTextSize / pixelScale_); },
            [](const kind::Pen&) { return Size(); },
        },
        a.kind);
}

std::optional<double> AnnotationDocument::strokeWidthOf(const Annotation& a) const {
    using Width = std::optional<double>;
    // Computed for every kind, but handed out only for those drawn with a stroke; setStrokeWidth
    // relies on the empty answer to refuse the others.
    const Width width = a.width / pixelScale_;
    return std::visit(Overloaded{
                          [&](const kind::Arrow&) { return width; },
                          [&](const kind::Rect&) { return width; },
                          [](const kind::Highlight&) { return Width(); },
                          [](const kind::Pixelate&) { return Width(); },
                          [](const kind::Text&) { return Width(); },
                          [](const kind::Step&) { return Width(); },
                          [&](const kind::Pen&) { return width; },
                      },
                      a.kind);
}
