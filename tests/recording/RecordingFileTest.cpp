// Movies made by the recording helper (the real Recorder in its own process) on the test
// session's X server and PulseAudio null devices, checked with ffprobe and ffmpeg.
#include "MovieProbe.h"
#include "TimeCode.h"
#include "store/Prefs.h"
#include "recording/RecordingArea.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X session of tools/test-session";
        scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        screenPoints = QGuiApplication::primaryScreen()->geometry().size();
    }
    QJsonObject probed(const probe::HelperRun& run) { return probe::streams(run.value("finished")); }

    TempHome home;
    double scale = 1;
    QSize screenPoints;
};

// A process playing a sine tone (amplitude 0.4) into a PulseAudio sink until it is destroyed.
class Tone {
public:
    static constexpr double kLevel = 0.4;
    // A null sink is not a sound card: while nobody asks it for little latency it renders two
    // seconds at a time, ahead of the clock; a stream opened on its monitor meanwhile hears
    // nothing until the next block, and the latency the server reports for it is hundreds of
    // milliseconds off. A warm sink has a player asking for 100 ms, as sound cards run (short
    // enough for short blocks, long enough not to run dry on a busy machine), and one read from
    // its monitor has waited out the block under way: a recording hears it from its first moment.
    // A cold sink shows how the recording copes with a source that starts late.
    enum class Sink { Warm, Cold };

    Tone(const QString& sink, double hertz, Sink mode) {
        // From a file: a pipe would only be fed while an event loop runs. Twenty seconds outlast
        // the warming up of both sinks and the recording.
        constexpr int kSamples = 48000 * 20;
        QByteArray data(kSamples * 4, Qt::Uninitialized);
        auto* f = reinterpret_cast<float*>(data.data());
        for (int i = 0; i < kSamples; ++i) f[i] = float(kLevel * std::sin(2 * M_PI * hertz * i / 48000.0));
        file_.open();
        file_.write(data);
        file_.flush();
        p_.setStandardInputFile(file_.fileName());
        QStringList args{"--playback",   "--device=" + sink, "--format=float32le",
                         "--rate=48000", "--channels=1",     "--raw"};
        if (mode == Sink::Warm) args << "--latency-msec=100";
        p_.start("pacat", args);
        p_.waitForStarted();
        if (mode == Sink::Cold) {
            QThread::msleep(300);
            return;
        }
        QProcess monitor;
        monitor.start("parec", {"--device=" + sink + ".monitor", "--latency-msec=20", "--raw"});
        monitor.waitForReadyRead(5000);
        monitor.kill();
        monitor.waitForFinished();
    }
    ~Tone() {
        p_.kill();
        p_.waitForFinished();
    }

private:
    QTemporaryFile file_;
    QProcess p_;
};

// The test pattern in a process of its own, at `geometry` (Qt points, top-left origin).
class Pattern {
public:
    explicit Pattern(const QRect& g) {
        gapsFile_.open();
        p_.start(probe::helperPath(), {"pattern", "--window",
                                       QString("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()),
                                       "--gaps", gapsFile_.fileName()});
        p_.waitForReadyRead(10000);
    }
    ~Pattern() {
        p_.kill();
        p_.waitForFinished();
    }
    // The stretches in which the window was not repainted, so far: from the time it showed to the
    // time of its next repaint, in milliseconds of the monotonic clock.
    QList<std::pair<qint64, qint64>> gaps() const {
        QList<std::pair<qint64, qint64>> out;
        QFile f(gapsFile_.fileName());
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> t = line.split(' ');
            if (t.size() == 2) out.append({t[0].toLongLong(), t[1].toLongLong()});
        }
        return out;
    }

private:
    QTemporaryFile gapsFile_;
    QProcess p_;
};

