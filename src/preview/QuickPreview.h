#pragma once

#include "preview/TileCallbacks.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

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
    void setDismissDelay(int milliseconds);
    int dismissDelay() const { return dismissDelayMs_; }

    // What the tiles made from now on hand on: the program sets these once, at start.
    void setCallbacks(TileCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Moves every tile to its place, animated.
    void reflow();
    // Where `tile` belongs now, global points.
    QRect slotOf(const PreviewPanel* tile) const;

private:
    QuickPreview() = default;
    void present(PreviewPanel* tile);
    // A tile that is being dismissed leaves the stack (the others slide into the gap).
    void remove(PreviewPanel* tile);

    QList<PreviewPanel*> tiles_;
    int dismissDelayMs_ = 8000;
    TileCallbacks callbacks_;
};
