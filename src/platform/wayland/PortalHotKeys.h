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
// of them in one go; a combination the desktop does not bind is reported on standard error and
// through onRefused.
class PortalHotKeys final : public QObject, public GlobalHotKeys {
    Q_OBJECT
public:
    PortalHotKeys();
    Status grab(uint32_t id, uint32_t keyCode, uint32_t modifiers) override;
    void release(uint32_t id) override;

    // The portal's trigger text for a stored combination ("CTRL+SHIFT+2"), empty for a key
    // that has no name.
    static QString trigger(uint32_t keyCode, uint32_t modifiers);

private slots:
    void onActivated(const QDBusMessage& signal);

private:
    void bind();
    // Forgets every wanted combination the desktop did not grant, and says so through onRefused.
    void refuse(const QSet<QString>& granted, const QString& why);

    std::map<uint32_t, QString> wanted_;  // id → preferred trigger
    bool bindQueued_ = false;
    QString session_;
};

}  // namespace platform::wayland
