#pragma once

#include <QLoggingCategory>

// The diagnostic categories of this library. Debug output is off unless QT_LOGGING_RULES turns it
// on ("orvindel.*.debug=true"); warnings always show. orvindel.platform: the session and the
// backends and modules chosen for it; orvindel.wayland: the compositor, the portals and PipeWire.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcWayland)
