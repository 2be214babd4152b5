/*
 * Drives ffmpeg, ffprobe and the recording helper as child processes and turns what they print
 * into values a test can compare. The movie readers share one path: a blocking run collects
 * standard output, which is then parsed as JSON, packet times, raw grey pixels or float samples.
 * Both sound measurements decode the track afresh and pass it to the same single-frequency filter.
 * A tool that cannot start or overruns its time yields empty output, so those readers return empty
 * or zero results.
 */
#include "MovieProbe.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace probe {
namespace {
QByteArray run(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started, so a missing tool ends here too.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return p.readAllStandardOutput();
}
}  // namespace

QString readErrors(const QString& file) {
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", file, "-f", "null", "-"});
    // Returns text instead of an empty string, because empty means that the file read without
    // errors.
    if (!p.waitForFinished(60000)) return "ffmpeg did not finish";
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

QJsonObject streams(const QString& file) {
    const QByteArray out = run("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", file});
    return QJsonDocument::fromJson(out).object();
}

QJsonObject stream(const QJsonObject& probed, const QString& type) {
    for (const QJsonValue& s : probed["streams"].toArray())
        if (s["codec_type"].toString() == type) return s.toObject();
    return {};
}

QList<qint64> videoPts(const QString& file) {
    const QByteArray out = run(
        "ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts", "-of", "csv=p=0", file});
    QList<qint64> pts;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty()) pts << line.trimmed().split(',').first().toLongLong();
    return pts;
}

QList<QImage> greyFrames(const QString& file, int width, int height) {
    const QByteArray out = run("ffmpeg", {"-v", "error", "-i", file, "-map", "0:v:0", "-vsync", "passthrough", "-f",
                                          "rawvideo", "-pix_fmt", "gray", "-"});
    QList<QImage> frames;
    // Raw video carries no frame headers, so frames are told apart by size alone: width and height
    // must match the stored picture. At 320 × 240 a frame is 76800 bytes; an incomplete one at the
    // end is left out.
    const qsizetype size = qsizetype(width) * height;
    for (qsizetype at = 0; at + size <= out.size(); at += size) {
        QImage image(width, height, QImage::Format_Grayscale8);
        // Copied row by row because QImage pads each row to a multiple of 4 bytes (318 pixels take
        // 320), while ffmpeg's rows are packed.
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), out.constData() + at + qsizetype(y) * width, size_t(width));
        frames << image;
    }
    return frames;
}

namespace {
constexpr int kRate = 48000;

// The sound track at 48 kHz, decoded by ffmpeg, as the mean of its two channels (ffmpeg's own
// down-mix would scale the level by its centre-mix gain).
std::vector<float> monoSamples(const QString& file) {
    const QByteArray out = run("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a:0", "-ac", "2", "-ar",
                                          QString::number(kRate), "-f", "f32le", "-"});
    const auto* stereo = reinterpret_cast<const float*>(out.constData());
    // Two interleaved 4-byte floats make one mono sample: 384000 bytes give 48000 samples, one
    // second.
    std::vector<float> s(size_t(out.size()) / sizeof(float) / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return s;
}

// Goertzel: the power at one frequency over [begin, end).
double powerAt(const std::vector<float>& s, size_t begin, size_t end, double hertz) {
    const double coeff = 2 * std::cos(2 * M_PI * hertz / kRate);
    double q1 = 0, q2 = 0;
    for (size_t i = begin; i < end; ++i) {
        const double q0 = coeff * q1 - q2 + s[i];
        q2 = q1;
        q1 = q0;
    }
    // The squared magnitude: a sine of amplitude A over n samples, in whole periods, gives
    // (A·n/2)².
    return q1 * q1 + q2 * q2 - coeff * q1 * q2;
}
}  // namespace

Tone tone(const QString& file, double hertz, int fromMs) {
    const std::vector<float> s = monoSamples(file);
    const size_t begin = std::min(s.size(), size_t(kRate) * size_t(fromMs) / 1000);
    Tone t;
    // A start at or past the end leaves both values 0 and avoids dividing by n = 0.
    if (begin == s.size()) return t;
    // The power at the frequency over the stretch against its total: a tone that breaks off or
    // jumps in phase anywhere loses share.
    double energy = 0;
    for (size_t i = begin; i < s.size(); ++i) energy += double(s[i]) * s[i];
    const double n = double(s.size() - begin);
    t.rms = std::sqrt(energy / n);
    // For a pure sine the power is A²n²/4 and the energy nA²/2, so the factor 2 brings the share
    // to 1. Silence gives 0.
    t.share = energy > 0 ? 2 * powerAt(s, begin, s.size(), hertz) / (n * energy) : 0;
    return t;
}

QList<double> toneLevels(const QString& file, double hertz, int windowMs) {
    const std::vector<float> s = monoSamples(file);
    // 100 ms is 4800 samples. The window must not be 0, or the loop below would not advance.
    const size_t window = size_t(kRate) * size_t(windowMs) / 1000;
    QList<double> levels;
    for (size_t at = 0; at + window <= s.size(); at += window)
        levels << 2 * std::sqrt(std::max(0.0, powerAt(s, at, at + window, hertz))) / double(window);
    return levels;
}

QString HelperRun::value(const QString& key) const {
    for (const QString& l : lines)
        if (l.startsWith(key + " ")) return l.mid(key.size() + 1);
    return {};
}

int HelperRun::count(const QString& key) const {
    int n = 0;
    for (const QString& l : lines) n += l.startsWith(key + " ");
    return n;
}

QString helperPath() { return QCoreApplication::applicationDirPath() + "/orv_record_helper"; }

HelperRun runHelper(const QStringList& args, int timeoutMs, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(helperPath(), args);
    HelperRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    } else {
        // A crash counts as -1, as does a timeout, which keeps the default.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Read after a timeout as well, so lines printed before the kill are kept.
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return r;
}

}  // namespace probe
