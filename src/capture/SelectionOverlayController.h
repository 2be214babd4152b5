#pragma once

#include "capture/FrozenScreen.h"
#include "capture/Selection.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class OverlayWindow;

// One selection on the frozen displays: one full-screen overlay window per display. The
// completion runs exactly once, with nothing on cancel.
class SelectionOverlayController : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(std::optional<Selection>)>;
    SelectionOverlayController(QList<FrozenScreen> frozen, CapturePurpose purpose, Completion completion);
    ~SelectionOverlayController() override;

    // Shows the overlay on every frozen display and takes keyboard focus.
    void show();

private:
    void finish(std::optional<Selection> selection);

    QList<FrozenScreen> frozen_;
    CapturePurpose purpose_;
    Completion completion_;
    QList<OverlayWindow*> windows_;
    bool finished_ = false;
};
