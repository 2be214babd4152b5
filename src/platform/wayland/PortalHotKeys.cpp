#include "platform/wayland/PortalHotKeys.h"

#include "platform/Log.h"

#include "platform/wayland/PortalRequest.h"
#include "platform/x11/X11HotKeys.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSet>
#include <QTimer>

#include <xkbcommon/xkbcommon.h>

#include <optional>
#include <vector>

namespace {

// One entry of the portal's shortcut lists: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

// The structure brackets and the field order produce the D-Bus type (sa{sv}); the reading operator
// below must mirror them.
QDBusArgument& operator<<(QDBusArgument& a, const PortalShortcut& s) {
    a.beginStructure();
    a << s.id << s.properties;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, PortalShortcut& s) {
    a.beginStructure();
    a >> s.id >> s.properties;
    a.endStructure();
    return a;
}

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcuts = "org.freedesktop.portal.GlobalShortcuts";
// The same at every start: Plasma names the set of shortcuts in its settings after the session's
// token (for a program without an app id), so a fresh token each time would leave a new set, with
// the person's own choice of keys lost, at every start.
constexpr const char* kSessionToken = "orvindel_shortcuts";

// One portal request; the results where the desktop granted it, else why not.
std::optional<QVariantMap> shortcutsRequest(const QString& method, QList<QVariant> args, QVariantMap options,
                                            QString* why = nullptr) {
    const platform::wayland::PortalAnswer a =
        platform::wayland::portalRequest(kShortcuts, method, std::move(args), std::move(options), {120000, {}});
    if (a.granted()) return a.results;
    if (why) {
        using O = platform::wayland::PortalAnswer::Outcome;
        *why = a.outcome == O::Refused    ? QString("%1: refused").arg(method)
               : a.outcome == O::Failed   ? QString("%1: response 2 (the desktop's backend failed)").arg(method)
               : a.outcome == O::NoAnswer ? QString("%1: no answer").arg(method)
               : a.outcome == O::Vanished ? QString("%1: the portal quit").arg(method)
                                          : QString("%1: %2").arg(method, a.detail);
    }
    return std::nullopt;
}

// The identifiers in a result's "shortcuts" list.
QSet<QString> idsIn(const std::optional<QVariantMap>& results) {
    QSet<QString> ids;
    if (!results || !results->contains("shortcuts")) return ids;
    QList<PortalShortcut> list;
    results->value("shortcuts").value<QDBusArgument>() >> list;
    for (const PortalShortcut& s : list) ids.insert(s.id);
    return ids;
}

}  // namespace

namespace platform::wayland {

PortalHotKeys::PortalHotKeys() {
    // Both types must be registered before bind() can marshal the list inside a QVariant.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    QDBusConnection::sessionBus().connect(kPortal, kPortalPath, kShortcuts, "Activated", this,
                                          SLOT(onActivated(QDBusMessage)));
}

QString PortalHotKeys::trigger(uint32_t keyCode, uint32_t modifiers) {
    const char* position = x11::xkbKeyName(keyCode);
    if (!position) return {};
    // The key's name on a US layout, as the shortcuts' text names keys by their symbols.
    static xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    static xkb_keymap* keymap = [] {
        const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
        return context ? xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    }();
    if (!keymap) return {};
    const xkb_keycode_t code = xkb_keymap_key_by_name(keymap, position);
    const xkb_keysym_t* syms = nullptr;
    if (code == XKB_KEYCODE_INVALID || xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) < 1) return {};
    xkb_keysym_t sym = syms[0];
    bool shift = modifiers & 0x200;
    // Where Shift changes what the key types (Shift+1 is "!"), Plasma hears the shifted symbol
    // without Shift and never matches "SHIFT+1": such a key is named by what it types with
    // Shift. Letters keep Shift (the desktop matches "SHIFT+a"), as do keys Shift leaves alone.
    const xkb_keysym_t* shifted = nullptr;
    if (shift && xkb_keysym_to_upper(sym) == sym && xkb_keysym_to_lower(sym) == sym &&
        xkb_keymap_key_get_syms_by_level(keymap, code, 0, 1, &shifted) > 0 && shifted[0] != sym) {
        sym = shifted[0];
        shift = false;
    }
    char name[64];
    if (xkb_keysym_get_name(sym, name, sizeof(name)) <= 0) return {};
    QString text;
    if (modifiers & 0x1000) text += "CTRL+";
    if (modifiers & 0x800) text += "ALT+";
    if (shift) text += "SHIFT+";
    if (modifiers & 0x100) text += "LOGO+";
    return text + QString::fromLatin1(name);
}

// Success means only that the combination was queued. The desktop's decision comes later, and a
// refusal arrives through onRefused. Grabbing an id again replaces its trigger.
Status PortalHotKeys::grab(uint32_t id, uint32_t keyCode, uint32_t modifiers) {
    const QString t = trigger(keyCode, modifiers);
    if (t.isEmpty()) return Status::failure(QString("key %1 does not exist on this keyboard").arg(keyCode));
    wanted_[id] = t;
    // The program asks for its combinations one after the other; they go to the desktop
    // together, so that it asks the person once.
    if (!bindQueued_) {
        bindQueued_ = true;
        // A zero timer fires once control is back in the event loop, after the caller's run of
        // grabs. With this object as context, it does not fire after destruction.
        QTimer::singleShot(0, this, [this] { bind(); });
    }
    return Done{};
}