TEST_F(RecordingFileTest, QuickTimeH264AtTheFrameRateAndSizeAsked) {
    struct Row {
        const char* name;
        int fps;
        std::optional<QRectF> area;
    };
    const Row rows[] = {
        {"whole screen at 60 fps", 60, std::nullopt},
        {"whole screen at 30 fps", 30, std::nullopt},
        {"fractional area at 60 fps", 60, QRectF(10, 10, 101.3, 50.5)},
        {"smallest area (32 x 32 points) at 30 fps", 30, QRectF(200, 200, 32, 32)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QStringList args{"record", "--seconds", "1", "--fps", QString::number(r.fps)};
        if (r.area)
            args << "--area"
                 << QString("%1,%2,%3,%4").arg(r.area->x()).arg(r.area->y()).arg(r.area->width()).arg(r.area->height());
        const probe::HelperRun run = probe::runHelper(args);
        ASSERT_EQ(run.exitCode, 0) << run.lines.join("\n").toStdString();
        const QString file = run.value("finished");
        EXPECT_TRUE(QRegularExpression(
                        R"(/Videos/Orvindel/Orvindel Recording \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d( \d+)?\.mov$)")
                        .match(file)
                        .hasMatch())
            << file.toStdString();
        const QJsonObject info = probe::streams(file);
        EXPECT_TRUE(info["format"]["format_name"].toString().startsWith("mov,")) << "QuickTime container";
        const QJsonObject v = probe::stream(info, "video");
        EXPECT_EQ(v["codec_name"].toString(), "h264");
        EXPECT_EQ(v["pix_fmt"].toString(), "yuv420p");
        EXPECT_EQ(v["r_frame_rate"].toString(), QString("%1/1").arg(r.fps));
        const auto area =
            recording::recordingArea(screenPoints, scale, QRect(QPoint(0, 0), screenPoints * scale), r.area);
        EXPECT_EQ(v["width"].toInt(), area.outputSize.width());
        EXPECT_EQ(v["height"].toInt(), area.outputSize.height());
        EXPECT_TRUE(probe::stream(info, "audio").isEmpty()) << "no sound asked, no sound track";
    }
}

TEST_F(RecordingFileTest, SoundComesFromTheSourcesAsked) {
    const QString sink = qEnvironmentVariable("ORV_SESSION_SINK"), mic = qEnvironmentVariable("ORV_SESSION_MIC_SINK");
    if (sink.isEmpty() || mic.isEmpty()) GTEST_SKIP() << "needs the PulseAudio devices of tools/test-session";
    struct Row {
        const char* name;
        bool systemAudio, microphone;
        bool playSink, playMic;  // 1000 Hz into the sink, 1500 Hz into the microphone
        bool hear1000, hear1500;
        Tone::Sink sinks = Tone::Sink::Warm;
    };
    const Row rows[] = {
        {"system audio hears the sink", true, false, true, false, true, false},
        {"microphone hears the source", false, true, false, true, false, true},
        {"microphone alone does not hear the sink", false, true, true, false, false, false},
        {"both are mixed into one track", true, true, true, true, true, true},
        {"both are mixed, from sinks that start late", true, true, true, true, true, true, Tone::Sink::Cold},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::optional<Tone> a, b;
        if (r.playSink) a.emplace(sink, 1000, r.sinks);
        if (r.playMic) b.emplace(mic, 1500, r.sinks);
        // Five seconds, checked in windows of a tenth: a break anywhere shows.
        QStringList args{"record", "--seconds", "5", "--area", "0,0,64,64"};
        if (r.systemAudio) args << "--system-audio";
        if (r.microphone) args << "--mic";
        const probe::HelperRun run = probe::runHelper(args);
        ASSERT_EQ(run.exitCode, 0) << run.lines.join("\n").toStdString();
        EXPECT_EQ(run.count("notice"), 0);
        const QString file = run.value("finished");
        const QJsonObject info = probe::streams(file);
        const QJsonArray all = info["streams"].toArray();
        ASSERT_EQ(all.size(), 2) << "one video and one sound track";
        const QJsonObject audio = probe::stream(info, "audio");
        EXPECT_EQ(audio["codec_name"].toString(), "aac");
        EXPECT_EQ(audio["channels"].toInt(), 2);
        EXPECT_NEAR(audio["duration"].toString().toDouble(),
                    probe::stream(info, "video")["duration"].toString().toDouble(), 0.15);
        struct Heard {
            double hertz;
            bool heard;
        };
        for (const Heard& h : {Heard{1000, r.hear1000}, Heard{1500, r.hear1500}}) {
            SCOPED_TRACE(QString("%1 Hz").arg(h.hertz).toStdString());
            const QList<double> levels = probe::toneLevels(file, h.hertz, 100);
            ASSERT_GE(levels.size(), 45) << "five seconds of sound";
            auto right = [&](double level) { return h.heard ? std::abs(level - Tone::kLevel) <= 0.05 : level <= 0.01; };
            // Heard at the level played, mixed or alone, from the start of the track (a warm sink;
            // its first window is left out, the sound server may owe a few milliseconds of it) or
            // from where a cold sink began to deliver, to the end: no gap, no drop, no fading.
            qsizetype first = 1;
            if (h.heard && r.sinks == Tone::Sink::Cold) {
                qsizetype onset = 0;
                while (onset < levels.size() && !right(levels[onset])) ++onset;
                EXPECT_LE(onset, 25) << "a cold sink delivers within two and a half seconds";
                first = onset + 1;
            }
            int off = 0;
            for (qsizetype i = first; i < levels.size(); ++i)
                if (!right(levels[i]) && off++ < 3)
                    ADD_FAILURE() << "level " << levels[i] << " at " << i * 100 << " ms";
            EXPECT_EQ(off, 0) << "windows of 100 ms at the wrong level";
            // Over that whole stretch, one unbroken tone of one phase (a break or a jump in the
            // sound shows here even where each window looks right): a tone alone is nearly all of
            // the energy, each of two mixed ones about half.
            const probe::Tone t = probe::tone(file, h.hertz, int(first) * 100);
            if (h.heard) {
                EXPECT_GT(t.share, r.hear1000 && r.hear1500 ? 0.45 : 0.9);
            } else {
                EXPECT_LT(t.share, 0.01);
            }
            std::printf("%s %.0f Hz from %lld ms share %.3f\n", r.name, h.hertz, qint64(first) * 100, t.share);
        }
        if (!r.hear1000 && !r.hear1500) {
            EXPECT_LT(probe::tone(file, 1000).rms, 0.01) << "silence";
        }
    }
}

TEST_F(RecordingFileTest, TestPatternReadsBackInOrderWithoutDroppedOrRepeatedFrames) {
    const QRect window(0, 0, 240, 120);
    Pattern pattern(window);
    const int fps = 60;
    const QString area = QString("0,%1,240,120").arg(screenPoints.height() - 120);
    // A machine that stalls for a fifth of a second (a busy virtual machine does) leaves the
    // recorder the choice of giving slots up or grabbing them late, and either spoils the count.
    // Such a run still has to account for every slot: each frame in its own one, the slots given
    // up as the recorder reported, and the last slot the one the stop fell in. Then it is recorded
    // again; the pattern is judged on a run the machine let through.
    QString file;
    double zero = 0;
    qint64 tick = 0;
    QJsonObject v;
    QList<qint64> pts;
    QStringList spoiled;
    for (int attempt = 0; attempt < 3 && file.isEmpty(); ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
        const probe::HelperRun run =
            probe::runHelper({"record", "--seconds", "3", "--fps", QString::number(fps), "--area", area});
        ASSERT_EQ(run.exitCode, 0) << run.lines.join("\n").toStdString();
        const QString recorded = run.value("finished");
        zero = run.value("first-frame-ms").toDouble();
        v = probe::stream(probe::streams(recorded), "video");
        const QStringList tb = v["time_base"].toString().split('/');
        ASSERT_EQ(tb.size(), 2);
        tick = tb[1].toLongLong() / fps;
        pts = probe::videoPts(recorded);
        const QStringList counts = run.value("frames").split(' ');  // "N skipped M"
        ASSERT_EQ(counts.size(), 3) << run.lines.join("\n").toStdString();
        const qint64 written = counts[0].toLongLong(), skipped = counts[2].toLongLong();
        // The slots that began before the stop.
        const qint64 slotCount = qint64(std::ceil((run.value("stop-ms").toDouble() - zero) * fps / 1000.0));
        EXPECT_EQ(pts.size(), written) << "every frame written is in the file";
        EXPECT_EQ(written + skipped, slotCount) << "each slot before the stop has a frame or was reported given up";
        for (int i = 0; i < pts.size(); ++i) {
            if (pts[i] % tick != 0 || (i > 0 && pts[i] <= pts[i - 1]) || pts[i] >= slotCount * tick) {
                ADD_FAILURE() << "frame " << i << " at " << pts[i] << " is not in a slot of its own (tick " << tick
                              << ")";
                break;
            }
        }
        if (::testing::Test::HasFailure()) return;
        // The helper stops in the middle of the 180th slot: the frames are those of the slots that
        // began before the stop, neither one more nor one less.
        if (skipped == 0 && slotCount == 3 * fps) {
            file = recorded;
        } else {
            spoiled << QString("%1 slots given up, the stop in slot %2").arg(skipped).arg(slotCount);
            std::printf("the machine stalled: %s; recording again\n", qPrintable(spoiled.last()));
        }
    }
    ASSERT_FALSE(file.isEmpty()) << "slots were given up or the stop came late in every attempt: "
                                 << spoiled.join("; ").toStdString();
    ASSERT_EQ(pts.size(), 3 * fps);
    const QList<QImage> frames = probe::greyFrames(file, v["width"].toInt(), v["height"].toInt());
    ASSERT_EQ(frames.size(), pts.size());
    frames.last().save(artifactsDir() + "/recording-pattern-last-frame.png");

    const QList<std::pair<qint64, qint64>> gaps = pattern.gaps();
    int unreadable = 0, repeated = 0, backwards = 0, misplaced = 0;
    QString misplacedFrames, repeatedFrames;  // the first few, for the message
    bool hasPrevious = false;
    quint32 previous = 0;
    double previousOffset = 0;
    // Whether the pattern window, starved on a busy machine, was not repainted from the moment a
    // frame shows until after the frame's slot began.
    auto unpaintedSince = [&gaps](quint32 shown, double slotBegan) {
        return std::any_of(gaps.begin(), gaps.end(), [&](const auto& g) {
            return (quint32(g.first) & testpattern::kMask) == shown && g.second >= slotBegan - 1;
        });
    };
    for (int i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i], i * tick) << "frame " << i << " is not in its slot (tick " << tick << ")";
        const std::optional<quint32> value = testpattern::read(frames[i]);
        if (!value) {
            ++unreadable;
            hasPrevious = false;
            continue;
        }
        // What the screen showed against when the frame's slot began.
        const double slotBegan = zero + i * 1000.0 / fps;
        const double expected = std::fmod(slotBegan, double(testpattern::kMask + 1));
        // A grabber that runs late grabs back to back to catch up, and gives slots up only when it
        // is more than a tenth of a second behind; so a frame may show up to that much (and the
        // pattern's own repaint, a frame) after its slot began; it shows an earlier moment only when
        // the pattern window itself is behind.
        const double offset = double(*value) - expected;
        if ((offset < -2000.0 / fps && !unpaintedSince(*value, slotBegan)) || offset > 100 + 1000.0 / fps) {
            if (misplaced < 5)
                misplacedFrames +=
                    QString("; frame %1 shows %2 ms, its slot began at %3").arg(i).arg(*value).arg(qint64(expected));
            ++misplaced;
        }
        if (hasPrevious && ((*value - previous) & testpattern::kMask) > 0x800000) ++backwards;
        // The same moment twice is the screen's doing when nothing was repainted between the two
        // grabs: the grab before was late, into this frame's slot (catching up, back to back), or
        // the pattern window was not repainted since. Any other repeat is the recorder's own (a
        // reused buffer, a slot filled twice).
        if (hasPrevious && *value == previous) {
            const bool caughtUp = previousOffset >= 1000.0 / fps - 2;
            if (!caughtUp && !unpaintedSince(*value, slotBegan)) {
                if (repeated < 5)
                    repeatedFrames += QString("; frame %1 shows %2 ms, as the one before").arg(i).arg(*value);
                ++repeated;
            }
        }
        previous = *value;
        hasPrevious = true;
        previousOffset = offset;
    }
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(backwards, 0) << "a frame went back in time";
    EXPECT_LE(misplaced, pts.size() / 50)
        << "frames show another moment than their slot" << misplacedFrames.toStdString();
    EXPECT_EQ(repeated, 0) << "frames repeated the one before" << repeatedFrames.toStdString();
}

