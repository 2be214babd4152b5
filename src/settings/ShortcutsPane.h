#pragma once

#include "settings/Pane.h"
#include "shell/Shortcut.h"

#include <QList>
#include <QMap>

#include <optional>

class QLabel;
class ShortcutField;

// The six global shortcuts, one field each. Refuses a combination another action already uses,
// marks the ones the system would not give us, and restores the default set. What the global
// shortcuts do meanwhile is left to whoever listens to its signals.
class ShortcutsPane final : public Pane {
    Q_OBJECT
public:
    explicit ShortcutsPane(QWidget* parent = nullptr);
    ~ShortcutsPane() override;
    void reload() override;

    void stopAll();
    // The warning of exactly the actions in HotKeys::failedShortcuts() is shown, with a note naming
    // each of those shortcuts, and where the session has no global shortcuts, the note on binding
    // the verbs in the desktop's settings instead.
    void refreshWarnings();
    void resetAll();
    // "Already used" when another action is stored with the same key and modifiers.
    static std::optional<QString> conflict(const Shortcut& candidate, ShortcutAction action);
    // The action's name, as its row shows it ("Capture full screen").
    static QString title(ShortcutAction action);

    const QList<ShortcutField*>& fields() const { return fields_; }
    QWidget* warning(ShortcutAction action) const { return warnings_.value(action); }
    QLabel* bindVerbsNote() const { return bindVerbs_; }
    QLabel* heldNote() const { return held_; }

signals:
    // A shortcut was stored or removed, or the defaults restored: every global shortcut is to be
    // registered again (and the failed ones known) before the pane shows the marks.
    void shortcutsChanged();
    // true when a field starts recording keys (every global shortcut is to be released, so that
    // the keys reach the field), false when it stops.
    void recordingChanged(bool recording);

private:
    void resetTitles();

    QList<ShortcutField*> fields_;
    QMap<ShortcutAction, QWidget*> warnings_;
    QLabel* bindVerbs_ = nullptr;
    QLabel* held_ = nullptr;
};
