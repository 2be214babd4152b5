#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CaptureActions;
class QMenu;
class QSystemTrayIcon;
class QTimer;

// The tray icon and its menu. The menu is rebuilt each time it opens, so that check marks,
// enabled states and the shortcuts shown match the preferences and the recorder at that moment;
// while recording, the icon is red and its tooltip gives the time.
class TrayMenu final : public QObject {
    Q_OBJECT
public:
    explicit TrayMenu(CaptureActions& actions);

    // Makes the icon with its menu and shows it where there is a tray host.
    void start();
    // Refills `menu` as the tray menu; runs each time the menu is about to show.
    void rebuildMenu(QMenu* menu);
    // Follows the recorder: the icon, and the recording time each second.
    void recordingStateChanged();

    QSystemTrayIcon* trayIcon() const { return trayIcon_; }

signals:
    void settingsRequested();
    void quitRequested();

private:
    // The items. Those that capture or record run 0.3 s later, once the menu has closed.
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
    void toggleLogin();
    void restartApp();
    void openPermissions();

    void afterMenu(std::function<void()> action);
    void updateIcon();
    // The recording time as "m:ss" (minutes without an upper limit), empty when not recording.
    QString elapsed() const;

    CaptureActions& actions_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* menu_ = nullptr;
    QTimer* timer_ = nullptr;
};

// "m:ss" of a number of seconds.
QString formatElapsed(qint64 seconds);
// What the "Show Floating Preview" item writes: editor after preview, preview after anything else.
int nextAfterCapture(int stored);
