#pragma once

#include "annotations/Annotation.h"
#include "annotations/Backdrop.h"
#include "editor/CanvasLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

class QPainter;

// Paints the editor's canvas from what it is given, reading no preferences: the gray around the
// picture, the picture's drop shadow, the backdrop with the base, the annotations over it, the
// selection's frame and handles, and the frame of a text being typed. What lies under the
// annotations is drawn once per view size and backdrop; a redraw during a drag only copies it.
class CanvasPainter {
public:
    // What one frame shows. Positions are canvas points (CanvasLayout).
    struct Scene {
        const QImage& base;
        const Backdrop& backdrop;
        const CanvasLayout& layout;
        QSize view;  // the canvas, points
        double dpr;  // device pixels per point
        const QList<Annotation>& items;
        std::optional<int> hidden;         // the text being retyped: its field shows it instead
        const Annotation* drawing;         // being drawn, over the others; may be null
        const Annotation* selected;        // framed, with its handles; may be null
        std::optional<QRect> typingField;  // the field a text is typed in: a dashed frame around it
        QColor accent;                     // of the selection frame and handles
    };

    // Paints the part `exposed` of the scene.
    void paint(QPainter& painter, const QRect& exposed, const Scene& scene);
    // The backdrop changed: what lies under the annotations is drawn again on the next frame.
    void forgetUnderlay() { underlayFor_ = {}; }

    // The part of the canvas that drawing `a` (with its shadow and selection) can touch.
    static QRectF dirtyRect(const Annotation& a, const CanvasLayout& layout);

private:
    const QImage& underlay(const Scene& scene);
    void paintPicture(QPainter& painter, const Scene& scene) const;
    void drawSelection(QPainter& painter, const Scene& scene) const;
    static void drawTypingFrame(QPainter& painter, const QRect& field);

    QImage underlay_;  // at the view's device pixels
    QSize underlayFor_;
};
