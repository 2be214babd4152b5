// The program's helper windows (toasts, preview tiles, the recording frame, the scrolling border and
// panel) beside another program's window, on sway as shipped (tools/test-session --wayland
// --tiling) and with every window floating: what sway's own tree says about where they are, who has
// the focus, and what the movie and the stitched frames hold.
#include "wayland/WaylandHelpers.h"

#include "preview/PreviewPanel.h"
#include "preview/QuickPreview.h"
#include "preview/TileRules.h"
#include "recording/Recorder.h"
#include "recording/RecordingBorder.h"
#include "scrollsession/ScrollCaptureSession.h"
#include "shell/HelperWindow.h"
#include "shell/Toast.h"
#include "support/StoredPrefs.h"

#include <QCursor>
#include <QPushButton>
#include <QRandomGenerator>

#include <memory>

using namespace waylandtest;

// Out of an anonymous namespace: the fixture below holds one, and a unity build would warn.
namespace helperwindowstest {

constexpr char kHelperPrefix[] = "orvindel-helper ";

struct Con {
    qint64 id = 0;
    QString name;
    QRect rect;
    bool floating = false;
    bool focused = false;
    qint64 pid = 0;
    QString output;
};

void collectCons(const QJsonObject& node, bool floating, const QString& output, QList<Con>& out) {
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
QList<Con> cons() {
    QList<Con> out;
    collectCons(QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_tree"})).object(), false, {}, out);
    return out;
}

std::optional<Con> conOfPid(qint64 pid) {
    for (const Con& c : cons())
        if (c.pid == pid) return c;
    return std::nullopt;
}

QList<Con> helpers(const QString& kind) {
    QList<Con> out;
    for (const Con& c : cons())
        if (c.name.startsWith(kHelperPrefix + kind)) out << c;
    return out;
}

std::optional<Con> helperAt(const QString& kind, const QRect& rect) {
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
void expectUndisturbed(const UserWindow& user) {
    const std::optional<Con> now = user.now();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->rect, user.atStart().rect);
    EXPECT_TRUE(now->focused) << "the focus went elsewhere";
}

QImage pictureOf(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The frames of a movie, a few a second, as ffmpeg decodes them.
QList<QImage> movieFrames(const QString& file, const TempHome& home) {
    const QString folder = home.file("frames");
    QDir().mkpath(folder);
    run("ffmpeg", {"-loglevel", "error", "-i", file, "-vf", "fps=4", folder + "/f%03d.png"});
    QList<QImage> frames;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.png"}, QDir::Files, QDir::Name)) frames << QImage(f.filePath());
    return frames;
}

// Pixels near the recording frame's red (the movie's colours are a little off after encoding).
int reddish(const QImage& image) {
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
QRectF fromBottomLeft(const QRect& global, const QScreen* screen) {
    const QRect g = screen->geometry();
    return QRectF(global.x() - g.x(), g.y() + g.height() - (global.y() + global.height()), global.width(),
                  global.height());
}

}  // namespace helperwindowstest

using namespace helperwindowstest;

TEST(WaylandUserWindow, ShowsUntilItsInputCloses) {
    const QString look = qEnvironmentVariable("ORV_USER_WINDOW");
    if (look.isEmpty()) GTEST_SKIP() << "the user's window of the helper-window tests";
    std::unique_ptr<QWidget> window;
    if (look == "pattern") window = std::make_unique<PositionWindow>();
    else window = std::make_unique<SolidWindow>(QColor(look));
    window->setWindowTitle("orv-user-window");
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QFile in;
    ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
    QThread* reader = QThread::create([&in] { in.readAll(); });
    reader->start();
    (void)QTest::qWaitFor([&] { return reader->isFinished(); }, 600000);
    reader->wait();
    delete reader;
}

TEST(WaylandHelperWindows, TilesStackInTheCornerAndToastsFloatLeavingTheUsersWindowAlone) {
    TempHome home;
    UserWindow user("#3c6e9c");
    ASSERT_TRUE(user.ok()) << "the user's window did not come up";
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect output = screen->geometry();

    // The hint about binding the commands: one line wider than any screen.
    Toast::show(QString("Bind the commands in your desktop's keyboard settings instead: ").repeated(4));
    // The toast floats near the top, wrapped within the screen, centred.
    ASSERT_TRUE(QTest::qWaitFor([] { return helpers("passive").size() == 1; }, 3000)) << "no toast";
    const Con toast = helpers("passive").first();
    EXPECT_TRUE(toast.floating);
    EXPECT_FALSE(toast.focused);
    EXPECT_TRUE(output.contains(toast.rect)) << toast.rect.width();
    EXPECT_LE(std::abs(toast.rect.center().x() - output.center().x()), 2);
    EXPECT_LT(toast.rect.top(), output.top() + 60);
    QuickPreview& stack = QuickPreview::stack();
    stack.setDismissDelay(120000);
    for (const QColor c : {QColor(Qt::darkGreen), QColor(Qt::darkMagenta), QColor(Qt::darkCyan)})
        stack.show(pictureOf({800, 500}, c), 1.0);
    ASSERT_EQ(stack.tiles().size(), 3);

    // Each tile floats at its slot of the stack: at the bottom-right corner, the later above the
    // earlier, none on another.
    QList<QRect> places;
    for (const PreviewPanel* t : stack.tiles()) places << stack.slotOf(t);
    for (const QRect& slot : places) {
        SCOPED_TRACE(QString("%1x%2+%3+%4").arg(slot.width()).arg(slot.height()).arg(slot.x()).arg(slot.y()).toStdString());
        EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("clickable", slot).has_value(); }, 8000))
            << "no tile floats there";
        const std::optional<Con> tile = helperAt("clickable", slot);
        ASSERT_TRUE(tile);
        EXPECT_TRUE(tile->floating);
        EXPECT_FALSE(tile->focused);
        EXPECT_EQ(slot.right(), output.right() - TileRules::kMargin);
    }
    EXPECT_EQ(places[0].bottom(), screen->availableGeometry().bottom() - TileRules::kMargin);
    for (qsizetype i = 1; i < places.size(); ++i) {
        EXPECT_FALSE(places[i].intersects(places[i - 1]));
        EXPECT_LT(places[i].bottom(), places[i - 1].top());
    }
    expectUndisturbed(user);

    // A click on a tile (which has nothing to open here) leaves the focus with the user's window.
    Pointer pointer(output.size());
    ASSERT_TRUE(pointer.ok());
    pointer.moveTo(places[1].center());
    pointer.send("down");
    pointer.send("up");
    pointer.moveTo(output.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return user.now() && user.now()->focused; }, 5000)) << "the tile kept the focus";
    expectUndisturbed(user);
    EXPECT_EQ(stack.tiles().size(), 3);

    // A tile that goes lets the others slide down into its place.
    stack.tiles().first()->dismiss(false);
    ASSERT_EQ(stack.tiles().size(), 2);
    const QRect lowest = stack.slotOf(stack.tiles().first());
    EXPECT_EQ(lowest, places[0]);  // the tiles are of one size
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("clickable", lowest).has_value(); }, 5000))
        << "the tiles did not slide down";
    while (!stack.tiles().isEmpty()) stack.tiles().first()->dismiss(false);
    if (QWidget* t = Toast::current()) t->close();
}

