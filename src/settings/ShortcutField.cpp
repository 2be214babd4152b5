#include "settings/ShortcutField.h"

#include "platform/KeyPositions.h"
#include "settings/Pane.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Stored key codes of the keys that remove a shortcut and cancel recording.
constexpr qint64 kBackspace = 51, kForwardDelete = 117, kEscape = 53;

constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch: return true;
    default: return false;
    }
}

}  // namespace

ShortcutField::ShortcutField(ShortcutAction action, QWidget* parent) : QPushButton(parent), action_(action) {
    setFixedWidth(150);
    setAutoDefault(false);
    setObjectName(QString("hotkey.%1").arg(uint32_t(action)));
    connect(this, &QPushButton::clicked, this, [this] {
        if (recording_) stop();
        else start();
    });
    resetTitle();
}

ShortcutField::~ShortcutField() {
    // No filter may outlive the field; the global shortcuts come back with it gone.
    if (recording_) {
        qApp->removeEventFilter(this);
        if (onRecordingChange) onRecordingChange(false);
    }
}

QString ShortcutField::needsModifierText() { return tr("Use Ctrl, Alt or Super"); }

ShortcutField::Verdict ShortcutField::judge(const KeyPress& press) {
    const Qt::KeyboardModifiers m = press.modifiers & kShortcutModifiers;
    if ((press.keyCode == kBackspace || press.keyCode == kForwardDelete) && m == Qt::NoModifier) return Verdict::remove;
    if (press.keyCode == kEscape && m == Qt::NoModifier) return Verdict::cancel;
    // Function keys may stand alone; anything else needs Ctrl, Alt or Super (Shift alone would
    // take a key that is typed every day).
    if (Shortcut::isFunctionKey(press.keyCode) || (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return Verdict::combination;
    return Verdict::needsModifier;
}

void ShortcutField::start() {
    if (recording_) return;
    recording_ = true;
    if (onRecordingChange) onRecordingChange(true);
    resetTitle();
    qApp->installEventFilter(this);
    // Held for the whole keyboard: a combination that another program (or the window manager)
    // grabbed for itself would otherwise go there, and the field would wait for it in vain.
    grabKeyboard();
}

void ShortcutField::stop() {
    if (!recording_) return;
    recording_ = false;
    releaseKeyboard();
    qApp->removeEventFilter(this);
    if (onRecordingChange) onRecordingChange(false);
    resetTitle();
}

void ShortcutField::resetTitle() {
    if (recording_) {
        setText(tr("Type shortcut…"));
        return;
    }
    const std::optional<Shortcut> s = Shortcut::load(action_);
    setText(s ? s->display() : tr("None"));
}

void ShortcutField::handle(const KeyPress& press) {
    if (!recording_) return;
    switch (judge(press)) {
    case Verdict::remove: {
        const bool written = Pane::reportWrite(Shortcut::save(std::nullopt, action_));
        stop();
        if (written && onChange) onChange();
        return;
    }
        return;
    case Verdict::cancel: stop(); return;
    case Verdict::needsModifier:
        QApplication::beep();
        setText(needsModifierText());
        return;
    case Verdict::combination: break;
    }
    const Shortcut s{press.keyCode, Shortcut::carbon(press.modifiers & kShortcutModifiers), press.text.toLower()};
    if (validate) {
        if (const std::optional<QString> refusal = validate(s)) {
            QApplication::beep();
            setText(*refusal);
            return;
        }
    }
    const bool written = Pane::reportWrite(Shortcut::save(s, action_));
    stop();
    if (written && onChange) onChange();
}

bool ShortcutField::eventFilter(QObject* watched, QEvent* event) {
    if (!recording_) return QPushButton::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, so that no key command of the program (Ctrl+Q, Ctrl+W …) takes the keys; the
        // press then arrives as a KeyPress below.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Modifiers alone are part of the combination still being typed; a held key repeats.
        if (isModifierKey(key->key()) || key->isAutoRepeat()) return true;
        const std::optional<platform::PhysicalKey> physical = platform::physicalKey(key->nativeScanCode());
        if (!physical) {
            QApplication::beep();
            return true;
        }
        handle(KeyPress{physical->keyCode, key->modifiers(), physical->text});
        return true;
    }
    case QEvent::KeyRelease: return true;
    default: return QPushButton::eventFilter(watched, event);
    }
}
