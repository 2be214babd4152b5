#include "app/AppDelegate.h"

#include "app/Log.h"

#include "store/LoginItem.h"
#include "app/TrayHost.h"
#include "app/TrayIcons.h"
#include "shell/CaptureError.h"
#include "shell/HotKeys.h"
#include "shell/ScreenUtil.h"
#include "shell/Toast.h"
#include "store/Folders.h"
#include "store/Prefs.h"
#include "capture/CaptureController.h"
#include "editor/EditorWindowController.h"
#include "platform/Desktop.h"
#include "platform/GlobalHotKeys.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sound.h"
#include "pin/PinWindow.h"
#include "preview/QuickPreview.h"
#include "recording/Recorder.h"
#include "scrollsession/ScrollCaptureSession.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutsPane.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

QString formatElapsed(qint64 seconds) {
    if (seconds < 0) seconds = 0;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

int nextAfterCapture(int stored) { return stored == 0 ? 1 : 0; }

AppDelegate::AppDelegate() : recorder_(new Recorder(this)) {}

AppDelegate::~AppDelegate() { HotKeys::unregisterAll(); }

void AppDelegate::applicationDidFinishLaunching() {
    installMainMenu();

    statusItem_ = new QSystemTrayIcon(this);
    menu_ = new QMenu();
    connect(menu_, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(menu_); });
    statusItem_->setContextMenu(menu_);
    // Hosts that send a plain click (rather than opening the menu themselves) get the menu too.
    connect(statusItem_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });

    QPointer<AppDelegate> self = this;
    CaptureController& capture = CaptureController::shared();
    capture.recorder = recorder_;
    capture.openEditor = [](const QImage& image, double scale) { EditorWindowController::open(image, scale); };
    capture.recordMic = [self] { return self ? Prefs::boolean("recordMic", false) : false; };
    capture.recordSystemAudio = [self] { return self ? Prefs::boolean("recordSystemAudio", true) : true; };
    recorder_->onStateChange = [self] {
        if (self) self->recordingStateChanged();
    };
    recorder_->onError = [](const QString& message) { showCaptureError(message); };
    recorder_->onNotice = [](const QString& message) { Toast::show(message); };
    recorder_->onWriteError = [](const QString& message) {
        QMessageBox box(QMessageBox::Warning, "Orvindel", AppDelegate::tr("Recording stopped"));
        box.setInformativeText(message);
        box.exec();
    };
    recorder_->onFinished = [](const QString& file) {
        if (Prefs::afterCapture() == AfterCapture::preview) return QuickPreview::stack().show(file);
        Toast::show(AppDelegate::tr("Recording saved"));
        platform::revealInFileManager(file);
    };
    capture.showPreview = [](const QImage& image, double scale) { QuickPreview::stack().show(image, scale); };
    QuickPreview::onPin = [](const QImage& image, double scale, std::optional<QRectF> where) {
        PinWindow::pin(image, scale, where);
    };
    // Editors, tiles and pins open one another only through these hooks, so none links another.
    QuickPreview::onEdit = [](const QImage& image, double scale) { EditorWindowController::open(image, scale); };
    PinWindow::onEdit = [](const QImage& image, double scale) { EditorWindowController::open(image, scale); };
    EditorWindowController::onPin = [](const QImage& image, double scale, const QRectF& where) {
        PinWindow::pin(image, scale, where);
    };

    capture.startScrollCapture = [](const Selection& s) { ScrollCaptureSession::start(s.screen, s.rect); };
    finishScrollCapture = [] {
        ScrollCaptureSession* running = ScrollCaptureSession::current();
        if (running) running->finish(true);
        return running != nullptr;
    };

    updateIcon();
    TrayHost::showIcon(statusItem_, 5000);
    TrayHost::onPaletteChange(this, [self] {
        if (self) self->updateIcon();
    });
    // A desktop that binds the shortcuts after the fact refuses them late: the pane shows it then.
    HotKeys::setRefusedHandler([self](uint32_t id) {
        if (!self || id < 1 || id > kShortcutActions.size()) return;
        SettingsWindowController::failedShortcuts.insert(ShortcutAction(id));
        if (SettingsWindowController* w = SettingsWindowController::shared()) w->shortcuts()->refreshWarnings();
    });
    registerHotKeys();
    SettingsWindowController::onShortcutsChanged = [self] {
        if (self) self->registerHotKeys();
    };
    SettingsWindowController::onRecordingShortcut = [self](bool recording) {
        if (!self) return;
        if (recording) HotKeys::unregisterAll();
        else self->registerHotKeys();
    };
}

