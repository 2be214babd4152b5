#pragma once

#include "platform/HelperWindows.h"
#include "platform/wayland/SwayIpc.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWindow>

#include <unordered_map>

namespace platform::wayland {

// Helper windows on sway, kept out of its layout through its IPC. Each window gets a title of
// its own naming its place before it is mapped, and a rule for that place (`for_window`) makes
// it float, borderless and sticky there from its first frame; a pattern rule (`no_focus`) keeps every one but
// the Keyboard ones from being focused when mapped. A click still focuses a window in sway: a
// Clickable one hands the focus back to the window that had it. Moves of a shown window are
// passed on as moves of its floating container.
class SwayHelperWindows final : public QObject, public HelperWindows {
public:
    SwayHelperWindows();

    bool placesWindows(HelperRole) const override { return true; }
    void prepare(QWindow* window, HelperRole role, const QRect& global) override;
    std::optional<QRect> placedAt(const QWindow* window) const override;

    // The title prefix of the windows placed here (tests find them in sway's tree by it).
    static QString titlePrefix();

private:
    struct Entry {
        QPointer<QWindow> window;
        HelperRole role = HelperRole::Passive;
        QString title;
        QRect rect;     // where it was last sent
        bool mapped = false;
    };
    // A rule that puts the window with `entry`'s (fresh) title at its current place when mapped.
    void ruleFor(Entry& entry);
    void follow(QWindow* window);
    void flush();
    void handBackFocus(const Entry& entry);

    SwayIpc ipc_;
    std::unordered_map<const QWindow*, Entry> entries_;
    quint64 serial_ = 0;
    QSet<QString> rulesSet_;  // the places sway has a rule for
    bool patternsSet_ = false;
    bool flushQueued_ = false;
};

// The sway container that had the focus before `ownTitle`'s window took it, from a get_tree
// answer: the most recently focused window of the same workspace that is not it (0 for none).
qint64 previousFocus(const QByteArray& treeJson, const QString& ownTitle);

}  // namespace platform::wayland
