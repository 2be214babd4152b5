/*
 * Defines the capture log category; its debug messages are off by default.
 */
#include "capture/Log.h"

Q_LOGGING_CATEGORY(lcCapture, "orvindel.capture", QtInfoMsg)
