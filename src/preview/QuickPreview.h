#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class PreviewPanel;

// The floating tiles shown after captures and recordings: each slides in at the bottom-right of
// the screen under the pointer, stacks upwards with the others on that screen, and goes by
// itself 8 seconds after the pointer last left it. At most five live at once (oldest first in
// tiles()). Tiles never take the keyboard focus and stay out of our own captures.
// There is one, QuickPreview::stack(); everything runs on the GUI thread.
class QuickPreview final : public QObject {
public:
    static QuickPreview& stack();

    // A capture as captured (no background added by the caller), `scale` pixels per point. The
    // tile shows, copies, saves and drags it with the automatic background when that is on.
    void show(const QImage& image, double scale);
    // A finished movie; its poster frame is read off the GUI thread and shown when ready.
    void show(const QString& moviePath);

    const QList<PreviewPanel*>& tiles() const { return tiles_; }

    // How long a tile stays once the pointer is off it (8 s). Tests shorten it; a change applies
    // to countdowns started afterwards.
    void setDismissDelay(int milliseconds) { dismissDelayMs_ = milliseconds; }
    int dismissDelay() const { return dismissDelayMs_; }

    // Opens the editor on a capture without its background; the tile's edit action (and its
    // click) is hidden while this is unset.
    static std::function<void(const QImage&, double)> onEdit;
    // Pins a capture; the pin button is hidden while this is unset.
    static std::function<void(const QImage&, double, std::optional<QRectF>)> onPin;

    // For the tiles: leaves the stack (the others slide into the gap).
    void remove(PreviewPanel* tile);
    // Moves every tile to its place, animated.
    void reflow();
    // Where `tile` belongs now, global points.
    QRect slotOf(const PreviewPanel* tile) const;

private:
    QuickPreview() = default;
    void present(PreviewPanel* tile);

    QList<PreviewPanel*> tiles_;
    int dismissDelayMs_ = 8000;
};
