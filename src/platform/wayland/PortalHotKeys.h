#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <QString>

#include <map>

namespace platform::wayland {

// Global shortcuts through the desktop portal's GlobalShortcuts interface (KDE Plasma, GNOME 48
// and later). The combinations are only preferences: the desktop binds them, may ask the person
// first and may choose other keys. They are bound together, once the program has asked for all
// of them in one go, both with the session (Plasma 5.27 binds only those) and through
// BindShortcuts (later portals); a combination the desktop binds neither way is reported through
// onRefused, and all of them where the portal cannot open a session (unusable()).
class PortalHotKeys final : public QObject, public GlobalHotKeys {
    Q_OBJECT
public:
    PortalHotKeys();
    Status grab(uint32_t id, uint32_t keyCode, uint32_t modifiers) override;
    void release(uint32_t id) override;

    // The portal's trigger text for a stored combination ("CTRL+SHIFT+F2", "CTRL+at"), empty for a key
    // that has no name.
    static QString trigger(uint32_t keyCode, uint32_t modifiers);

    // True once the portal, although it offers the interface, could not open a session (its
    // backend cannot serve it): the verbs are then to be bound in the desktop's settings.
    bool unusable() const { return unusable_; }

private slots:
    void onActivated(const QDBusMessage& signal);

private:
    void bind();
    void closeSession();
    // Forgets every wanted combination the desktop did not grant, and says so through onRefused.
    void refuse(const QSet<QString>& granted, const QString& why);

    std::map<uint32_t, QString> wanted_;  // id → preferred trigger
    bool bindQueued_ = false;
    QString session_;
    std::map<uint32_t, QString> createdWith_;  // what the session was created with
    bool bindsAtCreation_ = false;  // the desktop bound the session's shortcuts, not BindShortcuts'
    bool unusable_ = false;
};

}  // namespace platform::wayland
