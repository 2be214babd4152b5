#pragma once

#include "platform/ScreenGrabber.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform::wayland {

// Frames for recordings through the desktop portal's ScreenCast interface and the PipeWire stream
// it opens, where the compositor offers no screen copy of its own (GNOME, KDE Plasma). The desktop
// may ask the person which screen to share and whether to allow it; open() returns once the
// stream runs, or with the refusal. grab() hands out the newest frame, cropped to the area. When
// the desktop stops sharing (the portal or PipeWire goes away) grab() fails with the reason, and
// the recording ends with its file complete.
class PortalScreenCast final : public ScreenGrabber {
public:
    PortalScreenCast();
    ~PortalScreenCast() override;

    // Asks the portal for a stream of one screen, `withPointer` drawn in where the desktop can,
    // for a recording of `frameRate` frames a second (grab() waits up to half a frame slot for a
    // frame it has not handed out yet). `restoreToken`, the one the desktop gave last time, lets
    // it share the same screen without asking (portal version 4 and later); restoreToken() is
    // then the one to keep: the desktop's new one, or empty where it turned the old one down.
    Status open(bool withPointer, int frameRate, const QString& restoreToken = {});
    const QString& restoreToken() const { return restoreToken_; }

    Status prepare() override { return Done{}; }
    QRect nativeGeometry(const QScreen* screen) override;
    Result<QImage> grab(const QRect& nativeRect) override;

    struct Stream;  // the PipeWire side, on PipeWire's own thread

private:
    struct SharedScreen;
    enum class PortalAnswerKind { None, Granted, Failed, Other };

    // The portal's part: CreateSession, SelectSources, Start and OpenPipeWireRemote. The session's
    // handle is kept as soon as there is one, for closeSession().
    Result<SharedScreen> shareScreen(bool withPointer, const QString& restoreToken, PortalAnswerKind* startAnswer);
    void closeSession();

    QString sessionHandle_;
    QString restoreToken_;
    std::unique_ptr<Stream> stream_;
    std::chrono::nanoseconds newFrameWait_{0};
    uint64_t handedOut_ = 0;  // serial of the frame grab() last handed out
    QImage scaled_;           // that frame at the screen's size, where the stream sends another
    uint64_t scaledSerial_ = 0;
};

}  // namespace platform::wayland
