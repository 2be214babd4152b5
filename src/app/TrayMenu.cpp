/*
 * Puts the program's icon in the system tray and turns clicks in its menu into captures,
 * recordings and changed preferences. start() has to run first, as it creates the icon and the
 * menu. The menu keeps no state of its own: it is refilled from the recorder and the stored
 * settings just before it opens, so a switch's handler only changes the stored value and leaves
 * the check mark alone. Entries that start a capture or a recording are delayed a little, while
 * the others act at once. During a recording a timer refreshes the icon's tooltip each second.
 */
#include "app/TrayMenu.h"

#include "app/CaptureActions.h"
#include "app/TrayHost.h"
#include "app/TrayIcons.h"
#include "platform/Desktop.h"
#include "platform/ScreenGrabber.h"
#include "recording/Recorder.h"
#include "settings/SettingsWindowController.h"
#include "shell/CaptureError.h"
#include "shell/Shortcut.h"
#include "shell/Toast.h"
#include "store/Folders.h"
#include "store/LoginItem.h"
#include "store/Prefs.h"

#include <QAction>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

// Minutes are not split into hours and only the seconds are padded: 65 gives "1:05" and 3725 gives
// "62:05".
QString formatElapsed(qint64 seconds) {
    // The start time and the current time come from the wall clock, so a clock set back during a
    // recording gives a negative difference; it shows as "0:00".
    if (seconds < 0) seconds = 0;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// Makes a two-way switch of a setting stored as a number: 0 becomes 1, and 1 or any other value
// becomes 0.
int nextAfterCapture(int stored) { return stored == 0 ? 1 : 0; }

// Only a reference is kept, so `actions` must outlive this object.
TrayMenu::TrayMenu(CaptureActions& actions) : actions_(actions) {}

void TrayMenu::start() {
    trayIcon_ = new QSystemTrayIcon(this);
    menu_ = new QMenu();
    // aboutToShow comes before the menu is laid out, so the fresh entries are the ones that
    // appear. It is also emitted for the popup() below, which therefore needs no rebuild of its
    // own.
    connect(menu_, &QMenu::aboutToShow, this, [this] { rebuildMenu(menu_); });
    trayIcon_->setContextMenu(menu_);
    // Hosts that send a plain click (rather than opening the menu themselves) get the menu too.
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });
    // The icon needs its picture before it is shown; Qt warns about a tray icon made visible
    // without one.
    updateIcon();
    // Returns at once: if no tray host is there yet, a timer looks again every 250 ms for up to 5
    // seconds.
    TrayHost::showIcon(trayIcon_, 5000);
    QPointer<TrayMenu> self = this;
    // The idle icon is drawn for one palette, so a switch between light and dark needs a new one.
    // The watch is a child of this object and goes with it.
    TrayHost::onPaletteChange(this, [self] {
        if (self) self->updateIcon();
    });
}