TEST(WaylandHelperWindows, TheRecordingFrameStandsAroundTheAreaAndIsInNoFrameOfTheMovie) {
    TempHome home;
    storePref("playSound", false);
    UserWindow user("#3c6e9c");
    ASSERT_TRUE(user.ok()) << "the user's window did not come up";
    QScreen* screen = QGuiApplication::primaryScreen();
    const Con page = user.atStart();
    const QRect area(page.rect.topLeft() + QPoint(120, 100), QSize(400, 240));

    Recorder recorder;
    QString finished, error, notice;
    recorder.onFinished = [&](const QString& file) { finished = file; };
    recorder.onError = [&](const QString& e) { error = e; };
    recorder.onNotice = [&](const QString& n) { notice = n; };
    recorder.start(screen, fromBottomLeft(area, screen), false, false);
    ASSERT_TRUE(recorder.isRecording()) << error.toStdString();
    ASSERT_TRUE(recorder.border());
    const QRect frame = area.adjusted(-recording::RecordingBorder::kMargin, -recording::RecordingBorder::kMargin,
                                      recording::RecordingBorder::kMargin, recording::RecordingBorder::kMargin);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("passive", frame).has_value(); }, 5000))
        << "the frame does not stand around the area";
    EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
    expectUndisturbed(user);
    // The frame is on screen, in its red, as the person sees it.
    const double dpr = screen->devicePixelRatio();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return reddish(grimShot(home).copy(QRect(frame.topLeft() * dpr, frame.size() * dpr))) > 100; }, 5000))
        << "no red frame on screen";
    QTest::qWait(2000);
    recorder.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty() || !error.isEmpty(); }, 30000));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QList<QImage> frames = movieFrames(finished, home);
    ASSERT_GE(frames.size(), 4);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reddish(frames[i]), 0);
        // What was recorded is the user's window (its blue), not an empty picture.
        const QRgb middle = frames[i].pixel(frames[i].width() / 2, frames[i].height() / 2);
        EXPECT_LT(std::abs(qBlue(middle) - 0x9c) + std::abs(qRed(middle) - 0x3c), 30);
    }
}

