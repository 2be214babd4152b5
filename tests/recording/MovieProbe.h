#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Reading movies back with the FFmpeg command-line tools (not our own code), and running the
// recording helper.
namespace probe {

// `ffprobe -show_streams -show_format` as JSON (empty when ffprobe cannot read the file).
QJsonObject streams(const QString& file);
// The first stream of that type ("video", "audio"), empty if none.
QJsonObject stream(const QJsonObject& probed, const QString& type);
// Presentation times of the video packets in the stream's time base, in file order.
QList<qint64> videoPts(const QString& file);
// What FFmpeg reports wrong while reading the whole file (damaged or cut-off data); empty if nothing.
QString readErrors(const QString& file);
// Every video frame as it is stored (no frame dropped or repeated by the tool), 8-bit grey.
QList<QImage> greyFrames(const QString& file, int width, int height);
// The share of the sound's energy at `hertz` (0 … 1; a pure tone gives about 1), from the mono
// mix of the track from `fromMs` on; and its RMS level on a 0 … 1 scale.
struct Tone {
    double share = 0;
    double rms = 0;
};
Tone tone(const QString& file, double hertz, int fromMs = 0);
// The amplitude of the tone at `hertz` (0 … 1) in each successive window of `windowMs` of the
// mono mix (the last, partial window left out). Choose windows holding whole periods of the
// tones compared (100 ms for 1000 and 1500 Hz), so that one tone does not leak into the other.
QList<double> toneLevels(const QString& file, double hertz, int windowMs);

// Runs orv_record_helper (next to the test) with `args`; returns its exit code and the lines it
// printed.
struct HelperRun {
    int exitCode = -1;
    QStringList lines;
    QString value(const QString& key) const;  // the rest of the first line starting with "key "
    int count(const QString& key) const;
};
QString helperPath();
HelperRun runHelper(const QStringList& args, int timeoutMs = 60000,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

}  // namespace probe