TEST_F(RecordingFileTest, KillLeavesAPlayableFileUpToTheKill) {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(probe::helperPath(), {"record", "--seconds", "60"});
    QString file;
    QElapsedTimer t;
    t.start();
    while (file.isEmpty() && t.elapsed() < 10000 && helper.waitForReadyRead(10000))
        for (const QString& l : QString::fromUtf8(helper.readAll()).split('\n'))
            if (l.startsWith("started ")) file = l.mid(8);
    ASSERT_FALSE(file.isEmpty());
    QThread::msleep(2500);
    helper.kill();  // SIGKILL: no chance to finish the file
    helper.waitForFinished();

    const QJsonObject info = probe::streams(file);
    const double duration = info["format"]["duration"].toString().toDouble();
    EXPECT_GE(duration, 1.4) << "at most about a second lost";
    EXPECT_LE(duration, 2.8);
    const QList<qint64> pts = probe::videoPts(file);
    EXPECT_GE(pts.size(), int(1.4 * 60));
    EXPECT_EQ(probe::stream(info, "video")["codec_name"].toString(), "h264");
}

// Killed before its first fragment, a recording has nothing to play: it leaves no file at all
// (not a header that plays nothing).
TEST_F(RecordingFileTest, KillBeforeTheFirstFragmentLeavesNoFile) {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(probe::helperPath(), {"record", "--seconds", "60"});
    QString file;
    QElapsedTimer t;
    t.start();
    while (file.isEmpty() && t.elapsed() < 10000 && helper.waitForReadyRead(10000))
        for (const QString& l : QString::fromUtf8(helper.readAll()).split('\n'))
            if (l.startsWith("started ")) file = l.mid(8);
    ASSERT_FALSE(file.isEmpty());
    helper.kill();  // well within the first second of frames
    helper.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RecordingFileTest, WithoutASoundServerTheRecordingGoesOnSilentAndSaysSoOnce) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", "unix:" + home.file("no-such-pulse-socket"));
    const probe::HelperRun run = probe::runHelper({"record", "--seconds", "1", "--system-audio", "--mic"}, 60000, env);
    ASSERT_EQ(run.exitCode, 0) << run.lines.join("\n").toStdString();
    EXPECT_EQ(run.count("notice"), 1);
    EXPECT_TRUE(run.value("notice").contains("without")) << run.value("notice").toStdString();
    EXPECT_EQ(run.count("error"), 0);
    const QJsonObject info = probe::streams(run.value("finished"));
    EXPECT_EQ(probe::stream(info, "video")["codec_name"].toString(), "h264");
    EXPECT_TRUE(probe::stream(info, "audio").isEmpty());
}

