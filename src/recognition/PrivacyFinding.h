#pragma once

#include "recognition/PrivacyKind.h"

#include <QRectF>

// One piece of private information seen in an image: what it is and the part of the image that
// shows it, in pixels of the scanned image with the origin at its bottom-left corner and y
// upwards (the space of annotation geometry); the edges are whole numbers.
struct PrivacyFinding {
    PrivacyKind kind = PrivacyKind::card;
    QRectF rect;

    bool operator==(const PrivacyFinding&) const = default;
};
