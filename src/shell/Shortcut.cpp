/*
 * Carries key bindings between the stored JSON object, the Shortcut value and the texts and
 * sequences Qt shows. Each action has its own preference entry, and load() asks Prefs for it on
 * every call, so no binding is kept here. A missing entry means the default, while a stored object
 * with code -1 means no binding at all; load(), save() and resetAll() all depend on that
 * difference. For both display() and menuKeySequence(), the kSpecials table decides whether a key
 * goes by its name or its stored character.
 */
#include "shell/Shortcut.h"

#include "store/Prefs.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

QString storageKey(ShortcutAction a) { return Prefs::Keys::hotkey(uint32_t(a)); }

// Indexed by the action's raw value minus 1, so the order must follow the enum: recordScreen (5)
// gets 23 and scroll (6) gets 22.
constexpr qint64 kDefaultCodes[] = {18, 19, 20, 21, 23, 22};

struct Special {
    qint64 code;
    QKeyCombination key;
};
// Every key of the stored numbering whose character (if any) does not say which key it is: the
// keypad's keys give no character, or the same one as a key of the main block.
// clang-format off
constexpr Special kSpecials[] = {
    {122, Qt::Key_F1},    {120, Qt::Key_F2},     {99, Qt::Key_F3},     {118, Qt::Key_F4},    {96, Qt::Key_F5},
    {97, Qt::Key_F6},     {98, Qt::Key_F7},      {100, Qt::Key_F8},    {101, Qt::Key_F9},    {109, Qt::Key_F10},
    {103, Qt::Key_F11},   {111, Qt::Key_F12},    {105, Qt::Key_F13},   {107, Qt::Key_F14},   {113, Qt::Key_F15},
    {49, Qt::Key_Space},  {36, Qt::Key_Return},  {48, Qt::Key_Tab},    {53, Qt::Key_Escape}, {51, Qt::Key_Backspace},
    {117, Qt::Key_Delete}, {114, Qt::Key_Insert}, {123, Qt::Key_Left}, {124, Qt::Key_Right}, {126, Qt::Key_Up},
    {125, Qt::Key_Down},  {115, Qt::Key_Home},   {119, Qt::Key_End},   {116, Qt::Key_PageUp}, {121, Qt::Key_PageDown},
    {82, Qt::KeypadModifier | Qt::Key_0},      {83, Qt::KeypadModifier | Qt::Key_1},
    {84, Qt::KeypadModifier | Qt::Key_2},      {85, Qt::KeypadModifier | Qt::Key_3},
    {86, Qt::KeypadModifier | Qt::Key_4},      {87, Qt::KeypadModifier | Qt::Key_5},
    {88, Qt::KeypadModifier | Qt::Key_6},      {89, Qt::KeypadModifier | Qt::Key_7},
    {91, Qt::KeypadModifier | Qt::Key_8},      {92, Qt::KeypadModifier | Qt::Key_9},
    {65, Qt::KeypadModifier | Qt::Key_Period}, {67, Qt::KeypadModifier | Qt::Key_Asterisk},
    {69, Qt::KeypadModifier | Qt::Key_Plus},   {75, Qt::KeypadModifier | Qt::Key_Slash},
    {76, Qt::KeypadModifier | Qt::Key_Enter},  {78, Qt::KeypadModifier | Qt::Key_Minus},
    {81, Qt::KeypadModifier | Qt::Key_Equal},
};
// clang-format on

const Special* special(qint64 keyCode) {
    for (const Special& s : kSpecials)
        if (s.code == keyCode) return &s;
    return nullptr;
}

}  // namespace

std::optional<ShortcutAction> shortcutActionFromRaw(qint64 raw) {
    // Tested at 64 bits before the narrowing below, which would turn 4294967297 into 1 and accept
    // it as fullScreen.
    if (raw < 1 || raw > 6) return std::nullopt;
    return ShortcutAction(uint32_t(raw));
}

Shortcut Shortcut::defaultFor(ShortcutAction action) {
    const auto raw = uint32_t(action);
    // 0x1200 is control (0x1000) plus shift (0x200), and the character is the action's own number:
    // area becomes code 19 with "2", shown as Ctrl+Shift+2.
    return Shortcut{kDefaultCodes[raw - 1], 0x1200, QString::number(raw)};
}