// The portal is not told; an activation that still arrives for this id is dropped by the lookup in
// onActivated().
void PortalHotKeys::release(uint32_t id) { wanted_.erase(id); }

void PortalHotKeys::bind() {
    bindQueued_ = false;
    if (wanted_.empty()) return;
    // The desktop shows these beside the keys in its own shortcut settings.
    static const char* const kDescriptions[] = {"",
                                                QT_TRANSLATE_NOOP("PortalHotKeys", "Capture the screen"),
                                                QT_TRANSLATE_NOOP("PortalHotKeys", "Capture an area or a window"),
                                                QT_TRANSLATE_NOOP("PortalHotKeys", "Copy the text of an area"),
                                                QT_TRANSLATE_NOOP("PortalHotKeys", "Record an area"),
                                                QT_TRANSLATE_NOOP("PortalHotKeys", "Record the screen"),
                                                QT_TRANSLATE_NOOP("PortalHotKeys", "Scrolling capture")};
    QList<PortalShortcut> shortcuts;
    for (const auto& [id, t] : wanted_) {
        const QString description = id < std::size(kDescriptions)
                                        ? QCoreApplication::translate("PortalHotKeys", kDescriptions[id])
                                        : QString("Orvindel");
        shortcuts.append({QString::number(id), {{"description", description}, {"preferred_trigger", t}}});
    }
    // A desktop that binds only what the session was created with (Plasma 5.27) keeps those keys
    // for the session's life: other keys need a session of their own.
    if (!session_.isEmpty() && bindsAtCreation_ && createdWith_ != wanted_) closeSession();
    QSet<QString> granted;
    if (session_.isEmpty()) {
        // The shortcuts go with the session too: some desktops bind only those, and answer
        // BindShortcuts with an empty list.
        QString why;
        const std::optional<QVariantMap> created = shortcutsRequest(
            "CreateSession", {},
            {{"session_handle_token", QString(kSessionToken)}, {"shortcuts", QVariant::fromValue(shortcuts)}}, &why);
        session_ = created ? created->value("session_handle").toString() : QString();
        if (session_.isEmpty()) {
            if (why.isEmpty()) why = "CreateSession: no session handle";
            qCWarning(lcWayland, "the desktop's shortcuts portal opened no session (%s); bind the verbs instead",
                      qUtf8Printable(why));
            unusable_ = true;
            refuse(QSet<QString>(), "the desktop's shortcuts portal opened no session: " + why);
            return;
        }
        unusable_ = false;
        createdWith_ = wanted_;
        granted = idsIn(created);
    }
    const QVariant session = QVariant::fromValue(QDBusObjectPath(session_));
    const QSet<QString> bound =
        idsIn(shortcutsRequest("BindShortcuts", {session, QVariant::fromValue(shortcuts), QString()}, {}));
    if (bound.isEmpty() && granted.isEmpty() && createdWith_ == wanted_) {
        // Nothing said either way: what the session holds is what the desktop bound.
        granted = idsIn(shortcutsRequest("ListShortcuts", {session}, {}));
        bindsAtCreation_ = !granted.isEmpty();
    } else if (bound.isEmpty() && !granted.isEmpty()) {
        bindsAtCreation_ = true;
    }
    granted |= bound;
    for (const auto& [id, t] : wanted_)
        if (!granted.contains(QString::number(id)))
            qCDebug(lcWayland, "could not register hotkey %u (the desktop did not bind %s)", id, qUtf8Printable(t));
    refuse(granted, "the desktop did not bind it");
}

void PortalHotKeys::closeSession() {
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kPortal, session_, "org.freedesktop.portal.Session", "Close"), QDBus::Block,
        2000);
    session_.clear();
    createdWith_.clear();
}

void PortalHotKeys::refuse(const QSet<QString>& granted, const QString& why) {
    // Taken out first: whoever hears of a refusal may register again, which changes wanted_.
    std::vector<uint32_t> refused;
    for (auto it = wanted_.begin(); it != wanted_.end();) {
        if (granted.contains(QString::number(it->first))) {
            ++it;
            continue;
        }
        refused.push_back(it->first);
        // erase() returns the next valid iterator. With 1, 2 and 3 wanted and 1 and 3 granted,
        // only 2 is taken out and reported.
        it = wanted_.erase(it);
    }
    for (const uint32_t id : refused)
        if (onRefused) onRefused(id, why);
}

void PortalHotKeys::onActivated(const QDBusMessage& signal) {
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> args = signal.arguments();
    // The size is checked before the arguments are indexed. The signal is subscribed to without
    // regard to session, so other sessions are filtered out here.
    if (args.size() < 2 || args[0].value<QDBusObjectPath>().path() != session_) return;
    const QString id = args[1].toString();
    bool ok = false;
    const uint32_t n = id.toUInt(&ok);
    if (ok && wanted_.count(n) && onPressed) onPressed(n);
}

}  // namespace platform::wayland
