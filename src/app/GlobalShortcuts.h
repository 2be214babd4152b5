#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>

class CaptureActions;
class ShortcutsPane;
struct Shortcut;
enum class ShortcutAction : uint32_t;

// Keeps the six global shortcuts registered as stored, each running its action, and
// HotKeys::failedShortcuts() telling the settings which ones the system would not give us.
class GlobalShortcuts final : public QObject {
public:
    explicit GlobalShortcuts(CaptureActions& actions);
    // Releases every one.
    ~GlobalShortcuts() override;

    // Watches for shortcuts the system turns down later, then registers every one.
    void start();
    // Registers every stored shortcut anew. One that cannot be had is said on standard error, once
    // for as long as it stays so; once per person, in a session without global shortcuts, says
    // what to do instead.
    void registerAll();
    // Follows a settings window's Shortcuts pane: registers anew when it changes a shortcut,
    // and releases every one while one of its fields records keys.
    void follow(ShortcutsPane* pane);

private:
    void setRecording(bool recording);
    // The toast about binding the verbs, where the session has no global shortcuts for us; once
    // per person.
    void offerHint();
    // The line on standard error for a shortcut that registerAll() could not have.
    void reportFailure(ShortcutAction action, const Shortcut& shortcut);

    CaptureActions& actions_;
    bool hintShown_ = false;
    // The failures already said: action, key code and modifiers.
    QSet<QString> reported_;
};
