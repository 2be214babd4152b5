#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The geometry of the selection overlay, free of widgets so that it can be checked on its own.
//
// Three spaces meet here, converted through base/Spaces.h:
//  - view points: origin at the display's bottom-left corner, y upwards (what a Selection carries);
//  - Qt points: Qt's widget and global coordinates, origin at the top-left, y downwards;
//  - image pixels: the frozen image, origin at the top-left, device pixels.
namespace OverlayGeometry {

// Device pixels per point: image pixel width ÷ max(view width, 1).
[[nodiscard]] double pixelScale(int imagePixelWidth, double viewWidth);

// A point of the display's widget (Qt points, top-left origin) in view points.
[[nodiscard]] QPointF viewFromWidget(QPointF widgetPoint, double viewHeight);
// A rectangle in view points as widget coordinates (Qt points, top-left origin).
[[nodiscard]] QRectF widgetFromView(const QRectF& viewRect, double viewHeight);
// A rectangle in Qt's global coordinates as view points of the display whose geometry is given.
[[nodiscard]] QRectF viewFromGlobal(const QRectF& globalRect, const QRectF& displayGeometry);

// The pixels a view rectangle covers, expanded outwards to whole pixels. Not clipped.
[[nodiscard]] QRect pixelRect(const QRectF& viewRect, double viewHeight, double s);
// The pixel under a view point: integer parts of x·s and (view height − y)·s, clamped to the image.
[[nodiscard]] QPoint pixelAt(QPointF viewPoint, double viewHeight, double s, QSize imageSize);

// The rectangle spanned by two points, or none while it is under 3 points in both directions.
[[nodiscard]] std::optional<QRectF> dragRect(QPointF start, QPointF current);
// The first window rectangle (front-most first) that contains the point, clipped to the bounds.
[[nodiscard]] std::optional<QRectF> hoverChoice(const QList<QRectF>& windowRects, QPointF mouse, const QRectF& bounds);
// What a mouse up selects: a drag of at least 3 × 3 points, else the hovered window, else the
// whole view.
[[nodiscard]] QRectF mouseUpChoice(const std::optional<QRectF>& drag, const std::optional<QRectF>& hover,
                                   const QRectF& bounds);

// "301 × 160": the pixel size a selection of that many points will have.
[[nodiscard]] QString sizeLabel(QSizeF points, double s);
// "#1E90FF  512,300"
[[nodiscard]] QString loupeLabel(const QString& colorHex, QPoint pixel);

constexpr double kTagMargin = 4;
// Origin (view points) of a label box of the given size placed near p, kept 4 points inside the
// view; where the view is too small for that, the upper limit wins.
[[nodiscard]] QPointF tagOrigin(QSizeF box, QPointF p, QSizeF view);

constexpr double kLoupeSize = 120;
constexpr double kLoupeGap = 24;
constexpr int kLoupeSamplePixels = 15;
// The loupe's box in view points: right of and below the pointer, flipped to the left near the
// right edge and above the pointer near the bottom.
[[nodiscard]] QRectF loupeRect(QPointF mouse, QSizeF view);
// The frozen pixels the loupe magnifies: 15 × 15 centred on `pixel`, clipped to the image.
[[nodiscard]] QRect loupeSample(QPoint pixel, QSize imageSize);

}  // namespace OverlayGeometry
