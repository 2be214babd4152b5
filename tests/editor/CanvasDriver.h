/*
 * Turns image pixel positions into canvas positions and sends Qt mouse and key events straight to
 * a canvas. The gestures are built from press, moveTo and release, which share one event builder.
 * Delivery is synchronous, so a test can check the canvas right after a call.
 */
#pragma once

#include "editor/CanvasView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

// Drives a canvas offscreen with the events a person's mouse and keyboard would send, at image
// pixel positions (bottom-left origin).
struct CanvasDriver {
    CanvasView& canvas;

    QPointF at(QPointF pixel) const { return canvas.layoutInfo().toCanvas(pixel); }

    // The left button is the one named in every event, while buttons is the state after it, so a
    // release passes none.
    void mouse(QEvent::Type type, QPointF pixel, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
        const QPointF pos = at(pixel);
        QMouseEvent e(type, pos, canvas.mapToGlobal(pos), Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(&canvas, &e);
    }
    void press(QPointF p, Qt::KeyboardModifiers mods = {}) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, mods); }
    void doubleClick(QPointF p) {
        press(p);
        release(p);
        mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        release(p);
    }
    void moveTo(QPointF p, Qt::KeyboardModifiers mods = {}) { mouse(QEvent::MouseMove, p, Qt::LeftButton, mods); }
    void release(QPointF p, Qt::KeyboardModifiers mods = {}) {
        mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
        press(from, mods);
        moveTo((from + to) / 2, mods);
        moveTo(to, mods);
        release(to, mods);
    }
    void click(QPointF p) {
        press(p);
        release(p);
    }
    void key(int key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
        // An open text field takes the keys first, so Return or Escape reaches the typing and not
        // the canvas.
        QWidget* target = canvas.textField() ? static_cast<QWidget*>(canvas.textField()) : &canvas;
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &e);
    }
};
