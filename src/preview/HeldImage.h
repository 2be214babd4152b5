#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>

// A full-size capture kept by a tile for later use. Kept as is, a screen of 5120 × 2880 pixels
// takes 59 MB, and five tiles would hold 295 MB; so the image is encoded as PNG off the GUI
// thread right after the tile is shown (a screenshot packs to a few megabytes) and the pixels
// are let go. The PNG bytes are what copy and drag-out hand on anyway; image() decodes them
// again, exactly, for the editor, a pin or a save in another format.
class HeldImage final : public QObject {
public:
    HeldImage(const QImage& image, double scale, QObject* parent = nullptr);
    ~HeldImage() override;

    // Starts packing the image (call once the tile is on screen, to keep it off the way there).
    void pack();
    // The pixels, decoded again when already packed.
    QImage image() const;
    // PNG bytes carrying the scale (72 × scale pixels per inch).
    QByteArray png() const;
    QSize size() const { return size_; }
    bool packed() const { return image_.isNull() && !png_.isEmpty(); }

private:
    void take(const QByteArray& png);

    QImage image_;
    QByteArray png_;
    double scale_;
    QSize size_;
    QColorSpace colorSpace_;  // PNG does not carry it here; given back on decoding
    QFuture<QByteArray> packing_;
    // Not QFuture::then(this): Qt 6.4 asserts when the receiver is gone before the result is
    // delivered. A watcher owned by the image simply goes with it.
    QFutureWatcher<QByteArray> packed_;
};
