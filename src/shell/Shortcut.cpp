#include "shell/Shortcut.h"

#include "store/Prefs.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

QString storageKey(ShortcutAction a) { return Prefs::Keys::hotkey(uint32_t(a)); }

constexpr qint64 kDefaultCodes[] = {18, 19, 20, 21, 23, 22};

struct Special {
    qint64 code;
    Qt::Key key;
};
constexpr Special kSpecials[] = {
    {122, Qt::Key_F1},   {120, Qt::Key_F2},     {99, Qt::Key_F3},        {118, Qt::Key_F4},    {96, Qt::Key_F5},
    {97, Qt::Key_F6},    {98, Qt::Key_F7},      {100, Qt::Key_F8},       {101, Qt::Key_F9},    {109, Qt::Key_F10},
    {103, Qt::Key_F11},  {111, Qt::Key_F12},    {49, Qt::Key_Space},     {36, Qt::Key_Return}, {48, Qt::Key_Tab},
    {123, Qt::Key_Left}, {124, Qt::Key_Right},  {126, Qt::Key_Up},       {125, Qt::Key_Down},  {115, Qt::Key_Home},
    {119, Qt::Key_End},  {116, Qt::Key_PageUp}, {121, Qt::Key_PageDown},
};

}  // namespace

std::optional<ShortcutAction> shortcutActionFromRaw(qint64 raw) {
    if (raw < 1 || raw > 6) return std::nullopt;
    return ShortcutAction(uint32_t(raw));
}

Shortcut Shortcut::defaultFor(ShortcutAction action) {
    const auto raw = uint32_t(action);
    return Shortcut{kDefaultCodes[raw - 1], 0x1200, QString::number(raw)};
}

std::optional<Shortcut> Shortcut::load(ShortcutAction action) {
    const QJsonValue stored = Prefs::value(storageKey(action));
    if (stored.isUndefined()) return defaultFor(action);
    const QJsonObject d = stored.toObject();
    const qint64 code = Prefs::read(Prefs::Keys::hotkeyCode, d.value(Prefs::Keys::hotkeyCode.name));
    const qint64 mods = Prefs::read(Prefs::Keys::hotkeyModifiers, d.value(Prefs::Keys::hotkeyModifiers.name));
    const QJsonValue character = d.value(Prefs::Keys::hotkeyCharacter.name);
    if (code < 0 || mods < 0 || !character.isString()) return std::nullopt;
    return Shortcut{code, mods, Prefs::read(Prefs::Keys::hotkeyCharacter, character)};
}

Status Shortcut::save(const std::optional<Shortcut>& shortcut, ShortcutAction action) {
    const QJsonObject d = shortcut
                              ? QJsonObject{{"k", shortcut->keyCode}, {"m", shortcut->carbonMods}, {"c", shortcut->key}}
                              : QJsonObject{{"k", -1}, {"m", 0}, {"c", ""}};
    return Prefs::setValue(storageKey(action), d);
}

Status Shortcut::resetAll() {
    for (ShortcutAction a : kShortcutActions)
        if (Status s = Prefs::remove(storageKey(a)); !s) return s;
    return Done{};
}

qint64 Shortcut::carbon(Qt::KeyboardModifiers m) {
    qint64 c = 0;
    if (m & Qt::ControlModifier) c |= 0x1000;
    if (m & Qt::AltModifier) c |= 0x800;
    if (m & Qt::ShiftModifier) c |= 0x200;
    if (m & Qt::MetaModifier) c |= 0x100;
    return c;
}

std::optional<QString> Shortcut::specialName(qint64 keyCode) {
    for (const Special& s : kSpecials)
        if (s.code == keyCode) return QKeySequence(s.key).toString(QKeySequence::NativeText);
    return std::nullopt;
}

QString Shortcut::display() const {
    // The modifier names as Qt's own key texts show them in the user's language ("Strg" in German).
    QString s;
    if (carbonMods & 0x1000) s += QCoreApplication::translate("QShortcut", "Ctrl") + '+';
    if (carbonMods & 0x800) s += QCoreApplication::translate("QShortcut", "Alt") + '+';
    if (carbonMods & 0x200) s += QCoreApplication::translate("QShortcut", "Shift") + '+';
    if (carbonMods & 0x100) s += QCoreApplication::translate("Shortcut", "Super") + '+';

    return s + specialName(keyCode).value_or(key.toUpper());
}

bool Shortcut::heldByEarlierAction(ShortcutAction action) {
    const std::optional<Shortcut> mine = load(action);
    if (!mine) return false;
    for (ShortcutAction earlier : kShortcutActions) {
        if (earlier == action) return false;
        const std::optional<Shortcut> other = load(earlier);
        if (other && other->keyCode == mine->keyCode && other->carbonMods == mine->carbonMods) return true;
    }
    return false;
}

QKeySequence menuKeySequence(const std::optional<Shortcut>& shortcut) {
    if (!shortcut || shortcut->key.size() != 1 || Shortcut::specialName(shortcut->keyCode)) return {};
    QString portable;
    if (shortcut->carbonMods & 0x1000) portable += "Ctrl+";
    if (shortcut->carbonMods & 0x800) portable += "Alt+";
    if (shortcut->carbonMods & 0x200) portable += "Shift+";
    if (shortcut->carbonMods & 0x100) portable += "Meta+";
    return QKeySequence::fromString(portable + shortcut->key.toUpper(), QKeySequence::PortableText);
}
