/*
 * Freezes screens into images and takes each capture to its destination. A full-screen capture
 * goes from snapshot straight to deliver; a selection freezes all screens first, lets the overlay
 * choose an area on those images, and comes back through a callback to handle, which picks the
 * route by purpose. The overlay pointer is the only state of a selection in progress and must be
 * cleared before another can begin. Delivery is static and reaches the preview and editor hooks
 * through the shared controller.
 */
#include "capture/CaptureController.h"

#include "annotations/Backdrop.h"
#include "platform/Clipboard.h"
#include "shell/CaptureError.h"
#include "shell/CaptureSound.h"
#include "shell/Screens.h"
#include "shell/Toast.h"
#include "store/BackdropPrefs.h"
#include "store/ImageFiles.h"
#include "store/Prefs.h"
#include "capture/Log.h"
#include "capture/SelectionOverlayController.h"
#include "platform/ScreenGrabber.h"
#include "recognition/OCR.h"
#include "recording/Recorder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

// Derived from the image itself: 3840 pixels across a screen 1920 points wide give 2.0. The
// QPointer turns null when the screen is removed, and then, or at zero width, 1.0 avoids a null
// access or a division by zero.
double FrozenScreen::scale() const {
    if (!screen || screen->geometry().width() <= 0) return 1.0;
    return double(image.width()) / screen->geometry().width();
}

// Allocated once and not deleted, so no destructor of this QObject runs among the static ones at
// exit.
CaptureController& CaptureController::shared() {
    static CaptureController* controller = new CaptureController();
    return *controller;
}

Result<QList<FrozenScreen>> CaptureController::snapshot(const QList<QScreen*>& screens) {
    platform::ScreenGrabber& grabber = platform::screenGrabber();
    QList<FrozenScreen> frozen;
    for (QScreen* screen : screens) {
        // Null entries are skipped without an error, so the result can be shorter than the
        // request, or empty and still a success. Callers test isEmpty() before first().
        if (!screen) continue;
        const QRect native = grabber.nativeGeometry(screen);
        QElapsedTimer timer;
        timer.start();
        Result<QImage> image = grabber.grab(native);
        qCDebug(lcCapture, "grab of %s (%dx%d+%d+%d pixels) %s%s in %lld ms", qUtf8Printable(screen->name()),
                native.width(), native.height(), native.x(), native.y(),
                image ? "done" : "failed: ", image ? "" : qUtf8Printable(image.error()), qint64(timer.elapsed()));
        if (!image) return Result<QList<FrozenScreen>>::failure(image.error());
        frozen.append(FrozenScreen{screen, std::move(*image)});
    }
    return frozen;
}

void CaptureController::captureFullScreen() {
    QScreen* screen = Screens::underMouse();
    if (!screen) return;
    Result<QList<FrozenScreen>> frozen = snapshot({screen});
    if (!frozen) {
        showCaptureError(frozen.error());
        return;
    }
    if (frozen->isEmpty()) return;
    const FrozenScreen& f = frozen->first();
    deliver(f.image, f.scale());
}

void CaptureController::beginSelection(CapturePurpose purpose) {
    if (overlay_) return;
    // Said before the area is chosen: afterwards it would only throw the choice away.
    if (purpose == CapturePurpose::ocr) {
        if (Status ready = OCR::available(OCR::settings()); !ready) {
            Toast::show(tr("Text recognition cannot run: %1").arg(ready.error()));
            return;
        }
    }
    // Taken before the overlay is created, so the overlay cannot appear in its own frozen images.
    Result<QList<FrozenScreen>> frozen = snapshot(QGuiApplication::screens());
    if (!frozen) {
        showCaptureError(frozen.error());
        return;
    }
    if (frozen->isEmpty()) return;
    // The overlay keeps the callback, which might run after the controller is gone; the QPointer
    // is null by then and the callback does nothing.
    QPointer<CaptureController> self = this;
    overlay_ = new SelectionOverlayController(*frozen, purpose, [self, purpose](std::optional<Selection> selection) {
        if (!self) return;
        // The overlay is the caller of this lambda, so it is deleted later from the event loop and
        // not under its own running code.
        if (self->overlay_) self->overlay_->deleteLater();
        // Cleared before handle(), so that selectionInProgress() is already false while the result
        // is being routed. An empty selection ends here with nothing delivered.
        self->overlay_ = nullptr;
        if (selection) self->handle(*selection, purpose);
    });
    overlay_->show();
}

