#pragma once

#include "shell/Shortcut.h"

#include <QPushButton>

#include <functional>
#include <optional>

// One key press as the field sees it: the physical key in the stored numbering, the modifiers
// held, and the character the key gives without modifiers.
struct KeyPress {
    qint64 keyCode = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The button that shows and records the global shortcut of one action. A click starts recording:
// the next key press typed anywhere into the program is taken (through an application event
// filter and a keyboard grab that exist only while recording) and stored through the shortcut
// store.
class ShortcutField final : public QPushButton {
    Q_OBJECT
public:
    explicit ShortcutField(ShortcutAction action, QWidget* parent = nullptr);
    ~ShortcutField() override;

    // What a key press means while recording.
    enum class Verdict { remove, cancel, needsModifier, combination };
    static Verdict judge(const KeyPress& press);
    // The refusal shown when a key needs a modifier.
    static QString needsModifierText();

    ShortcutAction action() const { return action_; }
    bool isRecording() const { return recording_; }
    void start();
    void stop();
    // Shows the stored shortcut, "None", or "Type shortcut…" while recording.
    void resetTitle();
    // Interprets one key press while recording (the event filter's work, once the key is known).
    void handle(const KeyPress& press);

    // After a shortcut was stored or removed.
    std::function<void()> onChange;
    // true when recording starts, false when it stops.
    std::function<void(bool recording)> onRecordingChange;
    // Asked before a combination is stored; a text refuses it and is shown.
    std::function<std::optional<QString>(const Shortcut&)> validate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ShortcutAction action_;
    bool recording_ = false;
};
