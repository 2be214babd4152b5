#include "capture/SelectionOverlayController.h"

#include <QTimer>

// Placeholder until the overlay lands: every selection ends as cancelled.
SelectionOverlayController::SelectionOverlayController(QList<FrozenScreen> frozen, CapturePurpose purpose,
                                                       Completion completion)
    : frozen_(std::move(frozen)), purpose_(purpose), completion_(std::move(completion)) {}

SelectionOverlayController::~SelectionOverlayController() = default;

void SelectionOverlayController::show() {
    QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
}

void SelectionOverlayController::finish(std::optional<Selection> selection) {
    if (finished_) return;
    finished_ = true;
    if (completion_) completion_(std::move(selection));
}
