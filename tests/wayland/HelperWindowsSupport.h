#pragma once

// What the helper-window tests share: sway's tree read as a list of windows, another program's
// window for them to stand beside, and a few pictures and measures.
#include "wayland/WaylandHelpers.h"

#include <memory>
#include <optional>

using namespace waylandtest;

// Out of an anonymous namespace: fixtures hold these, and a unity build would warn.
namespace helperwindowstest {

inline constexpr char kHelperPrefix[] = "orvindel-helper ";

struct Con {
    qint64 id = 0;
    QString name;
    QRect rect;
    bool floating = false;
    bool focused = false;
    qint64 pid = 0;
    QString output;
};

inline void collectCons(const QJsonObject& node, bool floating, const QString& output, QList<Con>& out) {
    const QString here = node["type"] == "output" ? node["name"].toString() : output;
    if (node.contains("pid")) {
        const QJsonObject r = node["rect"].toObject();
        out.append({node["id"].toInteger(), node["name"].toString(),
                    QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt()), floating,
                    node["focused"].toBool(), node["pid"].toInteger(), here});
    }
    for (const QJsonValue& c : node["nodes"].toArray()) collectCons(c.toObject(), floating, here, out);
    for (const QJsonValue& c : node["floating_nodes"].toArray()) collectCons(c.toObject(), true, here, out);
}

// Every window in sway's tree.
inline QList<Con> cons() {
    QList<Con> out;
    collectCons(QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_tree"})).object(), false, {}, out);
    return out;
}

inline std::optional<Con> conOfPid(qint64 pid) {
    for (const Con& c : cons())
        if (c.pid == pid) return c;
    return std::nullopt;
}

inline QList<Con> helpers(const QString& kind) {
    QList<Con> out;
    for (const Con& c : cons())
        if (c.name.startsWith(kHelperPrefix + kind)) out << c;
    return out;
}

inline std::optional<Con> helperAt(const QString& kind, const QRect& rect) {
    for (const Con& c : helpers(kind))
        if (c.rect == rect) return c;
    return std::nullopt;
}

// Another program's window, as a person's: this test binary again, showing a still page (the
// position pattern) or a solid colour until its input closes.
class UserWindow {
public:
    explicit UserWindow(const QString& look) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORV_USER_WINDOW", look);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WaylandUserWindow.*"});
        if (qEnvironmentVariableIsEmpty("SWAYSOCK")) {  // another desktop: no tree to ask
            ok_ = process_.waitForStarted() && (QTest::qWait(2000), process_.state() == QProcess::Running);
            return;
        }
        ok_ = QTest::qWaitFor(
            [&] {
                const std::optional<Con> c = conOfPid(process_.processId());
                if (c && c->focused) con_ = *c;
                return c && c->focused;
            },
            15000);
        QTest::qWait(300);  // its first frames drawn
        if (const std::optional<Con> c = conOfPid(process_.processId())) con_ = *c;
    }
    ~UserWindow() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    bool ok() const { return ok_; }
    // As sway showed it once it was up.
    const Con& atStart() const { return con_; }
    std::optional<Con> now() const { return conOfPid(process_.processId()); }

private:
    QProcess process_;
    Con con_;
    bool ok_ = false;
};

// The user's window is where it was, as large, and has the keyboard focus.
inline void expectUndisturbed(const UserWindow& user) {
    const std::optional<Con> now = user.now();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->rect, user.atStart().rect);
    EXPECT_TRUE(now->focused) << "the focus went elsewhere";
}

inline QImage pictureOf(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The frames of a movie, a few a second, as ffmpeg decodes them.
inline QList<QImage> movieFrames(const QString& file, const TempHome& home) {
    const QString folder = home.file("frames");
    QDir().mkpath(folder);
    run("ffmpeg", {"-loglevel", "error", "-i", file, "-vf", "fps=4", folder + "/f%03d.png"});
    QList<QImage> frames;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.png"}, QDir::Files, QDir::Name)) frames << QImage(f.filePath());
    return frames;
}

// Pixels near the recording frame's red (the movie's colours are a little off after encoding).
inline int reddish(const QImage& image) {
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            n += qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110;
        }
    return n;
}

// A global rectangle in a scrolling session's or recorder's space: points from the screen's
// bottom-left corner, y upwards.
inline QRectF fromBottomLeft(const QRect& global, const QScreen* screen) {
    const QRect g = screen->geometry();
    return QRectF(global.x() - g.x(), g.y() + g.height() - (global.y() + global.height()), global.width(),
                  global.height());
}

}  // namespace helperwindowstest

using namespace helperwindowstest;