// Not in an anonymous namespace: the tests derive from it, and a unity build would warn.
class WaylandScrollPanel : public ::testing::Test {
protected:
    void SetUp() override {
        storePref("afterCapture", 2);
        storePref("autoSave", true);
        storePref("copyToClipboard", false);
        storePref("playSound", false);
        page = std::make_unique<UserWindow>("pattern");
        ASSERT_TRUE(page->ok()) << "the page did not come up";
        screen = QGuiApplication::primaryScreen();
        area = QRect(page->atStart().rect.topLeft() + QPoint(150, 120), QSize(500, 300));
        ScrollCaptureSession::start(screen, fromBottomLeft(area, screen));
        session = ScrollCaptureSession::current();
        ASSERT_TRUE(session);
    }
    void TearDown() override {
        if (ScrollCaptureSession* s = ScrollCaptureSession::current()) s->finish(false);
    }
    QStringList saved() const { return QDir(home.file("Pictures/Orvindel")).entryList(QDir::Files); }
    QRect panelRect() const { return QRect(session->panel()->pos(), session->panel()->size()); }

    TempHome home;
    std::unique_ptr<UserWindow> page;
    QScreen* screen = nullptr;
    QRect area;
    QPointer<ScrollCaptureSession> session;
};

TEST_F(WaylandScrollPanel, BorderAndPanelStandAroundAndBelowTheAreaAndStayUpThroughTheGrabs) {
    const QRect border = area.adjusted(-3, -3, 3, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("passive", border).has_value(); }, 5000))
        << "the border does not stand around the area";
    const QRect panel = panelRect();
    EXPECT_EQ(panel.top(), area.bottom() + 1 + 12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt(session->globalKeys() ? "clickable" : "keyboard", panel).has_value(); }, 5000))
        << "the panel does not stand below the area";
    // A still page, grabbed for two seconds: the frames are the same (nothing of ours crosses the
    // area), and the border and panel stay up all along instead of going for every grab.
    int hidden = 0;
    QStringList statuses;
    for (QWidget* w : {session->border(), session->panel()})
        QObject::connect(w->windowHandle(), &QWindow::visibleChanged, session, [&hidden](bool v) { hidden += !v; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        if (!statuses.contains(session->statusText())) statuses << session->statusText();
        QTest::qWait(20);
    }
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(statuses.size(), 1) << statuses.join(" | ").toStdString();
    EXPECT_FALSE(statuses.join(' ').contains("too fast")) << statuses.join(" | ").toStdString();
    const std::optional<Con> now = page->now();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->rect, page->atStart().rect);
}

