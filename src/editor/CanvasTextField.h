#pragma once

#include "editor/CanvasLayout.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

// The field in which a text annotation is typed in place: a borderless, transparent one-line
// field floating over the canvas exactly where the text will be, in the annotation font at its
// on-screen size. Return asks to keep the text and Escape to drop it; so does focus moving on
// within the window (to keep it), but not focus taken by another window, a menu or a dialog.
class CanvasTextField : public QObject {
public:
    // The text being typed: a new one, or the annotation `retyped` typed over.
    struct Typing {
        QPointF origin;   // the bottom-left corner of the text's box, image pixels
        double size = 0;  // font size, pixels
        QColor color;
        std::optional<int> retyped;
    };
    struct Typed {
        QString text;  // without surrounding white space
        Typing typing;
    };

    // The field is a child widget of `canvas`, placed by `layout` (the canvas's, at the moment).
    CanvasTextField(QWidget* canvas, std::function<CanvasLayout()> layout);

    bool isOpen() const { return field_ != nullptr; }
    QLineEdit* field() const { return field_; }
    // What is being typed; meaningful while open.
    const Typing& typing() const { return typing_; }

    // Shows the field holding `text` with the cursor at its end, and gives it the keyboard.
    void open(const Typing& typing, const QString& text);
    // Hides the field (it is deleted later) and says what it held; nothing when it was not open.
    std::optional<Typed> close();
    void setColor(const QColor& color);
    void setSize(double pixels);
    // Places and sizes the field over the picture (after the layout or the text changed).
    void place();

    std::function<void()> onKeep;
    std::function<void()> onDrop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* canvas_;
    std::function<CanvasLayout()> layout_;
    QLineEdit* field_ = nullptr;
    Typing typing_;
};
