#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QScreen>

// Why a selection is made. Values are compared, never stored.
enum class CapturePurpose { edit = 0, ocr = 1, record = 2, scroll = 3 };

// The result of the selection overlay.
struct Selection {
    QPointer<QScreen> screen;  // the display the selection was made on
    QRectF rect;               // points, origin at the display's bottom-left corner, y upwards
    QImage image;              // the selected part of the frozen image, device pixels
    double scale = 1;          // device pixels per point of `image`
};