TEST_F(WaylandScrollPanel, DoneIsClickedWithThePointerAndDelivers) {
    QPushButton* done = nullptr;
    for (QPushButton* b : session->panel()->findChildren<QPushButton*>())
        if (b->text() == "Done") done = b;
    ASSERT_TRUE(done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !helpers("").isEmpty() && session->panel()->isVisible(); }, 5000));
    QTest::qWait(500);  // a few frames stitched
    Pointer pointer(screen->geometry().size());
    ASSERT_TRUE(pointer.ok());
    const QPoint at = panelRect().topLeft() + done->geometry().center();
    pointer.moveTo(at + QPoint(1, 0));
    pointer.moveTo(at);
    pointer.send("down");
    pointer.send("up");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollCaptureSession::current() == nullptr; }, 5000)) << "Done did nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved().size() == 1; }, 8000)) << "nothing delivered";
}

TEST_F(WaylandScrollPanel, EscapeCancelsAndReturnFinishesThroughThePanel) {
    if (session->globalKeys()) GTEST_SKIP() << "Escape and Return are global keys in this session";
    // The panel has the keyboard focus (sway says so), so the keys reach it.
    ASSERT_TRUE(QTest::qWaitFor([] {
        const QList<Con> panels = helpers("keyboard");
        return panels.size() == 1 && panels[0].focused;
    }, 5000)) << "the panel has not the focus";
    run("wtype", {"-s", "300", "-k", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollCaptureSession::current() == nullptr; }, 5000)) << "Escape did nothing";
    QTest::qWait(300);
    EXPECT_TRUE(saved().isEmpty()) << "a cancelled session saved";
    // Once it is gone, the focus is back with the page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->now() && page->now()->focused; }, 5000));

    ScrollCaptureSession::start(screen, fromBottomLeft(area, screen));
    ASSERT_TRUE(ScrollCaptureSession::current());
    ASSERT_TRUE(QTest::qWaitFor([] {
        const QList<Con> panels = helpers("keyboard");
        return panels.size() == 1 && panels[0].focused;
    }, 5000));
    QTest::qWait(300);
    run("wtype", {"-s", "300", "-k", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollCaptureSession::current() == nullptr; }, 5000)) << "Return did nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved().size() == 1; }, 8000)) << "nothing delivered";
}

// Two outputs (tools/test-session --wayland --dual): tiles on one that is switched off move to the
// one that stays, stacked there, and none is lost.
TEST(WaylandDual, TilesOfAnOutputSwitchedOffMoveToTheOtherWithNothingLost) {
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "needs two outputs (--wayland --dual)";
    QScreen* second = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == "HEADLESS-2") second = s;
    ASSERT_TRUE(second);
    // The pointer over a window of ours on the second output: the tiles come up on the screen
    // under the pointer.
    SolidWindow marker{QColor(Qt::darkYellow)};
    HelperWindow::show(&marker, HelperWindow::Role::Clickable, QRect(second->geometry().center(), QSize(200, 150)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    Pointer pointer(second->virtualGeometry().size());
    ASSERT_TRUE(pointer.ok());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pointer.moveTo(marker.geometry().center() + QPoint(QRandomGenerator::global()->bounded(5), 0));
            return QGuiApplication::screenAt(QCursor::pos()) == second;
        },
        5000))
        << "the pointer is not over the second output";
    marker.hide();

    QuickPreview& stack = QuickPreview::stack();
    stack.setDismissDelay(120000);
    for (const QColor c : {QColor(Qt::darkGreen), QColor(Qt::darkMagenta)}) stack.show(pictureOf({800, 500}, c), 1.0);
    ASSERT_EQ(stack.tiles().size(), 2);
    for (const PreviewPanel* t : stack.tiles()) EXPECT_EQ(t->screen0(), second);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const QList<Con> tiles = helpers("clickable");
            return tiles.size() == 2 && std::all_of(tiles.begin(), tiles.end(), [](const Con& c) {
                       return c.output == "HEADLESS-2";
                   });
        },
        8000))
        << "the tiles are not on the second output";

    int rc = -1;
    run("swaymsg", {"output", "HEADLESS-2", "disable"}, &rc);
    ASSERT_EQ(rc, 0);
    const auto outputOff = [] {
        for (const QJsonValue& o : QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_outputs"})).array())
            if (o["name"] == "HEADLESS-2") return !o["active"].toBool();
        return true;
    };
    if (!QTest::qWaitFor(outputOff, 3000)) {
        while (!stack.tiles().isEmpty()) stack.tiles().first()->dismiss(false);
        // sway 1.7 on wlroots 0.15's headless backend answers success and logs "Failed to commit
        // output"; the X11 case (PreviewGui.TilesOfAnUnpluggedMonitorMoveToTheOneThatStays) covers it.
        GTEST_SKIP() << "this sway cannot switch a headless output off";
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 1; }, 5000));
    QScreen* first = QGuiApplication::primaryScreen();
    ASSERT_TRUE(first);
    // Both tiles live on, on the remaining output, each at its slot there, one above the other.
    ASSERT_EQ(stack.tiles().size(), 2);
    QList<QRect> places;
    for (const PreviewPanel* t : stack.tiles()) {
        EXPECT_EQ(t->screen0(), first);
        places << stack.slotOf(t);
    }
    for (const QRect& place : places) {
        EXPECT_TRUE(first->geometry().contains(place));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<Con> c = helperAt("clickable", place);
                return c && c->output == first->name();
            },
            8000))
            << "no tile at its slot on the remaining output";
    }
    EXPECT_FALSE(places[0].intersects(places[1]));
    run("swaymsg", {"output", "HEADLESS-2", "enable"}, &rc);
    while (!stack.tiles().isEmpty()) stack.tiles().first()->dismiss(false);
}

