#pragma once

#include "capture/FrozenScreen.h"
#include "capture/Selection.h"
#include "base/Result.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class Recorder;
class SelectionOverlayController;

// Turns a capture request into a result: freezes the displays, shows the selection overlay, and
// routes the finished selection by its purpose. There is one, CaptureController::shared().
class CaptureController : public QObject {
    Q_OBJECT
public:
    static CaptureController& shared();

    // Captures the display under the pointer without an overlay and delivers it.
    void captureFullScreen();
    // Freezes every display and shows the overlay; ignored while an overlay is on screen.
    void beginSelection(CapturePurpose purpose);
    bool selectionInProgress() const { return overlay_ != nullptr; }

    // Delivers a finished image capture, strictly in this order: the capture sound, the automatic
    // background, the clipboard, the automatic save, then preview, editor or a toast.
    static void deliver(const QImage& image, double scale);

    // One frozen image per screen, in the order given. A screen that cannot be grabbed fails the
    // whole request (images already taken are dropped); the error says why.
    static Result<QList<FrozenScreen>> snapshot(const QList<QScreen*>& screens);

    // Set at launch by the application.
    QPointer<Recorder> recorder;
    std::function<bool()> recordMic = [] { return false; };
    std::function<bool()> recordSystemAudio = [] { return true; };
    // Starts a scrolling capture of the selection (set once that subsystem is wired).
    std::function<void(const Selection&)> startScrollCapture;
    // Where `preview` and `editor` deliveries go once those windows exist; until then the toast.
    std::function<void(const QImage&, double)> showPreview;
    std::function<void(const QImage&, double)> openEditor;

private:
    CaptureController() = default;
    void handle(const Selection& selection, CapturePurpose purpose);

    SelectionOverlayController* overlay_ = nullptr;
};
