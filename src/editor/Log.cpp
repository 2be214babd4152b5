/*
 * Debug messages in this category stay off until logging rules enable them.
 */
#include "editor/Log.h"

Q_LOGGING_CATEGORY(lcEditor, "orvindel.editor", QtInfoMsg)
