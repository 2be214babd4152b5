#pragma once

#include <QWidget>

#include <functional>

class GeneralPane;
class QTabWidget;
class RecordingPane;
class SavingPane;
class ShortcutsPane;

// The settings window: one shared window with the General, Saving, Shortcuts and Recording panes.
// It is made on first use and only hidden when closed. The program's delegate talks to the
// Shortcuts pane through the two static callbacks.
class SettingsWindowController final : public QWidget {
    Q_OBJECT
public:
    // Re-register every global shortcut (after one was changed or the defaults restored).
    static std::function<void()> onShortcutsChanged;
    // true while a shortcut field records keys (every global shortcut is released meanwhile).
    static std::function<void(bool recording)> onRecordingShortcut;

    // Whether the window exists in this build.
    static bool available() { return true; }
    // Makes the window on first use, shows what is stored now, and brings it to the front.
    static void show();
    // The window, if it has been made.
    static SettingsWindowController* shared();

    QTabWidget* tabs() const { return tabs_; }
    GeneralPane* general() const { return general_; }
    SavingPane* saving() const { return saving_; }
    ShortcutsPane* shortcuts() const { return shortcuts_; }
    RecordingPane* recording() const { return recording_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SettingsWindowController();
    void reload();

    QTabWidget* tabs_ = nullptr;
    GeneralPane* general_ = nullptr;
    SavingPane* saving_ = nullptr;
    ShortcutsPane* shortcuts_ = nullptr;
    RecordingPane* recording_ = nullptr;
};
