/*
 * Defines the hot-key logging category, whose debug messages are off by default.
 */
#include "shell/Log.h"

Q_LOGGING_CATEGORY(lcHotKeys, "orvindel.hotkeys", QtInfoMsg)
