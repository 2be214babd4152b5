#pragma once

#include <QWidget>

#include <functional>

// The editor's window. Keys with Ctrl that nothing inside the window took (the canvas passes
// them on; a text field being typed in keeps copy, paste, cut, select-all and undo) go to
// `commandHandler` as the lower-case key and whether Shift was held.
class EditorWindow : public QWidget {
public:
    EditorWindow();

    std::function<bool(const QString& key, bool shift)> commandHandler;
    std::function<void()> onClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
