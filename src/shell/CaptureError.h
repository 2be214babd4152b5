#pragma once

#include <QString>

// The modal alert for a failed screen capture: the real cause first, then what can be done.
// Returns after it is dismissed. On X11 "Restart Orvindel" relaunches the program; on Wayland,
// where a restart changes nothing the desktop decides, only "OK" is offered.
void showCaptureError(const QString& error);

// Starts a new instance once this one has exited, then quits this one.
void relaunchApp();

namespace Relaunch {
// The hidden option a relaunched instance gets: wait for the old process to be gone first.
inline constexpr const char* kAfterPidOption = "--after-pid";
}  // namespace Relaunch
