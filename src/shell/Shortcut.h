#pragma once

#include "base/Result.h"

#include <QKeySequence>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The six bindable actions; the raw value is the hot-key identifier and the number of the
// stored key "hotkey.N". Values never change meaning.
enum class ShortcutAction : uint32_t {
    fullScreen = 1,
    area = 2,
    ocr = 3,
    recordArea = 4,
    recordScreen = 5,
    scroll = 6
};

inline constexpr std::array<ShortcutAction, 6> kShortcutActions = {
    ShortcutAction::fullScreen, ShortcutAction::area,         ShortcutAction::ocr,
    ShortcutAction::recordArea, ShortcutAction::recordScreen, ShortcutAction::scroll};

std::optional<ShortcutAction> shortcutActionFromRaw(qint64 raw);

// A key combination: a physical key in the stored numbering (18 is the key labelled 1), the
// stored modifier mask (control 0x1000, option/Alt 0x800, shift 0x200, command/Super 0x100) and
// the character the key gives without modifiers.
struct Shortcut {
    qint64 keyCode = 0;
    qint64 carbonMods = 0;
    QString key;

    bool operator==(const Shortcut&) const = default;

    static Shortcut defaultFor(ShortcutAction action);
    // The effective binding: the default when nothing is stored, none when the user removed it
    // or the stored dictionary is damaged (a missing or mistyped entry, a value outside 32 bits).
    static std::optional<Shortcut> load(ShortcutAction action);
    // Stores the binding, or none; the failure says why it could not be written.
    [[nodiscard]] static Status save(const std::optional<Shortcut>& shortcut, ShortcutAction action);
    [[nodiscard]] static Status resetAll();
    static qint64 carbon(Qt::KeyboardModifiers modifiers);
    // The name shown for keys whose character does not say it (F1, Space, arrows, Esc, the keypad
    // …), if any.
    static std::optional<QString> specialName(qint64 keyCode);
    // F1 … F15, whatever the language calls them.
    static bool isFunctionKey(qint64 keyCode);

    // Whether an action before this one in declaration order is bound to the same keys (key code
    // and modifiers): that one owns them, and this action's binding does not work.
    static bool heldByEarlierAction(ShortcutAction action);

    // "Ctrl+Alt+Shift+Super+A": modifiers always in that order, then the key.
    QString display() const;
};

// The key sequence a menu item shows for a binding: none for the keys with a name of their own
// (function keys, arrows, Space, Return, Tab, Esc, the keypad …), or a key that is not one
// character.
QKeySequence menuKeySequence(const std::optional<Shortcut>& shortcut);
