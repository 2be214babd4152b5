/*
 * Defines the logging category behind `lcScroll`.
 */
#include "scroll/Log.h"

// Debug messages stay off unless a logging rule enables them.
Q_LOGGING_CATEGORY(lcScroll, "orvindel.scroll", QtInfoMsg)
