#pragma once

#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>

// What a preview tile hands on beyond itself, given by the program to the stack and by the stack
// to each tile it makes. A tile offers an action only while its callback is set.
struct TileCallbacks {
    // Opens the editor on a capture without its background (the edit button and the click).
    std::function<void(const QImage& image, double scale)> onEdit;
    // Pins a capture (the pin button); without `globalPoints` the pin is centred under the pointer.
    std::function<void(const QImage& image, double scale, std::optional<QRectF> globalPoints)> onPin;
};
