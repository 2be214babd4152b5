#include "recording/Recorder.h"

#include "base/Spaces.h"

#include "store/Folders.h"
#include "store/Prefs.h"
#include "platform/DisplayLoss.h"
#include "platform/ScreenGrabber.h"
#include "recording/Log.h"
#include "recording/RecordingBorder.h"
#include "shell/HelperWindow.h"

#include <QCoreApplication>
#include <QFile>

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

Recorder::Recorder(QObject* parent) : QObject(parent) {
    // A display that goes away while it is recorded ends the recording with the reason.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* removed) {
        if (!pipeline_ || stopping_ || removed != screen_) return;
        pendingFailure_ = QCoreApplication::translate("Recorder", "The display being recorded was disconnected.");
        stop();
    });
    platform::setDisplayLossHandler(this, [this] { displayLost(); });
}

Recorder::~Recorder() {
    platform::clearDisplayLossHandler(this);
    onStateChange = nullptr;
    // The program quits through AppDelegate::quit, which stops and reports; this only ends a
    // recorder torn down some other way, with nobody left to tell.
    (void)stopAndWait();
}

QWidget* Recorder::border() const { return border_.get(); }

std::chrono::steady_clock::time_point Recorder::firstFrameTime() const {
    return pipeline_ ? pipeline_->firstFrameTime() : std::chrono::steady_clock::time_point{};
}

void Recorder::report(const QString& message) {
    if (onError) onError(message);
}

void Recorder::start(QScreen* screen, std::optional<QRectF> rect, bool mic, bool systemAudio) {
    if (isRecording_ || pipeline_) return;
    if (!screen) return;

    platform::ScreenGrabber& grabber = platform::screenGrabber();
    (void)grabber.prepare();  // idempotent; the program normally did it at launch
    const recording::RecordingArea area = recording::recordingArea(
        screen->geometry().size(), screen->devicePixelRatio(), grabber.nativeGeometry(screen), rect);
    if (area.nativeSource.isEmpty()) {
        report(QCoreApplication::translate("Recorder", "The area to record is not on the screen."));
        return;
    }

    const QString folder = Folders::recordings();
    const QString name = Prefs::filePrefix() + " Recording " + Folders::timestamp() + ".mov";
    const QString path = folder + "/" + name;

    platform::ScreenRecordingOptions options;
    options.sourceRect = area.nativeSource;
    options.outputSize = area.outputSize;
    options.frameRate = Prefs::frameRate();
    options.showPointer = Prefs::get(Prefs::Keys::showCursor);
    options.microphone = mic;
    options.systemAudio = systemAudio;
    systemAudio_ = systemAudio;
    options.outputPath = path;
    // The movie claims its name when it has frames to keep: a recording started at the same moment
    // by another process takes the next one.
    options.claimName = [folder, name](const std::function<int(const QByteArray&)>& claim) {
        return Folders::claimUnique(folder, name, claim);
    };

    options.screenShareToken = Prefs::get(Prefs::Keys::screenShareToken);
    options.keepScreenShareToken = [](const QString& token) {
        // Without it the desktop only asks again next time; the reason goes to the log, not the token.
        if (Status s = token.isEmpty() ? Prefs::remove(Prefs::Keys::screenShareToken.name)
                                       : Prefs::set(Prefs::Keys::screenShareToken, token);
            !s)
            qCWarning(lcRecording, "the screen-share permission was not kept: %s", qUtf8Printable(s.error()));
    };

    auto pipeline = platform::createScreenRecording();
    const quint64 generation = ++generation_;
    QPointer<Recorder> self(this);
    pipeline->onFailure = [self, generation](const QString& reason) {
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, reason] {
                if (!self) return;
                self->pendingFailure_ = reason;
                self->pipelineFailed(generation);
            },
            Qt::QueuedConnection);
    };
    QString notice;
    pipeline->onNotice = [&notice](const QString& message) { notice = message; };

    if (Status s = pipeline->start(options); !s) {
        qCDebug(lcRecording, "not started: %s", qUtf8Printable(s.error()));
        report(s.error());
        return;
    }
    qCDebug(lcRecording, "recording %dx%d+%d+%d pixels as %dx%d at %d fps (pointer %s, microphone %s, system audio %s)",
            options.sourceRect.width(), options.sourceRect.height(), options.sourceRect.x(), options.sourceRect.y(),
            options.outputSize.width(), options.outputSize.height(), options.frameRate,
            options.showPointer ? "on" : "off", mic ? "on" : "off", systemAudio ? "on" : "off");
    {
        std::lock_guard guard(stopMutex_);
        pipeline_ = std::move(pipeline);
        live_ = pipeline_.get();
    }
    url_ = path;
    area_ = area;
    screen_ = screen;
    pendingFailure_.clear();
    isRecording_ = true;
    startDate_ = QDateTime::currentDateTime();
    if (!area.wholeScreen && !showBorder(screen, area.integralRect)) {
        // Said rather than drawn into the movie where the compositor puts the frame itself.
        notice = notice.isEmpty() ? HelperWindow::placementMissing() : notice + "\n" + HelperWindow::placementMissing();
    }
    if (onStateChange) onStateChange();
    if (!notice.isEmpty() && onNotice) onNotice(notice);
}

