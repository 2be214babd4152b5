#pragma once

#include "shell/Shortcut.h"

#include <functional>

class Recorder;

// Carries out the six shortcut actions and the end of a recording, for whoever asks: a global
// shortcut, a tray item or a verb.
class CaptureActions final {
public:
    explicit CaptureActions(Recorder* recorder) : recorder_(recorder) {}

    void perform(ShortcutAction action);
    // Record Area and Record Full Screen; while recording, each stops the recording instead.
    void doRecordArea();
    void doRecordScreen();
    void stopRecording();

    Recorder* recorder() const { return recorder_; }
    // Finishes a running scrolling capture with saving; false when none runs (set once the
    // scrolling capture is wired).
    std::function<bool()> finishScrollCapture;

private:
    Recorder* recorder_;
};