void AppDelegate::installMainMenu() {
    auto* settings = new QAction(tr("Settings…"), this);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setShortcutContext(Qt::ApplicationShortcut);
    connect(settings, &QAction::triggered, this, &AppDelegate::openSettings);
    auto* quitAction = new QAction(tr("Quit Orvindel"), this);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(quitAction, &QAction::triggered, this, &AppDelegate::quit);
    mainMenu_ = {settings, quitAction};
}

void AppDelegate::perform(ShortcutAction action) {
    CaptureController& c = CaptureController::shared();
    switch (action) {
    case ShortcutAction::fullScreen: c.captureFullScreen(); break;
    case ShortcutAction::area: c.beginSelection(CapturePurpose::edit); break;
    case ShortcutAction::ocr: c.beginSelection(CapturePurpose::ocr); break;
    case ShortcutAction::recordArea: doRecordArea(); break;
    case ShortcutAction::recordScreen: doRecordScreen(); break;
    case ShortcutAction::scroll:
        if (finishScrollCapture && finishScrollCapture()) break;
        c.beginSelection(CapturePurpose::scroll);
        break;
    }
}

bool AppDelegate::performVerb(const QString& verb) {
    static const std::pair<const char*, ShortcutAction> actions[] = {
        {"full", ShortcutAction::fullScreen},
        {"area", ShortcutAction::area},
        {"ocr", ShortcutAction::ocr},
        {"scroll", ShortcutAction::scroll},
        {"record-area", ShortcutAction::recordArea},
        {"record-screen", ShortcutAction::recordScreen},
    };
    for (const auto& [name, action] : actions) {
        if (verb == name) {
            perform(action);
            return true;
        }
    }
    if (verb == "stop-recording") stopRecording();
    else if (verb == "settings") openSettings();
    else if (verb == "quit") quit();
    else if (verb == "ping") {
    } else return false;
    return true;
}

void AppDelegate::doRecordArea() {
    if (recorder_->isRecording()) {
        recorder_->stop();
        return;
    }
    CaptureController::shared().beginSelection(CapturePurpose::record);
}

void AppDelegate::doRecordScreen() {
    if (recorder_->isRecording()) {
        recorder_->stop();
        return;
    }
    QScreen* screen = ScreenUtil::underMouse();
    const bool mic = Prefs::boolean("recordMic", false);
    const bool system = Prefs::boolean("recordSystemAudio", true);
    recorder_->start(screen, std::nullopt, mic, system);
}

void AppDelegate::afterMenu(std::function<void()> action) {
    QPointer<AppDelegate> self = this;
    QTimer::singleShot(300, this, [self, action = std::move(action)] {
        if (self) action();
    });
}

void AppDelegate::menuFull() {
    afterMenu([this] { perform(ShortcutAction::fullScreen); });
}
void AppDelegate::menuArea() {
    afterMenu([this] { perform(ShortcutAction::area); });
}
void AppDelegate::menuOCR() {
    afterMenu([this] { perform(ShortcutAction::ocr); });
}
void AppDelegate::menuScroll() {
    afterMenu([this] { perform(ShortcutAction::scroll); });
}
void AppDelegate::menuRecordArea() {
    afterMenu([this] { doRecordArea(); });
}
void AppDelegate::menuRecordScreen() {
    afterMenu([this] { doRecordScreen(); });
}
void AppDelegate::stopRecording() { recorder_->stop(); }

