/*
 * Defines logging categories that leave debug messages off by default.
 */
#include "platform/Log.h"

Q_LOGGING_CATEGORY(lcPlatform, "orvindel.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWayland, "orvindel.wayland", QtInfoMsg)
