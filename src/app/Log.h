#pragma once

#include <QLoggingCategory>

// The diagnostic categories of this library. Debug output is off unless QT_LOGGING_RULES turns it
// on ("orvindel.*.debug=true"); warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
