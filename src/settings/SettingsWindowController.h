#pragma once

#include "shell/Shortcut.h"

#include <QSet>

#include <functional>

// The settings window. Until the window itself is built, what the rest of the program shares
// with it lives here: which shortcuts could not be registered, and the two callbacks through
// which the window tells the application that shortcuts changed or are being recorded.
class SettingsWindowController {
public:
    static QSet<ShortcutAction> failedShortcuts;
    static std::function<void()> onShortcutsChanged;
    // true while a shortcut field records keys (every global shortcut is released meanwhile).
    static std::function<void(bool recording)> onRecordingShortcut;

    // Whether the window exists in this build.
    static bool available() { return false; }
    static void show() {}
};
