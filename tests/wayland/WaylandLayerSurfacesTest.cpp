// Helper windows where they are hard: on two outputs, one of them switched off; on other desktops
// (the artefact); and the layer surfaces that stand for passive windows where Qt's cannot be
// placed.
#include "wayland/HelperWindowsSupport.h"

#include "platform/wayland/LayerShellHelperWindows.h"
#include "preview/PreviewPanel.h"
#include "preview/QuickPreview.h"
#include "recording/RecordingBorder.h"
#include "shell/HelperWindow.h"
#include "shell/Toast.h"

#include <QCursor>
#include <QMouseEvent>
#include <QRandomGenerator>

#include <cmath>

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
    // gnome or kde; empty on sway, whose own grim takes the picture
    const QString desktop = waylandtest::sessionDesktop() == "sway" ? QString() : waylandtest::sessionDesktop();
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

namespace helperwindowstest {
class ClickCounter : public SolidWindow {
public:
    ClickCounter() : SolidWindow(QColor("#506070")) {}
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};
}  // namespace helperwindowstest

// The surfaces of our own that stand for passive windows where Qt's cannot be placed (KWin's
// layer-shell; sway has the same protocol): at their place, no window of the layout, letting
// clicks through to the window below, and off the screen for a grab of their area only.
TEST(WaylandLayerSurfaces, APictureStandsAtItsPlaceLetsClicksThroughAndGoesForAGrabOfItsArea) {
    ORV_NEEDS_SWAY("grim and the virtual pointer check the layer surface");
    TempHome home;
    std::unique_ptr<platform::wayland::LayerShellHelperWindows> layers = platform::wayland::LayerShellHelperWindows::connect();
    ASSERT_TRUE(layers) << "the compositor offers no layer-shell";
    ClickCounter below;
    below.setWindowTitle("orv-click-target");
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    std::optional<Con> target;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Con& c : cons())
                if (c.name == "orv-click-target") target = c;
            return target.has_value();
        },
        5000));
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    const int dpr = int(std::ceil(screen->devicePixelRatio()));
    const QRect place(target->rect.center() - QPoint(150, 60), QSize(300, 120));
    const QRgb red = qRgb(224, 48, 42);
    QImage picture(place.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    picture.fill(red);
    picture.setDevicePixelRatio(dpr);
    const auto shown = [&] {
        const QImage g = grimShot(home).convertToFormat(QImage::Format_RGB32);
        if (g.isNull()) return -1;
        const QRect px(place.topLeft() * dpr, place.size() * dpr);
        int corners = 0;
        for (const QPoint p : {px.topLeft(), px.topRight(), px.bottomLeft(), px.bottomRight()})
            corners += (g.pixel(p) & 0xffffff) == (red & 0xffffff);
        // Not a pixel beyond its place.
        for (const QPoint p : {px.topLeft() - QPoint(1, 1), px.bottomRight() + QPoint(1, 1)})
            if ((g.pixel(p) & 0xffffff) == (red & 0xffffff)) return -2;
        return corners;
    };
    const qsizetype windows = cons().size();
    int owner = 0;
    layers->showPassive(&owner, picture, place);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == 4; }, 5000)) << "not at its place: " << shown();
    EXPECT_EQ(cons().size(), windows) << "it became a window of the layout";

    // A click on it reaches the window below.
    Pointer pointer(screen->virtualGeometry().size());
    ASSERT_TRUE(pointer.ok());
    pointer.moveTo(place.center());
    pointer.moveTo(place.center() + QPoint(2, 1));
    pointer.send("down");
    pointer.send("up");
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses == 1; }, 3000)) << "the click did not go through";

    // A grab elsewhere leaves it; a grab of its area takes it off until the grab is over.
    struct Case {
        QRect area;
        bool off;
    };
    for (const Case& c : {Case{QRect(place.right() + 50, place.y(), 100, 100), false}, Case{place.adjusted(20, 20, -20, -20), true}}) {
        SCOPED_TRACE(c.off);
        layers->setPassiveOff(c.area, true);
        QTest::qWait(150);
        EXPECT_EQ(shown(), c.off ? 0 : 4);
        layers->setPassiveOff(std::nullopt, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == 4; }, 5000)) << "not back after the grab";
    }
    layers->hidePassive(&owner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == 0; }, 5000)) << "still there once hidden";
}
