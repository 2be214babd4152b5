// The tray menu, rebuilt from scratch each time it opens so that check marks, enabled states
// and the shortcuts shown always match the preferences and the recorder at that moment.
#include "app/AppDelegate.h"

#include "store/LoginItem.h"
#include "store/Prefs.h"
#include "recording/Recorder.h"
#include "settings/SettingsWindowController.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {

// Adds an entry that calls `handler` on `target` when it is chosen. The menu owns the action, so
// the clear() at the next rebuild deletes it along with its connection; do not keep the returned
// pointer beyond that.
QAction* item(QMenu* menu, const QString& title, const char* icon, AppDelegate* target,
              void (AppDelegate::*handler)()) {
    QAction* a = menu->addAction(title);
    // A null name, or one the current theme lacks, leaves the entry with its text alone.
    if (icon && QIcon::hasThemeIcon(icon)) a->setIcon(QIcon::fromTheme(icon));
    QObject::connect(a, &QAction::triggered, target, handler);
    return a;
}

// Builds on item() and adds the keys of the matching global shortcut. The action is returned so
// that the caller can still grey it out.
QAction* bound(QMenu* menu, const QString& title, const char* icon, ShortcutAction action, AppDelegate* target,
               void (AppDelegate::*handler)()) {
    QAction* a = item(menu, title, icon, target, handler);
    // Keys bound twice are shown once, at the action that owns them.
    if (!Shortcut::heldByEarlierAction(action)) a->setShortcut(menuKeySequence(Shortcut::load(action)));
    // The key sequence is only shown: the global shortcut is what reacts to the keys.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

// `handler` takes no argument, so the new check state that triggered() carries is dropped: the
// handler has to work out the new value itself.
QAction* toggle(QMenu* menu, const QString& title, bool on, AppDelegate* target, void (AppDelegate::*handler)()) {
    QAction* a = item(menu, title, nullptr, target, handler);
    a->setCheckable(true);
    // setChecked() emits toggled() but not triggered(), so giving the entry its first state does
    // not run the handler.
    a->setChecked(on);
    return a;
}

}  // namespace

void AppDelegate::rebuildMenu(QMenu* menu) {
    menu->clear();
    // Read once, so that the Stop entry and the greyed Record entries agree within one rebuild.
    const bool recording = recorder_->isRecording();
    if (recording) {
        // The time goes into the title as plain text, so it does not count on by itself while the
        // menu is open.
        item(menu, tr("Stop Recording  %1").arg(elapsed()), "media-playback-stop", this, &AppDelegate::stopRecording);
        menu->addSeparator();
    }
    bound(menu, tr("Capture Area / Window"), "edit-select", ShortcutAction::area, this, &AppDelegate::menuArea);
    bound(menu, tr("Capture Full Screen"), "view-fullscreen", ShortcutAction::fullScreen, this, &AppDelegate::menuFull);
    // The entry stays visible but grey as long as finishScrollCapture is unset.
    bound(menu, tr("Scrolling Capture…"), "go-down", ShortcutAction::scroll, this, &AppDelegate::menuScroll)
        ->setEnabled(bool(finishScrollCapture));
    bound(menu, tr("Copy Text from Area (OCR)"), "edit-find", ShortcutAction::ocr, this, &AppDelegate::menuOCR);
    toggle(menu, tr("Add Background to Captures"), Prefs::boolean("bd.auto", false), this,
           &AppDelegate::toggleAutoBackdrop);
    // The mark is on for the preview value alone; every other value of this setting shows as off.
    toggle(menu, tr("Show Floating Preview"), Prefs::afterCapture() == AfterCapture::preview, this,
           &AppDelegate::toggleQuickPreview);
    menu->addSeparator();
    bound(menu, tr("Record Area…"), "media-record", ShortcutAction::recordArea, this, &AppDelegate::menuRecordArea)
        ->setEnabled(!recording);
    bound(menu, tr("Record Full Screen"), "media-record", ShortcutAction::recordScreen, this,
          &AppDelegate::menuRecordScreen)
        ->setEnabled(!recording);
    toggle(menu, tr("Record Microphone"), Prefs::boolean("recordMic", false), this, &AppDelegate::toggleMic);
    toggle(menu, tr("Record System Audio"), Prefs::boolean("recordSystemAudio", true), this,
           &AppDelegate::toggleSystemAudio);
    menu->addSeparator();
    item(menu, tr("Open Screenshots Folder"), "folder-pictures", this, &AppDelegate::openScreenshots);
    item(menu, tr("Open Recordings Folder"), "folder-videos", this, &AppDelegate::openRecordings);
    menu->addSeparator();
    QAction* settings = item(menu, tr("Settings…"), "preferences-system", this, &AppDelegate::openSettings);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Limits the keys to the menu itself, so that Ctrl+comma typed in another window of the
    // program does not trigger this entry.
    settings->setShortcutContext(Qt::WidgetShortcut);
    settings->setEnabled(SettingsWindowController::available());
    toggle(menu, tr("Launch at Login"), LoginItem::isEnabled(), this, &AppDelegate::toggleLogin);
    item(menu, tr("Check Screen Capture…"), nullptr, this, &AppDelegate::openPermissions);
    item(menu, tr("Restart Orvindel"), nullptr, this, &AppDelegate::restartApp);
    QAction* quitItem = item(menu, tr("Quit Orvindel"), nullptr, this, &AppDelegate::quit);
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Without this, Ctrl+Q in another window of the program could end the whole tray program.
    quitItem->setShortcutContext(Qt::WidgetShortcut);
}
