#pragma once

#include "capture/FrozenScreen.h"
#include "platform/Result.h"

#include <QList>

class CaptureController {
public:
    // One frozen image per screen, in the order given. A screen that cannot be grabbed fails the
    // whole request (images already taken are dropped); the error says why.
    static Result<QList<FrozenScreen>> snapshot(const QList<QScreen*>& screens);
};