namespace {

QAction* item(QMenu* menu, const QString& title, const char* icon, TrayMenu* target,
              void (TrayMenu::*handler)()) {
    QAction* a = menu->addAction(title);
    if (icon && QIcon::hasThemeIcon(icon)) a->setIcon(QIcon::fromTheme(icon));
    QObject::connect(a, &QAction::triggered, target, handler);
    return a;
}

QAction* bound(QMenu* menu, const QString& title, const char* icon, ShortcutAction action, TrayMenu* target,
               void (TrayMenu::*handler)()) {
    QAction* a = item(menu, title, icon, target, handler);
    // Keys bound twice are shown once, at the action that owns them.
    if (!Shortcut::heldByEarlierAction(action)) a->setShortcut(menuKeySequence(Shortcut::load(action)));
    // The key sequence is only shown: the global shortcut is what reacts to the keys.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

// The click has already flipped the mark when `handler` runs, but the handler does not see it. If
// storing then fails, the next rebuild puts the mark back to what is stored.
QAction* toggle(QMenu* menu, const QString& title, bool on, TrayMenu* target, void (TrayMenu::*handler)()) {
    QAction* a = item(menu, title, nullptr, target, handler);
    a->setCheckable(true);
    a->setChecked(on);
    return a;
}

}  // namespace

void TrayMenu::rebuildMenu(QMenu* menu) {
    menu->clear();
    // One reading decides both whether Stop appears and whether the Record entries are grey, so
    // the menu cannot offer both.
    const bool recording = actions_.recorder()->isRecording();
    if (recording) {
        item(menu, tr("Stop Recording  %1").arg(elapsed()), "media-playback-stop", this, &TrayMenu::stopRecording);
        menu->addSeparator();
    }
    bound(menu, tr("Capture Area / Window"), "edit-select", ShortcutAction::area, this, &TrayMenu::menuArea);
    bound(menu, tr("Capture Full Screen"), "view-fullscreen", ShortcutAction::fullScreen, this, &TrayMenu::menuFull);
    bound(menu, tr("Scrolling Capture…"), "go-down", ShortcutAction::scroll, this, &TrayMenu::menuScroll)
        ->setEnabled(bool(actions_.finishScrollCapture));
    bound(menu, tr("Copy Text from Area (OCR)"), "edit-find", ShortcutAction::ocr, this, &TrayMenu::menuOCR);
    toggle(menu, tr("Add Background to Captures"), Prefs::get(Prefs::Keys::autoBackdrop), this,
           &TrayMenu::toggleAutoBackdrop);
    toggle(menu, tr("Show Floating Preview"), Prefs::afterCapture() == AfterCapture::preview, this,
           &TrayMenu::toggleQuickPreview);
    menu->addSeparator();
    bound(menu, tr("Record Area…"), "media-record", ShortcutAction::recordArea, this, &TrayMenu::menuRecordArea)
        ->setEnabled(!recording);
    bound(menu, tr("Record Full Screen"), "media-record", ShortcutAction::recordScreen, this,
          &TrayMenu::menuRecordScreen)
        ->setEnabled(!recording);
    toggle(menu, tr("Record Microphone"), Prefs::get(Prefs::Keys::recordMic), this, &TrayMenu::toggleMic);
    toggle(menu, tr("Record System Audio"), Prefs::get(Prefs::Keys::recordSystemAudio), this,
           &TrayMenu::toggleSystemAudio);
    menu->addSeparator();
    item(menu, tr("Open Screenshots Folder"), "folder-pictures", this, &TrayMenu::openScreenshots);
    item(menu, tr("Open Recordings Folder"), "folder-videos", this, &TrayMenu::openRecordings);
    menu->addSeparator();
    QAction* settings = item(menu, tr("Settings…"), "preferences-system", this, &TrayMenu::settingsRequested);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setShortcutContext(Qt::WidgetShortcut);
    settings->setEnabled(SettingsWindowController::available());
    // This state comes from LoginItem and not from the preferences, and is asked for anew at each
    // rebuild.
    toggle(menu, tr("Launch at Login"), LoginItem::isEnabled(), this, &TrayMenu::toggleLogin);
    item(menu, tr("Check Screen Capture…"), nullptr, this, &TrayMenu::openPermissions);
    item(menu, tr("Restart Orvindel"), nullptr, this, &TrayMenu::restartApp);
    QAction* quitItem = item(menu, tr("Quit Orvindel"), nullptr, this, &TrayMenu::quitRequested);
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitItem->setShortcutContext(Qt::WidgetShortcut);
}

// Runs `action` 300 ms after the click, which gives the closing menu time to leave the screen
// before it is captured. With `this` as the timer's context the call is dropped if this object
// goes first, so the actions passed in may capture `this`.
void TrayMenu::afterMenu(std::function<void()> action) {
    QPointer<TrayMenu> self = this;
    QTimer::singleShot(300, this, [self, action = std::move(action)] {
        if (self) action();
    });
}

void TrayMenu::menuFull() {
    afterMenu([this] { actions_.perform(ShortcutAction::fullScreen); });
}
void TrayMenu::menuArea() {
    afterMenu([this] { actions_.perform(ShortcutAction::area); });
}
void TrayMenu::menuOCR() {
    afterMenu([this] { actions_.perform(ShortcutAction::ocr); });
}
void TrayMenu::menuScroll() {
    afterMenu([this] { actions_.perform(ShortcutAction::scroll); });
}
void TrayMenu::menuRecordArea() {
    afterMenu([this] { actions_.doRecordArea(); });
}
void TrayMenu::menuRecordScreen() {
    afterMenu([this] { actions_.doRecordScreen(); });
}
// Goes without afterMenu(): the wait would only add 300 ms to the recording.
void TrayMenu::stopRecording() { actions_.stopRecording(); }

namespace {
// A switch of the menu that could not be stored says why; the menu shows the stored state.
void toggle(const Prefs::BoolKey& key) { Toast::showFailure(Prefs::set(key, !Prefs::get(key))); }
}  // namespace

// The stored value is read at the click and passed through nextAfterCapture(), so a value other
// than 0 or 1 ends up as 0.
void TrayMenu::toggleQuickPreview() {
    Toast::showFailure(Prefs::set(Prefs::Keys::afterCapture, nextAfterCapture(int(Prefs::afterCapture()))));
}
// Flips what is stored at this moment, not what the check mark showed, so a change made elsewhere
// while the menu was open is respected.
void TrayMenu::toggleAutoBackdrop() { toggle(Prefs::Keys::autoBackdrop); }
void TrayMenu::toggleMic() { toggle(Prefs::Keys::recordMic); }
void TrayMenu::toggleSystemAudio() { toggle(Prefs::Keys::recordSystemAudio); }
void TrayMenu::openScreenshots() {
    // The callback captures nothing, so it may run after this object is gone.
    platform::openFolder(Folders::screenshots(), [](const Status& opened) { (void)Toast::showFailure(opened); });
}
void TrayMenu::openRecordings() {
    platform::openFolder(Folders::recordings(), [](const Status& opened) { (void)Toast::showFailure(opened); });
}

void TrayMenu::toggleLogin() {
    // On failure the check mark needs no repair, as the next rebuild asks LoginItem again.
    const Status s = LoginItem::setEnabled(!LoginItem::isEnabled());
    if (!s) {
        QMessageBox box(QMessageBox::Warning, "Orvindel", s.error());
        // exec() runs its own event loop, so the tray, its timer and incoming requests are still
        // served while the box is open.
        box.exec();
    }
}

void TrayMenu::restartApp() { relaunchApp(); }

// X11 asks for no permission: what can stop a capture is the display itself, so this checks it
// and reports either way.
void TrayMenu::openPermissions() {
    // The same call that runTray makes at startup, repeated here so that the answer reflects the
    // display as it is now.
    const Status s = platform::screenGrabber().prepare();
    if (!s) {
        showCaptureError(s.error());
        return;
    }
    Toast::show(tr("Screen capture is available"));
}

QString TrayMenu::elapsed() const {
    const std::optional<QDateTime> start = actions_.recorder()->startDate();
    // Without a start time the text is empty, and the title or tooltip built from it simply ends
    // after its label.
    if (!start) return {};
    return formatElapsed(start->secsTo(QDateTime::currentDateTime()));
}

// Has to be called when a recording starts and when it stops. The old timer is dropped first in
// either case, so two calls in a row still leave at most one running.
void TrayMenu::recordingStateChanged() {
    if (timer_) {
        timer_->stop();
        // Deleted from the event loop, so this also holds if the call comes from within the
        // timer's own signal.
        timer_->deleteLater();
        timer_ = nullptr;
    }
    if (actions_.recorder()->isRecording()) {
        timer_ = new QTimer(this);
        timer_->setInterval(1000);
        connect(timer_, &QTimer::timeout, this, &TrayMenu::updateIcon);
        timer_->start();
    }
    // Switches the picture right away: the first tick is a second off, and after a stop there is
    // none.
    updateIcon();
}

void TrayMenu::updateIcon() {
    // The recorder may report a change before start() has created the icon.
    if (!trayIcon_) return;
    if (actions_.recorder()->isRecording()) {
        trayIcon_->setIcon(TrayIcons::recording());
        trayIcon_->setToolTip(tr("Recording %1").arg(elapsed()));
    } else {
        trayIcon_->setIcon(TrayIcons::idle(QGuiApplication::palette()));
        trayIcon_->setToolTip("Orvindel");
    }
}