// The file-size limit (ulimit -f), the nearest to a full disk a test can make here: the write
// error is said as such, and the recording keeps what it wrote, ending with its last whole
// fragment; a limit reached before the first fragment is whole keeps nothing and says so.
TEST_F(RecordingFileTest, FileSizeLimitEndsTheRecordingWithTheReasonAndKeepsWhatWasWritten) {
    Pattern pattern(QRect(0, 0, 600, 300));  // pictures that change, so the file grows
    const struct {
        const char* name;
        qint64 limit;
        bool kept;
    } cases[] = {
        // Well above one fragment (a second of this screen: about 90 KB at scale 1 and 150 KB at
        // scale 2), so that the limit cuts a movie that already has complete fragments.
        {"after whole fragments", 400000, true},
        {"inside the first fragment", 20000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const probe::HelperRun run =
            probe::runHelper({"record", "--seconds", "20", "--file-limit", QString::number(c.limit)});
        const QString error = run.value("error");
        EXPECT_TRUE(error.contains("largest file size")) << run.lines.join("\n").toStdString();
        const QString file = run.value("finished");
        if (!c.kept) {
            EXPECT_TRUE(error.contains("nothing was kept")) << error.toStdString();
            EXPECT_TRUE(file.isEmpty()) << file.toStdString();
            EXPECT_FALSE(QFileInfo::exists(run.value("started"))) << "a movie that plays nothing is left";
            continue;
        }
        ASSERT_FALSE(file.isEmpty()) << "what was written is kept and handed on";
        EXPECT_TRUE(error.contains("is kept in")) << error.toStdString();
        EXPECT_LE(QFileInfo(file).size(), c.limit);
        EXPECT_GE(probe::videoPts(file).size(), 1);
        EXPECT_EQ(probe::stream(probe::streams(file), "video")["codec_name"].toString(), "h264");
        // It ends with its last whole fragment, not with the piece of one that did not fit.
        EXPECT_EQ(probe::readErrors(file), "");
    }
}

}  // namespace
