#pragma once

#include "base/Result.h"
#include "platform/ScreenRecording.h"
#include "recording/RecordingArea.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QScreen;

namespace recording {
class RecordingBorder;
}

// Records a whole screen or an area of it to a QuickTime movie (H.264, AAC) in the recordings
// folder, with a dashed border around an area while it is recorded. There is one for the whole
// program. Everything here runs on the GUI thread; the media pipeline's own threads report back
// through queued calls.
class Recorder final : public QObject {
public:
    explicit Recorder(QObject* parent = nullptr);
    ~Recorder() override;

    // Starts recording `screen`: the whole of it without `rect`, otherwise the area `rect` in
    // screen-local points with the origin at the screen's bottom-left corner (the selection's
    // space). Ignored while recording (or while a recording is being finished); does nothing
    // without a screen. A failure goes to onError and leaves the recorder idle.
    void start(QScreen* screen, std::optional<QRectF> rect, bool mic, bool systemAudio);

    // Ends the recording; the file is finished off the GUI thread, then onFinished gets it.
    // Ignored while idle or already stopping.
    void stop();

    // For quitting: ends a running recording (or waits for one being finished) and returns when
    // the file is complete, without calling onFinished or onError; returns what went wrong.
    Status stopAndWait();

    bool isRecording() const { return isRecording_; }
    // Whether the current recording takes the system's sound.
    bool recordsSystemAudio() const { return isRecording_ && systemAudio_; }
    bool stopping() const { return stopping_; }
    std::optional<QDateTime> startDate() const { return startDate_; }
    // The movie of the current or last recording. The file appears with the first second of frames
    // (a recording that ends sooner and has none leaves no file); when another program took the
    // name by then, the finished movie is "<name> 2.mov" and url() says so once it is finished.
    QString url() const { return url_; }
    // The area recorded now (empty nativeSource while idle).
    const recording::RecordingArea& area() const { return area_; }
    // How the last recording ended (frame counts, the error if any).
    const platform::ScreenRecordingSummary& lastSummary() const { return lastSummary_; }
    // Monotonic time of the movie's first frame, while recording.
    std::chrono::steady_clock::time_point firstFrameTime() const;
    // The border window while an area is recorded.
    QWidget* border() const;

    // After a recording has started and after every clean-up.
    std::function<void()> onStateChange;
    // A finished movie: the floating preview, or the toast "Recording saved" and the file shown
    // in the file manager, by the after-capture preference.
    std::function<void(const QString& file)> onFinished;
    // Every failure, in words a person can read (the capture-error alert).
    std::function<void(const QString& message)> onError;
    // A recording stopped because its file could not be written any further (full disk, file-size
    // limit): not a capture problem, and what was recorded is kept. Falls back to onError.
    std::function<void(const QString& message)> onWriteError;
    // Soft problems the recording goes on with (no sound server), once per recording (a toast).
    std::function<void(const QString& message)> onNotice;

private:
    // False where helper windows cannot be placed: no frame is drawn then.
    bool showBorder(QScreen* screen, const QRect& integralRect);
    void pipelineFailed(quint64 generation);
    void stopDone(quint64 generation, const platform::ScreenRecordingSummary& summary);
    void cleanup();
    void finished(const platform::ScreenRecordingSummary& summary);
    void report(const QString& message);
    void displayLost();

    bool isRecording_ = false;
    bool stopping_ = false;
    bool systemAudio_ = false;
    std::optional<QDateTime> startDate_;
    QString url_;
    recording::RecordingArea area_;
    QPointer<QScreen> screen_;
    std::unique_ptr<platform::ScreenRecording> pipeline_;
    std::unique_ptr<recording::RecordingBorder> border_;
    std::thread stopThread_;
    // Calls of the pipeline's stop() come from the stop thread, the GUI thread and, when the
    // compositor dies, the thread that noticed: one at a time. `live_` is pipeline_ while it may
    // still need finishing, for that last one.
    std::mutex stopMutex_;
    platform::ScreenRecording* live_ = nullptr;
    platform::ScreenRecordingSummary lastSummary_;
    QString pendingFailure_;  // why the pipeline ended by itself, reported once it is finished
    quint64 generation_ = 0;  // tells queued reports of an earlier recording from this one's
};
