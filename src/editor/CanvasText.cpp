// Typing a text annotation in place: the canvas leaves out the annotation being typed over while
// its CanvasTextField shows it, and the typed text becomes the document's command.
#include "editor/CanvasView.h"

#include "editor/CanvasKinds.h"

void CanvasView::beginText(QPointF pixel, std::optional<int> existing) {
    if (typing_.isOpen()) commitText();
    const QList<Annotation>& items = doc_.items();
    const kind::Text* edited =
        existing && *existing >= 0 && *existing < items.size() ? CanvasKinds::editableText(items[*existing]) : nullptr;
    CanvasTextField::Typing typing;
    QString initial;
    if (edited) {
        typing = {edited->origin, edited->size, items[*existing].color, *existing};
        initial = edited->text;
    } else {
        const double size = textPointSize_ * doc_.pixelScale();
        // The clicked point falls inside the new line rather than on its bottom edge.
        typing = {QPointF(pixel.x(), pixel.y() - 0.6 * size), size, color_, std::nullopt};
    }
    typing_.open(typing, initial);
    update();
}

void CanvasView::commitText() {
    const std::optional<CanvasTextField::Typed> typed = typing_.close();
    if (!typed) return;
    const CanvasTextField::Typing& t = typed->typing;
    const auto text = [&] { return kind::Text{typed->text, t.origin, t.size}; };
    if (!t.retyped) {
        if (!typed->text.isEmpty()) {
            doc_.add(Annotation{text(), t.color, strokePoints_ * doc_.pixelScale()});
            setSelected(int(doc_.items().size()) - 1);
        }
    } else if (typed->text.isEmpty()) {
        doc_.remove(*t.retyped);
    } else if (*t.retyped >= 0 && *t.retyped < doc_.items().size()) {
        Annotation a = doc_.items()[*t.retyped];
        a.kind = text();
        a.color = t.color;
        doc_.replace(*t.retyped, a);
        setSelected(*t.retyped);
    }
    setFocus(Qt::OtherFocusReason);
    update();
}

void CanvasView::cancelText() {
    if (!typing_.close()) return;
    setFocus(Qt::OtherFocusReason);
    update();
}
