#pragma once

#include "base/Result.h"

#include <QImage>
#include <QString>

namespace platform {

// The still that stands for a movie in previews: the frame shown at 0.2 s (the last frame of a
// shorter movie), scaled down to fit `maxSide` × `maxSide` pixels keeping its proportions, turned
// by the video track's rotation so it looks as a player shows it.
Result<QImage> posterFrame(const QString& moviePath, int maxSide = 640);

}  // namespace platform
