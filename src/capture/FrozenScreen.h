#pragma once

#include <QImage>
#include <QPointer>
#include <QScreen>

// One display frozen at the moment of a request: its pixels at full device resolution
// (width = device pixel ratio × width in points), without the pointer and our own windows.
struct FrozenScreen {
    QPointer<QScreen> screen;
    QImage image;
    // Device pixels per point of `image`.
    double scale() const;
};
