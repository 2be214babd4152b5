#pragma once

#include "app/CaptureActions.h"
#include "app/GlobalShortcuts.h"
#include "app/TrayMenu.h"
#include "app/WindowLinks.h"

#include <QList>
#include <QObject>

class QAction;
class Recorder;

// The tray program: makes its parts, wires the features to them and to one another at start,
// and carries out what another process hands over (`orvindel VERB`).
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The start-up sequence: the main menu's key commands, the tray icon with its menu, the
    // recorder and the windows wired to the capture controller and to one another, the global
    // shortcuts.
    void start();

    // A verb handed over by another process (`orvindel area`, …); false for an unknown verb.
    bool performVerb(const QString& verb);
    void openSettings();
    // Stops a running recording (waiting for its file), then ends the program.
    void quit();

    Recorder* recorder() const { return recorder_; }
    CaptureActions& actions() { return actions_; }
    TrayMenu& tray() { return tray_; }
    // Settings and Quit with their key commands, for our windows to add.
    QList<QAction*> mainMenuActions() const { return mainMenu_; }

private:
    void installMainMenu();
    void wireRecorder();
    void wireWindows();

    Recorder* recorder_;
    WindowLinks links_;
    CaptureActions actions_;
    GlobalShortcuts shortcuts_;
    TrayMenu tray_;
    QList<QAction*> mainMenu_;
};
