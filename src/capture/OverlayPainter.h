#pragma once

#include "capture/Selection.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// What the overlay of one display shows at a moment, in view points (bottom-left origin).
struct OverlayState {
    std::optional<QPointF> mouse;
    std::optional<QRectF> dragRect;
    std::optional<QRectF> hoverWindow;
};

// Draws one display's overlay: the frozen picture dimmed outside the selection or hovered window,
// the blue window highlight, the selection frame with its pixel size, the dashed guides, the 8×
// loupe with colour and position, and the hint for the purpose.
//
// Everything that does not change while the overlay is up is prepared once by the constructor:
// the frozen picture in a format that copies 1:1, the guides' dashes, the loupe's shape, the label
// font and the hint's size. Painting then reads only the state it is given, never preferences.
class OverlayPainter {
public:
    // `image` is the display's frozen picture in device pixels; `viewSize` its size in points.
    // `windowsPickable`: whether a click can take a window here (see platform::windowPickingAvailable).
    OverlayPainter(const QImage& image, QSizeF viewSize, CapturePurpose purpose, bool windowsPickable = true);

    // Paints the region `dirty` (widget points) of the view into `p`, a painter on the view.
    void paint(QPainter& p, const QRegion& dirty, const OverlayState& state) const;

    // The part of the view (widget points) that differs between the two states: only that needs
    // to be painted again after a mouse move.
    [[nodiscard]] QRegion changed(const OverlayState& before, const OverlayState& after) const;

    // The colour of the frozen pixel under a view point, "#RRGGBB" in sRGB; "#000000" if unreadable.
    [[nodiscard]] QString colorHex(QPointF viewPoint) const;

    // The hint line; it offers to click a window only where that is possible.
    [[nodiscard]] static QString hintFor(CapturePurpose purpose, bool windowsPickable = true);
    double scale() const { return s_; }
    const QImage& image() const { return image_; }
    const QFont& labelFont() const { return font_; }

private:
    // A label box in view points: the text's size plus its padding, placed near p.
    [[nodiscard]] QRectF tagBox(const QString& text, QPointF near) const;
    [[nodiscard]] QRectF tagBox(QSizeF textSize, QPointF near) const;
    [[nodiscard]] QRegion footprint(const OverlayState& state) const;

    void drawBackdrop(QPainter& p, const QRegion& dirty, const std::optional<QRectF>& bright) const;
    void drawTag(QPainter& p, const QString& text, QPointF near) const;
    void drawTag(QPainter& p, const QString& text, QSizeF textSize, QPointF near) const;
    void drawLoupe(QPainter& p, QPointF mouse) const;
    void drawGuides(QPainter& p, QPointF mouse) const;
    void prepareGuides();
    void prepareLoupe();
    static constexpr double kLoupeMargin = 2;  // room for the border outside the loupe's box

    [[nodiscard]] QRectF toWidget(const QRectF& viewRect) const;

    QImage image_;  // the frozen picture, RGB32 or premultiplied ARGB32, device pixels
    QSizeF view_;
    double s_ = 1;
    QFont font_;
    QString hint_;
    QSizeF hintSize_;
    double textHeight_ = 0;
    QImage hGuide_, vGuide_;          // the dashed guides, image pixels
    QImage loupeMask_, loupeBorder_;  // the loupe's rounded shape and its border
    mutable QImage loupe_;            // the loupe of the frame being painted
};
