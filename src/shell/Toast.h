#pragma once

#include <QPointer>
#include <QString>

#include "base/Result.h"

class QWidget;

// A small dark label near the top of the screen under the pointer: 1.6 s, then a 0.3 s fade. A text
// too long for one line is wrapped so that the toast stays within the screen.
// It never takes focus, lets clicks through and stays out of our own captures. A new toast
// replaces the one on screen at once.
namespace Toast {

void show(const QString& message);
// Shows why `status` failed; nothing for a success. True when it succeeded.
bool showFailure(const Status& status);
// The toast now on screen, if any (for tests).
QWidget* current();

}  // namespace Toast
