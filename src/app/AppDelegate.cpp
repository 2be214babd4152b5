/*
 * Joins the capture controller, the recorder, the preview stack and the scrolling capture by
 * callbacks. start() sets these and registers the global shortcuts last; from then on, shortcuts
 * and the capture and recording verbs go through actions_, and results come back through the
 * callbacks as toasts, previews or editor windows. Shared objects keep some of the callbacks and
 * can outlast the delegate, so those that need it or links_ hold a QPointer and test it first.
 */
#include "app/AppDelegate.h"

#include "app/Log.h"
#include "app/ReadableToast.h"

#include "capture/CaptureController.h"
#include "platform/Desktop.h"
#include "platform/Sound.h"
#include "preview/QuickPreview.h"
#include "recording/Recorder.h"
#include "scrollsession/ScrollCaptureSession.h"
#include "settings/SettingsWindowController.h"
#include "shell/CaptureError.h"
#include "shell/Toast.h"
#include "store/Prefs.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

// Members are built in the order the header declares them, which must stay: actions_ copies the
// recorder_ pointer, and shortcuts_ and tray_ are handed actions_. The recorder is a child object,
// deleted by the QObject base after the members are gone.
AppDelegate::AppDelegate() : recorder_(new Recorder(this)), actions_(recorder_), shortcuts_(actions_), tray_(actions_) {
    connect(&tray_, &TrayMenu::settingsRequested, this, &AppDelegate::openSettings);
    connect(&tray_, &TrayMenu::quitRequested, this, &AppDelegate::quit);
}

AppDelegate::~AppDelegate() { platform::setDesktopNoticeHandler(nullptr); }

void AppDelegate::start() {
    // What the desktop does meanwhile (a dialog of its own that holds a capture up) is told here.
    platform::setDesktopNoticeHandler([](const QString& text) { ReadableToast::show(text); });
    installMainMenu();
    tray_.start();
    wireRecorder();
    wireWindows();
    // Last, so that a key press finds the capture callbacks and finishScrollCapture already set.
    shortcuts_.start();
}

void AppDelegate::installMainMenu() {
    auto* settings = new QAction(tr("Settings…"), this);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Even an application-wide shortcut works only once its action has been added to a widget,
    // hence the list kept in mainMenu_.
    settings->setShortcutContext(Qt::ApplicationShortcut);
    connect(settings, &QAction::triggered, this, &AppDelegate::openSettings);
    auto* quitAction = new QAction(tr("Quit Orvindel"), this);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(quitAction, &QAction::triggered, this, &AppDelegate::quit);
    mainMenu_ = {settings, quitAction};
}

void AppDelegate::wireRecorder() {
    QPointer<AppDelegate> self = this;
    CaptureController& capture = CaptureController::shared();
    capture.recorder = recorder_;
    // Both settings are read at each call, so a change in the settings needs no new wiring.
    capture.recordMic = [self] { return self ? Prefs::get(Prefs::Keys::recordMic) : false; };
    capture.recordSystemAudio = [self] { return self ? Prefs::get(Prefs::Keys::recordSystemAudio) : true; };
    recorder_->onStateChange = [self] {
        if (!self) return;
        // Our own sounds would end up in a recording of the system audio. Once isRecording() is
        // false again, the next state change lifts the suppression.
        platform::sound().setSuppressed(self->recorder_->isRecording() && self->recorder_->recordsSystemAudio());
        self->tray_.recordingStateChanged();
    };
    recorder_->onError = [](const QString& message) { showCaptureError(message); };
    recorder_->onNotice = [](const QString& message) { Toast::show(message); };
    recorder_->onWriteError = [](const QString& message) {
        QMessageBox box(QMessageBox::Warning, "Orvindel", AppDelegate::tr("Recording stopped"));
        box.setInformativeText(message);
        box.exec();
    };
    recorder_->onFinished = [](const QString& file) {
        // Ends the handler: with the preview chosen, neither the toast nor the file manager
        // appears.
        if (Prefs::afterCapture() == AfterCapture::preview) return QuickPreview::stack().show(file);
        Toast::show(AppDelegate::tr("Recording saved"));
        platform::revealInFileManager(file, [](const Status& shown) {
            // Says again that the recording was saved, so that a file manager failure is not taken
            // for a lost file.
            if (!shown) Toast::show(AppDelegate::tr("Recording saved") + "\n" + shown.error());
        });
    };
}

void AppDelegate::wireWindows() {
    CaptureController& capture = CaptureController::shared();
    QPointer<WindowLinks> links = &links_;
    capture.openEditor = [links](const QImage& image, double scale) {
        if (links) links->openEditor(image, scale);
    };
    capture.showPreview = [](const QImage& image, double scale) { QuickPreview::stack().show(image, scale); };
    TileCallbacks tiles;
    tiles.onEdit = [links](const QImage& image, double scale) {
        if (links) links->openEditor(image, scale);
    };
    tiles.onPin = [links](const QImage& image, double scale, std::optional<QRectF> where) {
        if (links) links->pin(image, scale, where);
    };
    QuickPreview::stack().setCallbacks(std::move(tiles));

    capture.startScrollCapture = [](const Selection& s) { ScrollCaptureSession::start(s.screen, s.rect); };
    // The result tells CaptureActions::perform() whether this press ended a session; on false it
    // begins a new selection.
    actions_.finishScrollCapture = [] {
        ScrollCaptureSession* running = ScrollCaptureSession::current();
        if (running) running->finish(true);
        return running != nullptr;
    };
}

// True means only that the verb is known, not that its action succeeded: "ping" does nothing else.
// "area" matches the second row, runs that action and returns before the later comparisons.
bool AppDelegate::performVerb(const QString& verb) {
    static const std::pair<const char*, ShortcutAction> shortcutVerbs[] = {
        {"full", ShortcutAction::fullScreen},
        {"area", ShortcutAction::area},
        {"ocr", ShortcutAction::ocr},
        {"scroll", ShortcutAction::scroll},
        {"record-area", ShortcutAction::recordArea},
        {"record-screen", ShortcutAction::recordScreen},
    };
    for (const auto& [name, action] : shortcutVerbs) {
        if (verb == name) {
            actions_.perform(action);
            return true;
        }
    }
    if (verb == "stop-recording") actions_.stopRecording();
    else if (verb == "settings") openSettings();
    else if (verb == "quit") quit();
    else if (verb == "ping") {
    } else return false;
    return true;
}

void AppDelegate::openSettings() {
    // Followed where it is opened, once per delegate; a delegate that is gone hears no more.
    shortcuts_.follow(SettingsWindowController::show()->shortcuts());
}

// A recording that is already stopping is waited for too, before the event loop is told to end.
void AppDelegate::quit() {
    // Quitting goes on either way (it may come from the session's logout): the reason is said on
    // standard error, since no window of ours outlives the quit.
    if (recorder_->isRecording() || recorder_->stopping())
        if (Status s = recorder_->stopAndWait(); !s) qCWarning(lcApp, "%s", qUtf8Printable(s.error()));
    QCoreApplication::quit();
}
