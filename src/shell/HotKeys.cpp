#include "shell/HotKeys.h"

#include "shell/Log.h"

#include "platform/GlobalHotKeys.h"

#include <QCoreApplication>
#include <QTimer>

#include <limits>
#include <map>
#include <optional>

namespace HotKeys {
namespace {

struct Registry {
    std::map<uint32_t, std::function<void()>> handlers;
    // What each registered identifier holds: (key code, modifiers).
    std::map<uint32_t, std::pair<qint64, qint64>> registered;
    std::map<uint32_t, QString> failures;
    std::function<void(uint32_t)> refused;
    QSet<ShortcutAction> failed;
    bool installed = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

void installIfNeeded() {
    Registry& r = registry();
    if (r.installed) return;
    r.installed = true;
    platform::globalHotKeys().onPressed = [](uint32_t id) {
        qCDebug(lcHotKeys, "hotkey %u pressed", id);
        // Deferred, so the action never runs inside the window system's event dispatch; the
        // handler is looked up when it runs, so an unregistered key does nothing.
        QTimer::singleShot(0, QCoreApplication::instance(), [id] {
            auto it = registry().handlers.find(id);
            if (it != registry().handlers.end() && it->second) it->second();
        });
    };
    platform::globalHotKeys().onRefused = [](uint32_t id, const QString&) {
        if (!registry().registered.erase(id)) return;
        if (registry().refused) registry().refused(id);
    };
}

// Another identifier registered with the same keys, if any.
std::optional<uint32_t> holderOf(qint64 keyCode, qint64 modifiers, uint32_t except) {
    for (const auto& [id, keys] : registry().registered)
        if (id != except && keys == std::pair(keyCode, modifiers)) return id;
    return std::nullopt;
}

}  // namespace

bool registerKey(uint32_t id, qint64 keyCode, qint64 modifiers, std::function<void()> handler) {
    installIfNeeded();
    Registry& r = registry();
    r.handlers[id] = std::move(handler);
    QString status;
    constexpr qint64 max32 = std::numeric_limits<uint32_t>::max();
    if (keyCode < 0 || keyCode > max32 || modifiers < 0 || modifiers > max32) {
        status = "key or modifiers outside 32 bits";
    } else if (const std::optional<uint32_t> holder = holderOf(keyCode, modifiers, id)) {
        // The earlier registration keeps the keys; this one is "taken" like any held combination.
        status = QString("taken by hotkey %1").arg(*holder);
    } else {
        const Status s = platform::globalHotKeys().grab(id, uint32_t(keyCode), uint32_t(modifiers));
        if (s) {
            qCDebug(lcHotKeys, "hotkey %u registered (key code %lld, modifiers %#llx)", id, keyCode, modifiers);
            r.registered[id] = {keyCode, modifiers};
            r.failures.erase(id);
            return true;
        }
        status = s.error();
    }
    r.registered.erase(id);
    r.failures[id] = status;
    // Not a warning: a session without global shortcuts would print one for every shortcut at
    // every start, and the settings already show which ones failed.
    qCDebug(lcHotKeys, "could not register hotkey %u (status %s)", id, qUtf8Printable(status));
    return false;
}

QString failureOf(uint32_t id) {
    const auto it = registry().failures.find(id);
    return it == registry().failures.end() ? QString() : it->second;
}

void unregisterKey(uint32_t id) {
    Registry& r = registry();
    r.failures.erase(id);
    if (r.registered.erase(id)) platform::globalHotKeys().release(id);
    r.handlers.erase(id);
}

void unregisterAll() {
    Registry& r = registry();
    for (const auto& entry : r.registered) platform::globalHotKeys().release(entry.first);
    r.registered.clear();
    r.failures.clear();
    r.handlers.clear();
}

bool isRegistered(uint32_t id) { return registry().registered.count(id) > 0; }

void setRefusedHandler(std::function<void(uint32_t id)> handler) {
    installIfNeeded();
    registry().refused = std::move(handler);
}

QSet<ShortcutAction> failedShortcuts() { return registry().failed; }

void setFailedShortcuts(const QSet<ShortcutAction>& failed) { registry().failed = failed; }

void addFailedShortcut(ShortcutAction action) { registry().failed.insert(action); }

}  // namespace HotKeys
