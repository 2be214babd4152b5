/*
 * Defines the preview tiles' logging category; debug messages are off by default.
 */
#include "preview/Log.h"

Q_LOGGING_CATEGORY(lcPreview, "orvindel.preview", QtInfoMsg)