std::optional<Shortcut> Shortcut::load(ShortcutAction action) {
    const QJsonValue stored = Prefs::value(storageKey(action));
    if (stored.isUndefined()) return defaultFor(action);
    // A stored value that is not an object turns into an empty one here, so it ends as no binding
    // below, not as the default.
    const QJsonObject d = stored.toObject();
    const qint64 code = Prefs::read(Prefs::Keys::hotkeyCode, d.value(Prefs::Keys::hotkeyCode.name));
    const qint64 mods = Prefs::read(Prefs::Keys::hotkeyModifiers, d.value(Prefs::Keys::hotkeyModifiers.name));
    const QJsonValue character = d.value(Prefs::Keys::hotkeyCharacter.name);
    // A negative code is the mark save() leaves for a removed binding. The character's type is
    // tested on the raw JSON value, so a missing entry is told apart from an empty string.
    if (code < 0 || mods < 0 || !character.isString()) return std::nullopt;
    return Shortcut{code, mods, Prefs::read(Prefs::Keys::hotkeyCharacter, character)};
}

Status Shortcut::save(const std::optional<Shortcut>& shortcut, ShortcutAction action) {
    // No binding is written out as an object instead of removing the entry, because load() answers
    // a missing entry with the default.
    const QJsonObject d = shortcut
                              ? QJsonObject{{"k", shortcut->keyCode}, {"m", shortcut->carbonMods}, {"c", shortcut->key}}
                              : QJsonObject{{"k", -1}, {"m", 0}, {"c", ""}};
    return Prefs::setValue(storageKey(action), d);
}

Status Shortcut::resetAll() {
    // Removing the entries brings the defaults back through load(). The first failure ends the
    // loop, and actions already handled stay reset.
    for (ShortcutAction a : kShortcutActions)
        if (Status s = Prefs::remove(storageKey(a)); !s) return s;
    return Done{};
}

// Modifiers without a bit in the stored mask, such as KeypadModifier, are dropped; Ctrl with Shift
// gives 0x1200.
qint64 Shortcut::carbon(Qt::KeyboardModifiers m) {
    qint64 c = 0;
    if (m & Qt::ControlModifier) c |= 0x1000;
    if (m & Qt::AltModifier) c |= 0x800;
    if (m & Qt::ShiftModifier) c |= 0x200;
    if (m & Qt::MetaModifier) c |= 0x100;
    return c;
}

std::optional<QString> Shortcut::specialName(qint64 keyCode) {
    if (const Special* s = special(keyCode)) return QKeySequence(s->key).toString(QKeySequence::NativeText);
    return std::nullopt;
}

bool Shortcut::isFunctionKey(qint64 keyCode) {
    const Special* s = special(keyCode);
    return s && s->key.keyboardModifiers() == Qt::NoModifier && s->key.key() >= Qt::Key_F1 &&
           s->key.key() <= Qt::Key_F35;
}

QString Shortcut::display() const {
    // The modifier names as Qt's own key texts show them in the user's language ("Strg" in German).
    QString s;
    if (carbonMods & 0x1000) s += QCoreApplication::translate("QShortcut", "Ctrl") + '+';
    if (carbonMods & 0x800) s += QCoreApplication::translate("QShortcut", "Alt") + '+';
    if (carbonMods & 0x200) s += QCoreApplication::translate("QShortcut", "Shift") + '+';
    // Qt's own texts call this modifier Meta, so the name is looked up in a context other than
    // QShortcut.
    if (carbonMods & 0x100) s += QCoreApplication::translate("Shortcut", "Super") + '+';

    return s + specialName(keyCode).value_or(key.toUpper());
}

bool Shortcut::heldByEarlierAction(ShortcutAction action) {
    const std::optional<Shortcut> mine = load(action);
    if (!mine) return false;
    // Stops on reaching the action itself, so of two equal bindings the first in declaration order
    // gets false and the later one true. The stored character is not compared.
    for (ShortcutAction earlier : kShortcutActions) {
        if (earlier == action) return false;
        const std::optional<Shortcut> other = load(earlier);
        if (other && other->keyCode == mine->keyCode && other->carbonMods == mine->carbonMods) return true;
    }
    return false;
}

QKeySequence menuKeySequence(const std::optional<Shortcut>& shortcut) {
    // size() counts UTF-16 units, so a character that needs a surrogate pair also gets no
    // sequence.
    if (!shortcut || shortcut->key.size() != 1 || Shortcut::specialName(shortcut->keyCode)) return {};
    // PortableText parsing expects these untranslated names, so display()'s text cannot be reused;
    // what that shows as Super is Meta here.
    QString portable;
    if (shortcut->carbonMods & 0x1000) portable += "Ctrl+";
    if (shortcut->carbonMods & 0x800) portable += "Alt+";
    if (shortcut->carbonMods & 0x200) portable += "Shift+";
    if (shortcut->carbonMods & 0x100) portable += "Meta+";
    return QKeySequence::fromString(portable + shortcut->key.toUpper(), QKeySequence::PortableText);
}