// The helper windows as a person sees them beside another window: a toast, three tiles and the
// frame of an area being recorded, in $ORV_ARTIFACTS.
TEST(WaylandHelperWindows, ArtefactTilesToastAndRecordingFrame) {
    // The session's own data folder, where the desktop looks for the entry of its screenshot tool.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME"), realHome = QDir::homePath();
    TempHome home;
    const QString desktop = qEnvironmentVariable("ORV_SESSION_DESKTOP");  // gnome, kde; empty on sway
    // GNOME and KDE give screenshots to their own tools only: the session's stand-in for a person.
    // KWin reads that tool's desktop entry a moment after it is first written: the first shot,
    // before anything is shown, may be refused.
    const auto shoot = [&](const QString& file) {
        if (desktop.isEmpty()) {
            int rc = -1;
            run("grim", {file}, &rc);
            return rc == 0;
        }
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (attempt) QTest::qWait(1500);
            QProcess tool;
            tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", realHome);
            if (dataHome.isEmpty()) env.remove("XDG_DATA_HOME");
            else env.insert("XDG_DATA_HOME", dataHome);
            tool.setProcessEnvironment(env);
            tool.start(QCoreApplication::applicationDirPath() + "/orv_desktop_input", {"shot", file});
            if (tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
                return true;
        }
        return false;
    };
    if (!desktop.isEmpty()) {
        ASSERT_TRUE(shoot(home.file("warm-up.png")));
    }
    UserWindow user("#3c6e9c");
    ASSERT_TRUE(user.ok());
    QuickPreview& stack = QuickPreview::stack();
    stack.setDismissDelay(120000);
    for (const QColor c : {QColor(Qt::darkGreen), QColor(Qt::darkMagenta), QColor(Qt::darkCyan)})
        stack.show(pictureOf({800, 500}, c), 1.0);
    const QRect area(user.atStart().rect.topLeft() + QPoint(120, 100), QSize(400, 240));
    recording::RecordingBorder frame(area);
    if (HelperWindow::placesWindows(HelperWindow::Role::Passive))  // as the recorder does
        HelperWindow::show(&frame, HelperWindow::Role::Passive, frame.geometry());
    Toast::show("Bind the commands in your desktop's keyboard settings instead: `orvindel full`, `orvindel area`, "
                "`orvindel ocr`, `orvindel record-area`, `orvindel record-screen` and `orvindel scroll`.");
    QTest::qWait(700);  // the tiles have slid in
    const QString layout = !desktop.isEmpty() ? desktop : qgetenv("ORV_SESSION_TILING") == "1" ? "tiling" : "floating";
    const QString file = artifactsDir() + QString("/wayland-helper-windows-%1-scale%2.png")
                                              .arg(layout)
                                              .arg(QGuiApplication::primaryScreen()->devicePixelRatio());
    EXPECT_TRUE(shoot(file));
    while (!stack.tiles().isEmpty()) stack.tiles().first()->dismiss(false);
}
