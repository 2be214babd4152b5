#include "app/GlobalShortcuts.h"

#include "app/CaptureActions.h"
#include "app/Log.h"
#include "app/ReadableToast.h"
#include "platform/GlobalHotKeys.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutsPane.h"
#include "shell/HotKeys.h"
#include "store/Prefs.h"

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
    QPointer<GlobalShortcuts> self = this;
    for (ShortcutAction action : kShortcutActions) {
        const std::optional<Shortcut> s = Shortcut::load(action);
        if (!s) continue;
        const bool ok = HotKeys::registerKey(uint32_t(action), s->keyCode, s->carbonMods, [self, action] {
            if (self) self->actions_.perform(action);
        });
        if (!ok) failed.insert(action);
    }
    HotKeys::setFailedShortcuts(failed);
    if (!failed.isEmpty()) offerHint();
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