bool Recorder::showBorder(QScreen* screen, const QRect& integralRect) {
    if (!HelperWindow::placesWindows(HelperWindow::Role::Passive)) return false;
    // Bottom-left screen-local points to Qt's global top-left points. The integral rectangle is
    // used (not the fractional selection) so the border is sure to lie outside what is recorded.
    const QRect global = spaces::globalFromView(integralRect, screen->geometry());
    border_ = std::make_unique<recording::RecordingBorder>(global);
    HelperWindow::show(border_.get(), HelperWindow::Role::Passive, border_->geometry());
    return true;
}

void Recorder::stop() {
    if (!pipeline_ || stopping_) return;
    stopping_ = true;
    const quint64 generation = generation_;
    QPointer<Recorder> self(this);
    platform::ScreenRecording* pipeline = pipeline_.get();
    // Finishing the file waits for the encoders; the GUI goes on meanwhile.
    stopThread_ = std::thread([this, self, generation, pipeline] {
        platform::ScreenRecordingSummary summary;
        {
            std::lock_guard guard(stopMutex_);
            summary = pipeline->stop();
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, summary] {
                if (self) self->stopDone(generation, summary);
            },
            Qt::QueuedConnection);
    });
}

void Recorder::pipelineFailed(quint64 generation) {
    if (generation != generation_) return;
    stop();
}

void Recorder::stopDone(quint64 generation, const platform::ScreenRecordingSummary& summary) {
    if (generation != generation_ || !pipeline_) return;
    if (stopThread_.joinable()) stopThread_.join();
    {
        std::lock_guard guard(stopMutex_);
        live_ = nullptr;
        pipeline_.reset();
    }
    cleanup();
    finished(summary);
}

void Recorder::cleanup() {
    isRecording_ = false;
    startDate_.reset();
    stopping_ = false;
    area_ = {};
    border_.reset();
    if (onStateChange) onStateChange();
}

void Recorder::finished(const platform::ScreenRecordingSummary& summary) {
    qCDebug(lcRecording, "finished: %lld frames, %lld slots without one, %s%s%s", qint64(summary.frames),
            qint64(summary.skippedFrames), summary.fileUsable ? "file kept" : "no file",
            summary.error.isEmpty() ? "" : ": ", qUtf8Printable(summary.error));
    lastSummary_ = summary;
    const QString error = !pendingFailure_.isEmpty() ? pendingFailure_ : summary.error;
    pendingFailure_.clear();
    if (!summary.path.isEmpty()) url_ = summary.path;  // " 2" when the name was taken meanwhile
    if (!summary.fileUsable && !summary.path.isEmpty()) QFile::remove(summary.path);  // only a header
    if (!error.isEmpty() && summary.writeFailed && onWriteError) onWriteError(error);
    else if (!error.isEmpty()) report(error);
    if (summary.fileUsable && onFinished) onFinished(url_);
}

// The display server died: the program is about to end without a word of its own, so the movie is
// finished here, on the thread that noticed, and the person told where it is.
void Recorder::displayLost() {
    std::lock_guard guard(stopMutex_);
    if (!live_) return;
    const platform::ScreenRecordingSummary summary = live_->stop();
    const QString said =
        summary.fileUsable
            ? QCoreApplication::translate("Recorder",
                                          "The display went away during the recording; the movie was finished and "
                                          "kept in %1.")
                  .arg(summary.path)
            : QCoreApplication::translate("Recorder",
                                          "The display went away during the recording, too soon to keep any of it.");
    // Not through Qt's messages: this runs inside its message handler.
    std::fprintf(stderr, "orvindel: %s\n", qUtf8Printable(said));
}

Status Recorder::stopAndWait() {
    if (!pipeline_) return Done{};
    stopping_ = true;
    if (stopThread_.joinable()) stopThread_.join();
    platform::ScreenRecordingSummary summary;
    {
        std::lock_guard guard(stopMutex_);
        summary = pipeline_->stop();  // returns at once when already stopped
        live_ = nullptr;
        pipeline_.reset();
    }
    lastSummary_ = summary;
    ++generation_;  // the queued report of the stop thread is now stale
    const QString error = !pendingFailure_.isEmpty() ? pendingFailure_ : summary.error;
    pendingFailure_.clear();
    if (!summary.path.isEmpty()) url_ = summary.path;
    if (!summary.fileUsable && !summary.path.isEmpty()) QFile::remove(summary.path);
    cleanup();
    return error.isEmpty() ? Status(Done{}) : Status::failure(error);
}
