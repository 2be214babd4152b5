#include "editor/CanvasTextField.h"

#include "annotations/AnnotationText.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace {

// The annotation font at `pixels` canvas points, unhinted as the annotation is drawn. Fonts come
// in whole pixel sizes only, which made the field up to a few per cent narrower or wider than the
// committed text: the nearest whole size, its advances stretched to the exact one, lays the
// letters where the annotation's will be.
QFont fieldFont(double pixels) {
    QFont f = AnnotationText::font(AnnotationText::Weight::bold);
    const double exact = std::max(1.0, pixels);
    const int whole = std::max(1, int(std::lround(exact)));
    f.setPixelSize(whole);
    f.setLetterSpacing(QFont::PercentageSpacing, 100.0 * exact / whole);
    return f;
}

// The field draws its text this far right of its left edge and its baseline this far below its
// top edge plus one ascent: QLineEdit's own margins, with the text aligned to the top.
constexpr int kFieldLeft = 2;
constexpr int kFieldTop = 1;

}  // namespace

CanvasTextField::CanvasTextField(QWidget* canvas, std::function<CanvasLayout()> layout)
    : canvas_(canvas), layout_(std::move(layout)) {}

void CanvasTextField::open(const Typing& typing, const QString& text) {
    typing_ = typing;
    auto* field = new QLineEdit(text, canvas_);
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; margin: 0; }"));
    field->setTextMargins(0, 0, 0, 0);
    // Centred, the text would move with the tallest glyph typed; at the top it stays put.
    field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The canvas's context: the catalogues know the text there.
    field->setPlaceholderText(QCoreApplication::translate("CanvasView", "Type here…"));
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, typing_.color);
    field->setPalette(pal);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this] { place(); });
    field_ = field;
    place();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(int(text.size()));
    field->deselect();
}

std::optional<CanvasTextField::Typed> CanvasTextField::close() {
    if (!field_) return std::nullopt;
    QLineEdit* field = field_;
    Typed typed{field->text().trimmed(), typing_};
    field_ = nullptr;
    typing_ = {};
    // No longer watched before it is hidden: hiding it moves the focus, which is not a commit.
    field->removeEventFilter(this);
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    return typed;
}

void CanvasTextField::setColor(const QColor& color) {
    typing_.color = color;
    if (!field_) return;
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Text, color);
    field_->setPalette(pal);
}

void CanvasTextField::setSize(double pixels) {
    typing_.size = pixels;
    place();
}

void CanvasTextField::place() {
    if (!field_) return;
    const CanvasLayout layout = layout_();
    const QFont font = fieldFont(typing_.size * layout.f);
    field_->setFont(font);
    const QString shown = field_->text().isEmpty() ? field_->placeholderText() : field_->text();
    const QFontMetricsF fm(font);
    const double w = std::ceil(fm.horizontalAdvance(shown)) + 16, h = std::ceil(fm.height()) + 2;
    // The field lies on whole points; it is placed so that its text starts and its baseline runs
    // where the committed annotation's will, to the nearest point. The annotation's box has its
    // bottom-left corner at the anchor and its baseline one descent above it.
    const QPointF bottomLeft = layout.toCanvas(typing_.origin);
    const QFont& reference = AnnotationText::font(AnnotationText::Weight::bold);
    const double descent = QFontMetricsF(reference).descent() * typing_.size / reference.pixelSize();
    const double baseline = bottomLeft.y() - descent * layout.f;
    const int left = int(std::lround(bottomLeft.x())) - kFieldLeft;
    const int top = int(std::lround(baseline - fm.ascent())) - kFieldTop;
    field_->setGeometry(left, top, int(w), int(h));
    canvas_->update();
}

bool CanvasTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                if (onDrop) onDrop();
                return true;
            }
            // Handled here: the field would pass Return on to the canvas, which edits the
            // selected text again.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (onKeep) onKeep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus taken by another window (a menu, a dialog) is not the end of typing.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                if (onKeep) onKeep();
        }
    }
    return QObject::eventFilter(watched, event);
}