void CaptureController::handle(const Selection& selection, CapturePurpose purpose) {
    // The size is in points, so the limits below do not change with the scale: 32 points are 64
    // pixels at scale 2.
    const QSizeF size = selection.rect.size();
    switch (purpose) {
    case CapturePurpose::edit: deliver(selection.image, selection.scale); break;
    case CapturePurpose::ocr:
        // The result arrives through a callback. On success the toast shows what copyToClipboard
        // returns, on failure the reason.
        OCR::recognize(selection.image, this, [](const Result<QString>& text) {
            Toast::show(text ? OCR::copyToClipboard(*text) : tr("Text recognition cannot run: %1").arg(text.error()));
        });
        break;
    case CapturePurpose::record:
        if (size.width() >= 32 && size.height() >= 32) {
            // The two audio settings are asked for now, not at launch, so a change between
            // recordings counts.
            if (recorder) recorder->start(selection.screen, selection.rect, recordMic(), recordSystemAudio());
        } else {
            Toast::show(tr("Area too small to record"));
        }
        break;
    case CapturePurpose::scroll:
        if (size.width() >= 40 && size.height() >= 80) {
            // Calling an empty std::function would throw, hence the test.
            if (startScrollCapture) startScrollCapture(selection);
        } else {
            Toast::show(tr("Area too small for scrolling capture"));
        }
        break;
    }
}

void CaptureController::deliver(const QImage& image, double scale) {
    playCaptureSound();
    // The clipboard and the file get this version with the background; the preview and editor
    // below get the plain image.
    const QImage final = BackdropPrefs::automatic().to<Backdrop>().apply(image, scale);

    // PNG bytes carry the point size (72 × scale pixels per inch), which a plain image would lose.
    const auto toClipboard = [&] {
        auto mime = std::make_unique<QMimeData>();
        mime->setData("image/png", ImageFiles::pngData(final, scale));
        return platform::clipboard().set(std::move(mime));
    };
    const bool copy = Prefs::get(Prefs::Keys::copyToClipboard);
    // With copying switched off this counts as a success, so a false `copied` means a copy was
    // tried and refused.
    Status copied = copy ? toClipboard() : Status(Done{});
    const bool save = Prefs::get(Prefs::Keys::autoSave);
    // The empty string likewise stands for success when saving is off, so saveFailed needs a real
    // attempt.
    const ImageFiles::Written saved = save ? ImageFiles::write(final, scale) : ImageFiles::Written(QString());
    const bool saveFailed = !saved;
    qCDebug(lcCapture, "capture of %dx%d pixels at scale %g: clipboard %s, %s", final.width(), final.height(), scale,
            !copy ? "no" : copied ? "yes" : "refused",
            !save        ? "not saved"
            : saveFailed ? "save failed"
                         : "saved");
    if (saveFailed) {
        // Said at once, whatever opens next; with the clipboard switched off the capture would be
        // gone, so it goes there rather than be lost.
        if (!copy) copied = toClipboard();
        // `copied` now tells of whichever copy was made, so the second text appears only when the
        // image reached neither place.
        Toast::show(copied ? ImageFiles::saveReport(saved)
                           : tr("%1; not copied either: %2").arg(ImageFiles::saveReport(saved), copied.error()));
    } else if (!copied) {
        // Said before any preview opens: the person expects the capture on the clipboard.
        Toast::show(save ? tr("Saved, but not copied: %1").arg(copied.error()) : tr("Not copied: %1").arg(copied.error()));
    }

    CaptureController& c = shared();
    switch (Prefs::afterCapture()) {
    case AfterCapture::preview:
        // Without a hook the case falls through to the closing toast; with one, the window that
        // opens replaces that toast.
        if (c.showPreview) {
            c.showPreview(image, scale);
            return;
        }
        break;
    case AfterCapture::editor:
        if (c.openEditor) {
            c.openEditor(image, scale);
            return;
        }
        break;
    case AfterCapture::nothing: break;
    }
    // A second toast must not follow the error, even where the rescue copy worked.
    if (saveFailed || !copied) return;  // the toast on screen says so
    // With both switched on only the saving is named; "Captured" is left for when both are off.
    Toast::show(save ? tr("Screenshot saved") : copy ? tr("Copied to clipboard") : tr("Captured"));
}
