#include "settings/SettingsWindowController.h"

#include "settings/GeneralPane.h"
#include "settings/RecordingPane.h"
#include "settings/SavingPane.h"
#include "settings/ShortcutsPane.h"
#include "settings/StoreWatcher.h"
#include "settings/TabIcons.h"
#include "shell/Screens.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Stays null until the first show(), so callers of shared() have to expect null.
SettingsWindowController* theWindow = nullptr;
}

SettingsWindowController::SettingsWindowController()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName("settingsWindow");
    setWindowTitle(tr("Orvindel Settings"));
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    general_ = new GeneralPane();
    saving_ = new SavingPane();
    shortcuts_ = new ShortcutsPane();
    recording_ = new RecordingPane();
    const QColor ink = palette().color(QPalette::WindowText);
    const struct {
        QWidget* pane;
        QString label;
        QIcon icon;
    } tabs[] = {
        {general_, tr("General"), TabIcons::general(ink)},
        {saving_, tr("Saving"), TabIcons::saving(ink)},
        {shortcuts_, tr("Shortcuts"), TabIcons::shortcuts(ink)},
        {recording_, tr("Recording"), TabIcons::recording(ink)},
    };
    for (const auto& t : tabs) tabs_->addTab(t.pane, t.icon, t.label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    // Not resizable: the window is as large as its largest pane.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tray menu, another process or `orvindel defaults` may change a value while the window
    // stays active: what the controls show (and a click then sets) is what is stored.
    watcher_ = new StoreWatcher(this);
    connect(watcher_, &StoreWatcher::changed, this, [this] {
        if (isVisible()) reload();
    });

    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

SettingsWindowController* SettingsWindowController::shared() { return theWindow; }

SettingsWindowController* SettingsWindowController::show() {
    const bool created = !theWindow;
    if (created) theWindow = new SettingsWindowController();
    SettingsWindowController* w = theWindow;
    w->watcher_->rearm();
    if (!created) w->reload();
    if (created) {
        w->adjustSize();
        QScreen* screen = Screens::underMouse();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = w->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            w->move(frame.topLeft());
        }
    }
    // Window managers that offer a minimise button anyway (openbox ignores the hint) leave an
    // iconified window unmapped: raising and activating it then does nothing, so it is restored
    // first.
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->QWidget::show();
    w->raise();
    w->activateWindow();
    return w;
}

void SettingsWindowController::reload() {
    general_->reload();
    saving_->reload();
    shortcuts_->reload();
    recording_->reload();
}

void SettingsWindowController::closeEvent(QCloseEvent* event) {
    // No field may keep recording (and the global shortcuts released) behind a hidden window.
    shortcuts_->stopAll();
    // Accepting hides the window and does not delete it, as WA_DeleteOnClose is not set here.
    event->accept();
}

void SettingsWindowController::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // Keys typed elsewhere never reach a field: recording ends when the window is left, so the
        // global shortcuts come back. Coming back shows what was changed meanwhile.
        if (!isActiveWindow()) shortcuts_->stopAll();
        else reload();
    }
    QWidget::changeEvent(event);
}
