#pragma once

#include "shell/Shortcut.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>

// The registry over the system's global key grabs. Identifiers 1–6 are the user's shortcuts,
// 100 and 101 the Escape and Return of a scrolling capture. Handlers run on the GUI thread,
// after the key event itself has been handled.
namespace HotKeys {

// Registers the combination with its handler; false when the combination cannot be had: another
// program holds it, another identifier registered it first, or the session has no global
// shortcuts. The caller tells the person (the settings mark the shortcut); the reason is debug
// output of orvindel.hotkeys.
bool registerKey(uint32_t id, qint64 keyCode, qint64 modifiers, std::function<void()> handler);
// Why the last registerKey() of `id` failed, in the system's words ("another program holds it");
// empty while it is registered or was never tried.
QString failureOf(uint32_t id);
void unregisterKey(uint32_t id);
void unregisterAll();
bool isRegistered(uint32_t id);
// Told the identifier when the system later turns down a combination that registerKey took (a
// Wayland desktop binds them after the fact): it is no longer registered.
void setRefusedHandler(std::function<void(uint32_t id)> handler);

// The user's shortcuts that the system would not give us: those the last registration of all of
// them failed on, and those it turned down since. The settings mark them.
QSet<ShortcutAction> failedShortcuts();
void setFailedShortcuts(const QSet<ShortcutAction>& failed);
void addFailedShortcut(ShortcutAction action);

}  // namespace HotKeys
