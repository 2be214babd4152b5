#include "app/GlobalShortcuts.h"

#include "app/CaptureActions.h"
#include "app/Log.h"
#include "app/ReadableToast.h"
#include "platform/GlobalHotKeys.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutsPane.h"
#include "shell/HotKeys.h"
#include "store/Prefs.h"

#include <QCoreApplication>
#include <QPointer>

GlobalShortcuts::GlobalShortcuts(CaptureActions& actions) : actions_(actions) {}

GlobalShortcuts::~GlobalShortcuts() { HotKeys::unregisterAll(); }

void GlobalShortcuts::start() {
    // A desktop that binds the shortcuts after the fact refuses them late: the pane shows it then.
    QPointer<GlobalShortcuts> self = this;
    HotKeys::setRefusedHandler([self](uint32_t id) {
        if (!self || id < 1 || id > kShortcutActions.size()) return;
        HotKeys::addFailedShortcut(ShortcutAction(id));
        if (SettingsWindowController* w = SettingsWindowController::shared()) w->shortcuts()->refreshWarnings();
        // A portal whose backend cannot serve shortcuts refuses them all: the verbs are then bound.
        self->offerHint();
    });
    registerAll();
}

void GlobalShortcuts::registerAll() {
    HotKeys::unregisterAll();
    QSet<ShortcutAction> failed;
    QSet<QString> failing;
    QPointer<GlobalShortcuts> self = this;
    for (ShortcutAction action : kShortcutActions) {
        const std::optional<Shortcut> s = Shortcut::load(action);
        if (!s) continue;
        const bool ok = HotKeys::registerKey(uint32_t(action), s->keyCode, s->carbonMods, [self, action] {
            if (self) self->actions_.perform(action);
        });
        if (ok) continue;
        failed.insert(action);
        const QString which = QString("%1 %2 %3").arg(uint32_t(action)).arg(s->keyCode).arg(s->carbonMods);
        failing.insert(which);
        // Registering again (after every change in the settings) says nothing new.
        if (!reported_.contains(which)) reportFailure(action, *s);
    }
    reported_ = failing;
    HotKeys::setFailedShortcuts(failed);
    if (!failed.isEmpty()) offerHint();
}

void GlobalShortcuts::reportFailure(ShortcutAction action, const Shortcut& shortcut) {
    // Where the session has no global shortcuts at all, each one fails: the hint says what to do,
    // instead of a line for each of them at every start.
    if (!platform::globalHotKeysHint().isEmpty()) return;
    const QString keys = shortcut.display(), name = ShortcutsPane::title(action);
    QString text = QCoreApplication::translate("GlobalShortcuts",
                                               "The shortcut %1 of “%2” cannot be had (%3) and is left out; the "
                                               "other shortcuts work. Choose another one in Settings.")
                       .arg(keys, name, HotKeys::failureOf(uint32_t(action)));
    for (ShortcutAction earlier : kShortcutActions) {
        if (earlier == action) break;
        const std::optional<Shortcut> other = Shortcut::load(earlier);
        if (other && other->keyCode == shortcut.keyCode && other->carbonMods == shortcut.carbonMods) {
            text = QCoreApplication::translate("GlobalShortcuts",
                                               "The shortcut %1 of “%2” is left out: “%3” already uses it.")
                       .arg(keys, name, ShortcutsPane::title(earlier));
            break;
        }
    }
    qCWarning(lcApp, "%s", qUtf8Printable(text));
}

void GlobalShortcuts::offerHint() {
    // Once, on the first start in a session without global shortcuts: what to do instead. The
    // Shortcuts pane keeps saying it.
    const QString hint = platform::globalHotKeysHint();
    if (hint.isEmpty() || hintShown_ || Prefs::get(Prefs::Keys::shortcutsHintShown)) return;
    hintShown_ = true;
    ReadableToast::show(hint);
    // Not stored, it is shown again at the next start; the toast on screen stays the hint.
    if (Status s = Prefs::set(Prefs::Keys::shortcutsHintShown, true); !s)
        qCWarning(lcApp, "%s", qUtf8Printable(s.error()));
}

void GlobalShortcuts::follow(ShortcutsPane* pane) {
    connect(pane, &ShortcutsPane::shortcutsChanged, this, &GlobalShortcuts::registerAll, Qt::UniqueConnection);
    connect(pane, &ShortcutsPane::recordingChanged, this, &GlobalShortcuts::setRecording, Qt::UniqueConnection);
}

void GlobalShortcuts::setRecording(bool recording) {
    if (recording) HotKeys::unregisterAll();
    else registerAll();
}
