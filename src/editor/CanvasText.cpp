// Typing a text annotation in place: a borderless, transparent one-line field floats over the
// canvas exactly where the text will be, in the annotation font at its on-screen size, while the
// canvas leaves out the annotation being edited.
#include "editor/CanvasView.h"

#include "annotations/AnnotationText.h"
#include "annotations/Renderer.h"
#include "editor/CanvasKinds.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace {

// The annotation font at `points` view points (Qt's logical pixels, whatever the screen's DPI).
QFont fieldFont(double points) {
    QFont f = AnnotationText::font(AnnotationText::Weight::bold);
    f.setHintingPreference(QFont::PreferDefaultHinting);
    f.setPixelSize(std::max(1, int(std::lround(points))));
    return f;
}

}  // namespace

void CanvasView::beginText(QPointF pixel, std::optional<int> existing) {
    if (textField_) commitText();
    textAnchor_ = pixel;
    textSize_ = textPointSize_ * doc_.pixelScale();
    textColor_ = color_;
    editingIndex_.reset();
    QString initial;
    const QList<Annotation>& items = doc_.items();
    const kind::Text* edited =
        existing && *existing >= 0 && *existing < items.size() ? CanvasKinds::editableText(items[*existing]) : nullptr;
    if (edited) {
        textAnchor_ = edited->origin;
        textSize_ = edited->size;
        textColor_ = items[*existing].color;
        editingIndex_ = *existing;
        initial = edited->text;
    } else {
        // The clicked point falls inside the new line rather than on its bottom edge.
        textAnchor_ = QPointF(pixel.x(), pixel.y() - 0.6 * textSize_);
    }
    auto* field = new QLineEdit(initial, this);
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; margin: 0; }"));
    field->setTextMargins(0, 0, 0, 0);
    field->setPlaceholderText(QCoreApplication::translate("CanvasView", "Type here…"));
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, textColor_);
    field->setPalette(pal);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this] { layoutTextField(); });
    textField_ = field;
    layoutTextField();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(int(initial.size()));
    field->deselect();
    update();
}

void CanvasView::layoutTextField() {
    if (!textField_) return;
    const CanvasLayout layout = layoutInfo();
    const QFont font = fieldFont(textSize_ * layout.f);
    textField_->setFont(font);
    const QString shown = textField_->text().isEmpty() ? textField_->placeholderText() : textField_->text();
    const QFontMetricsF fm(font);
    const double w = std::ceil(fm.horizontalAdvance(shown)) + 16, h = std::ceil(fm.height()) + 2;
    // The text's box has its bottom-left corner at the anchor; Qt places the field by its top.
    const QPointF bottomLeft = layout.toCanvas(textAnchor_);
    textField_->setGeometry(QRectF(bottomLeft.x() - 2, bottomLeft.y() - h, w, h).toAlignedRect());
    update();
}

void CanvasView::commitText() {
    if (!textField_) return;
    QLineEdit* field = textField_;
    const QString text = field->text().trimmed();
    textField_ = nullptr;
    field->removeEventFilter(this);
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    if (!editingIndex_) {
        if (!text.isEmpty()) {
            doc_.add(
                Annotation{kind::Text{text, textAnchor_, textSize_}, textColor_, strokePoints_ * doc_.pixelScale()});
            setSelected(int(doc_.items().size()) - 1);
        }
    } else {
        const int e = *editingIndex_;
        editingIndex_.reset();
        if (text.isEmpty()) {
            doc_.remove(e);
        } else if (e >= 0 && e < doc_.items().size()) {
            Annotation a = doc_.items()[e];
            a.kind = kind::Text{text, textAnchor_, textSize_};
            a.color = textColor_;
            doc_.replace(e, a);
            setSelected(e);
        }
    }
    editingIndex_.reset();
    setFocus(Qt::OtherFocusReason);
    update();
}

void CanvasView::cancelText() {
    if (!textField_) return;
    QLineEdit* field = textField_;
    textField_ = nullptr;
    field->removeEventFilter(this);
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    editingIndex_.reset();
    setFocus(Qt::OtherFocusReason);
    update();
}

bool CanvasView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textField_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                cancelText();
                return true;
            }
            // Handled here: the field would pass Return on to the canvas, which edits the
            // selected text again.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commitText();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus taken by another window (a menu, a dialog) is not the end of typing.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) commitText();
        }
    }
    return QWidget::eventFilter(watched, event);
}
