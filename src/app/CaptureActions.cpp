/*
 * Maps each shortcut action to a call on the shared CaptureController or on the recorder. The
 * area, ocr, scroll and record selections differ only in the purpose passed to beginSelection().
 */
#include "app/CaptureActions.h"

#include "capture/CaptureController.h"
#include "recording/Recorder.h"
#include "shell/Screens.h"
#include "store/Prefs.h"

void CaptureActions::perform(ShortcutAction action) {
    CaptureController& c = CaptureController::shared();
    switch (action) {
    case ShortcutAction::fullScreen: c.captureFullScreen(); break;
    case ShortcutAction::area: c.beginSelection(CapturePurpose::edit); break;
    case ShortcutAction::ocr: c.beginSelection(CapturePurpose::ocr); break;
    case ShortcutAction::recordArea: doRecordArea(); break;
    case ShortcutAction::recordScreen: doRecordScreen(); break;
    case ShortcutAction::scroll:
        // Calling an empty std::function throws, so it is tested first. If a session was running,
        // this press ends it and no new selection opens.
        if (finishScrollCapture && finishScrollCapture()) break;
        c.beginSelection(CapturePurpose::scroll);
        break;
    }
}

void CaptureActions::doRecordArea() {
    // Stops whichever recording is running, including one begun by doRecordScreen().
    if (recorder_->isRecording()) {
        recorder_->stop();
        return;
    }
    CaptureController::shared().beginSelection(CapturePurpose::record);
}

void CaptureActions::doRecordScreen() {
    if (recorder_->isRecording()) {
        recorder_->stop();
        return;
    }
    QScreen* screen = Screens::underMouse();
    const bool mic = Prefs::get(Prefs::Keys::recordMic);
    const bool system = Prefs::get(Prefs::Keys::recordSystemAudio);
    recorder_->start(screen, std::nullopt, mic, system);
}

void CaptureActions::stopRecording() { recorder_->stop(); }
