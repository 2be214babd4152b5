#pragma once

#include <QWidget>

class GeneralPane;
class QTabWidget;
class RecordingPane;
class SavingPane;
class ShortcutsPane;
class StoreWatcher;

// The settings window: one shared window with the General, Saving, Shortcuts and Recording panes.
// It is made on first use and only hidden when closed; while shown, it shows what is stored, also
// after a change made elsewhere. The program follows the Shortcuts pane through that pane's signals.
class SettingsWindowController final : public QWidget {
    Q_OBJECT
public:
    // Whether the window exists in this build.
    static bool available() { return true; }
    // Makes the window on first use, shows what is stored now, and brings it to the front.
    static SettingsWindowController* show();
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
    StoreWatcher* watcher_ = nullptr;
};