void AppDelegate::toggleQuickPreview() { Prefs::setInt("afterCapture", nextAfterCapture(int(Prefs::afterCapture()))); }
void AppDelegate::toggleAutoBackdrop() { Prefs::setBool("bd.auto", !Prefs::boolean("bd.auto", false)); }
void AppDelegate::toggleMic() { Prefs::setBool("recordMic", !Prefs::boolean("recordMic", false)); }
void AppDelegate::toggleSystemAudio() {
    Prefs::setBool("recordSystemAudio", !Prefs::boolean("recordSystemAudio", true));
}
void AppDelegate::openScreenshots() { platform::openFolder(Folders::screenshots()); }
void AppDelegate::openRecordings() { platform::openFolder(Folders::recordings()); }
void AppDelegate::openSettings() { SettingsWindowController::show(); }

void AppDelegate::toggleLogin() {
    const Status s = LoginItem::setEnabled(!LoginItem::isEnabled());
    if (!s) {
        QMessageBox box(QMessageBox::Warning, "Orvindel", s.error());
        box.exec();
    }
}

void AppDelegate::restartApp() { relaunchApp(); }

// X11 asks for no permission: what can stop a capture is the display itself, so this checks it
// and reports either way.
void AppDelegate::openPermissions() {
    const Status s = platform::screenGrabber().prepare();
    if (!s) {
        showCaptureError(s.error());
        return;
    }
    Toast::show(tr("Screen capture is available"));
}

void AppDelegate::quit() {
    // Quitting goes on either way (it may come from the session's logout): the reason is said on
    // standard error, since no window of ours outlives the quit.
    if (recorder_->isRecording() || recorder_->stopping())
        if (Status s = recorder_->stopAndWait(); !s) qCWarning(lcApp, "%s", qUtf8Printable(s.error()));
    QCoreApplication::quit();
}

void AppDelegate::registerHotKeys() {
    HotKeys::unregisterAll();
    QSet<ShortcutAction> failed;
    QPointer<AppDelegate> self = this;
    for (ShortcutAction action : kShortcutActions) {
        const std::optional<Shortcut> s = Shortcut::load(action);
        if (!s) continue;
        const bool ok = HotKeys::registerKey(uint32_t(action), s->keyCode, s->carbonMods, [self, action] {
            if (self) self->perform(action);
        });
        if (!ok) failed.insert(action);
    }
    SettingsWindowController::failedShortcuts = failed;
    // Once, on the first start in a session without global shortcuts: what to do instead.
    if (const QString hint = platform::globalHotKeysHint();
        !failed.isEmpty() && !hint.isEmpty() && !Prefs::boolean("globalShortcutsHintShown", false)) {
        Toast::show(hint);
        Prefs::setBool("globalShortcutsHintShown", true);
    }
}

QString AppDelegate::elapsed() const {
    const std::optional<QDateTime> start = recorder_->startDate();
    if (!start) return {};
    return formatElapsed(start->secsTo(QDateTime::currentDateTime()));
}

void AppDelegate::recordingStateChanged() {
    platform::sound().setSuppressed(recorder_->isRecording() && recorder_->recordsSystemAudio());
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
    if (recorder_->isRecording()) {
        timer_ = new QTimer(this);
        timer_->setInterval(1000);
        connect(timer_, &QTimer::timeout, this, &AppDelegate::updateIcon);
        timer_->start();
    }
    updateIcon();
}

void AppDelegate::updateIcon() {
    if (!statusItem_) return;
    if (recorder_->isRecording()) {
        statusItem_->setIcon(TrayIcons::recording());
        statusItem_->setToolTip(tr("Recording %1").arg(elapsed()));

    } else {
        statusItem_->setIcon(TrayIcons::idle(QGuiApplication::palette()));
        statusItem_->setToolTip("Orvindel");
    }
}
