#include "settings/SettingsWindowController.h"

QSet<ShortcutAction> SettingsWindowController::failedShortcuts;
std::function<void()> SettingsWindowController::onShortcutsChanged;
std::function<void(bool)> SettingsWindowController::onRecordingShortcut;
