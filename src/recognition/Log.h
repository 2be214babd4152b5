#pragma once

#include <QLoggingCategory>

// The diagnostic categories of this library. Debug output is off unless QT_LOGGING_RULES turns it
// on ("orvindel.*.debug=true"); warnings always show. Both say how much was read and how fast,
// never what: recognised text and the private items found in it stay out of the log.
Q_DECLARE_LOGGING_CATEGORY(lcOcr)
Q_DECLARE_LOGGING_CATEGORY(lcPrivacy)
