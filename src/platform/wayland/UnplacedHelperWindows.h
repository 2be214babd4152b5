#pragma once

#include "platform/HelperWindows.h"

#include <QCoreApplication>

namespace platform::wayland {

// A Wayland compositor that offers a program neither a place for its windows nor a way around its
// own placement (GNOME's, KDE's for ordinary windows): helper windows go where it puts them.
class UnplacedHelperWindows final : public HelperWindows {
public:
    bool placesWindows(HelperRole) const override { return false; }
    void prepare(QWindow*, HelperRole, const QRect&) override {}
    std::optional<QRect> placedAt(const QWindow*) const override { return std::nullopt; }
    QString placementMissing() const override {
        return QCoreApplication::translate("HelperWindows",
                                           "This desktop places every window itself, so Orvindel cannot put a "
                                           "frame around the area; it records the area without one.");
    }
};

}  // namespace platform::wayland
