#pragma once

#include "shell/Shortcut.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class Recorder;
class WindowLinks;

// The tray program: the launch sequence that wires the subsystems together, and the dispatch of
// every user request (a global shortcut, a tray-menu item, a verb from `orvindel VERB`).
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The start-up sequence: the main menu's key commands, the tray icon with its menu, the
    // recorder and the windows wired to the capture controller and to one another, the global
    // shortcuts.
    void start();

    void perform(ShortcutAction action);
    // A verb handed over by another process (`orvindel area`, …); false for an unknown verb.
    bool performVerb(const QString& verb);
    void doRecordArea();
    void doRecordScreen();

    // Tray-menu handlers. Those that capture or record run 0.3 s later, once the menu has closed.
    void menuFull();
    void menuArea();
    void menuOCR();
    void menuScroll();
    void menuRecordArea();
    void menuRecordScreen();
    void stopRecording();
    void toggleQuickPreview();
    void toggleAutoBackdrop();
    void toggleMic();
    void toggleSystemAudio();
    void openScreenshots();
    void openRecordings();
    void openSettings();
    void toggleLogin();
    void restartApp();
    void openPermissions();
    // Stops a running recording (waiting for its file), then ends the program.
    void quit();

    void afterMenu(std::function<void()> action);
    void registerHotKeys();
    void recordingStateChanged();
    void updateIcon();
    // Refills `menu` as the tray menu; runs each time the menu is about to show.
    void rebuildMenu(QMenu* menu);
    // The recording time as "m:ss" (minutes without an upper limit), empty when not recording.
    QString elapsed() const;

    Recorder* recorder() const { return recorder_; }
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    // Finishes a running scrolling capture with saving; false when none runs (set once the
    // scrolling capture is wired).
    std::function<bool()> finishScrollCapture;

    // Settings and Quit with their key commands, for our windows to add.
    QList<QAction*> mainMenuActions() const { return mainMenu_; }

private:
    void installMainMenu();
    // While a settings field records keys, every global shortcut is released.
    void recordingShortcut(bool recording);

    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* menu_ = nullptr;
    Recorder* recorder_ = nullptr;
    WindowLinks* links_ = nullptr;
    QTimer* timer_ = nullptr;
    QList<QAction*> mainMenu_;
};

// "m:ss" of a number of seconds.
QString formatElapsed(qint64 seconds);
// What the "Show Floating Preview" item writes: editor after preview, preview after anything else.
int nextAfterCapture(int stored);
