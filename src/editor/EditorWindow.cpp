/*
 * Hands Ctrl key presses to `commandHandler` and reports an accepted close through `onClose`; what
 * the handler declines takes QWidget's usual path.
 */
#include "editor/EditorWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// The key as the command table names it: letters in lower case, and the size keys.
QString commandKey(const QKeyEvent* event) {
    const int k = event->key();
    // With Ctrl held, text() tends to give a control character, so letters come from the key code:
    // Key_C is two past Key_A, hence "c".
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return QString(QChar('a' + (k - Qt::Key_A)));
    switch (k) {
    case Qt::Key_Equal: return QStringLiteral("=");
    case Qt::Key_Plus: return QStringLiteral("+");
    case Qt::Key_Minus: return QStringLiteral("-");
    default: return event->text().toLower();
    }
}

}  // namespace

// Closing only hides the window; its owner deletes it.
EditorWindow::EditorWindow() : QWidget(nullptr, Qt::Window) { setAttribute(Qt::WA_DeleteOnClose, false); }

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && commandHandler) {
        const QString key = commandKey(event);
        if (!key.isEmpty() && commandHandler(key, event->modifiers() & Qt::ShiftModifier)) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClose) onClose();
}
