/*
 * Defines the preferences logging category, which drops debug messages by default.
 */
#include "store/Log.h"

Q_LOGGING_CATEGORY(lcPrefs, "orvindel.prefs", QtInfoMsg)
