/*
 * Defines both log categories once for the program, enabled by default from info level up.
 */
#include "recognition/Log.h"

Q_LOGGING_CATEGORY(lcOcr, "orvindel.ocr", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrivacy, "orvindel.privacy", QtInfoMsg)
