#pragma once

#include <QObject>
#include <QRectF>

#include <optional>

class EditorWindowController;
class PinWindow;
class QImage;

// How editors, pins and preview tiles open one another: each is handed its openers of the
// others when it is made, so that none of them links another. An opener does nothing once the
// links are gone.
class WindowLinks final : public QObject {
public:
    explicit WindowLinks(QObject* parent = nullptr);

    // An editor whose Pin makes a linked pin.
    EditorWindowController* openEditor(const QImage& image, double scale);
    // A pin whose "Edit…" opens a linked editor.
    PinWindow* pin(const QImage& image, double scale, std::optional<QRectF> globalPoints);
};
