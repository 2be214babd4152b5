#include "MovieProbe.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cmath>

namespace probe {
namespace {
QByteArray run(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return p.readAllStandardOutput();
}
}  // namespace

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
    const QByteArray out =
        run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts", "-of", "csv=p=0", file});
    QList<qint64> pts;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty()) pts << line.trimmed().split(',').first().toLongLong();
    return pts;
}

QList<QImage> greyFrames(const QString& file, int width, int height) {
    const QByteArray out = run("ffmpeg", {"-v", "error", "-i", file, "-map", "0:v:0", "-vsync", "passthrough", "-f",
                                          "rawvideo", "-pix_fmt", "gray", "-"});
    QList<QImage> frames;
    const qsizetype size = qsizetype(width) * height;
    for (qsizetype at = 0; at + size <= out.size(); at += size) {
        QImage image(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), out.constData() + at + qsizetype(y) * width, size_t(width));
        frames << image;
    }
    return frames;
}

Tone tone(const QString& file, double hertz) {
    constexpr int rate = 48000;
    const QByteArray out = run("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a:0", "-ac", "1", "-ar", QString::number(rate),
                                          "-f", "f32le", "-"});
    const auto* s = reinterpret_cast<const float*>(out.constData());
    const qsizetype n = out.size() / qsizetype(sizeof(float));
    Tone t;
    if (n == 0) return t;
    // Goertzel over the whole track: the power at one frequency against the total.
    const double w = 2 * M_PI * hertz / rate;
    const double coeff = 2 * std::cos(w);
    double q1 = 0, q2 = 0, energy = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double q0 = coeff * q1 - q2 + s[i];
        q2 = q1;
        q1 = q0;
        energy += double(s[i]) * s[i];
    }
    const double power = q1 * q1 + q2 * q2 - coeff * q1 * q2;
    t.rms = std::sqrt(energy / double(n));
    t.share = energy > 0 ? 2 * power / (double(n) * energy) : 0;
    return t;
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
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return r;
}

}  // namespace probe
