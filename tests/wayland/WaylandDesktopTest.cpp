// The program's windows and keys in a real (headless) Wayland session: choosing an area, picking
// windows from the compositor, global shortcuts through the portal, and the tray.
#include "wayland/WaylandHelpers.h"

using namespace waylandtest;

TEST(WaylandArea, DragAndReturnSaveTheRightRectangle) {
    ORV_NEEDS_SWAY("grim and the wlroots virtual pointer");
    TempHome home;
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));

    // Another program's picture of known pixels over the whole output (ours is this test; the
    // tray program is the one capturing).
    PositionWindow pattern;
    pattern.setWindowTitle("orv-position-pattern");
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpr = screen->devicePixelRatio();
    const QSize pixels = outputPixels();
    // The compositor keeps one full-screen window per output: each overlay takes that from the
    // pattern, which is made full screen again before each capture.
    auto patternOnScreen = [&] {
        pattern.showNormal();
        pattern.showFullScreen();
        return QTest::qWaitForWindowExposed(&pattern) &&
               QTest::qWaitFor(
                   [&] {
                       const QImage g = grimShot(home);
                       return !g.isNull() && positionOf(g.pixel(777, 333)) == QPoint(777, 333) &&
                              positionOf(g.pixel(5, 5)) == QPoint(5, 5);
                   },
                   5000);
    };
    Pointer pointer(screen->geometry().size());
    ASSERT_TRUE(pointer.ok()) << "no virtual pointer";
    const QString folder = home.file("Pictures/Orvindel");
    struct Case {
        const char* what;
        std::function<void()> gesture;
        QRect expected;  // device pixels
    };
    const QRect dragged(QPoint(100, 80), QPoint(420, 330));  // logical points, corners included
    const Case cases[] = {
        {"drag",
         [&] {
             pointer.moveTo(dragged.topLeft());
             pointer.send("down");
             pointer.moveTo(dragged.center());
             pointer.moveTo(dragged.bottomRight() + QPoint(1, 1));
             pointer.send("up");
         },
         QRect(dragged.topLeft() * dpr, QSize(dragged.width() * dpr, dragged.height() * dpr))},
        // wtype's keyboard joins the seat when it starts: the key waits until the overlay has it.
        {"Return",
         [&] {
             run("wtype", {"-s", "400", "-k", "Return"});
         },
         QRect(QPoint(0, 0), pixels)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(patternOnScreen()) << "the pattern is not on screen";
        const QString before = newestFile(folder);
        ASSERT_EQ(runOrvindel({"area"}).exitCode, 0);
        ASSERT_TRUE(QTest::qWaitFor([] { return windowShown("Orvindel selection"); }, 5000)) << "no overlay";
        QTest::qWait(300);
        c.gesture();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return newestFile(folder) != before && !newestFile(folder).isEmpty(); }, 8000))
            << "nothing saved";
        QTest::qWait(200);  // the file is written whole before it is renamed into place, but be safe
        const QImage saved(newestFile(folder));
        ASSERT_EQ(saved.size(), c.expected.size());
        EXPECT_EQ(positionOf(saved.pixel(0, 0)), c.expected.topLeft());
        EXPECT_EQ(positionOf(saved.pixel(saved.width() - 1, saved.height() - 1)), c.expected.bottomRight());
        EXPECT_TRUE(QTest::qWaitFor([] { return !windowShown("Orvindel selection"); }, 5000)) << "the overlay stayed";
    }
    runOrvindel({"quit"});
    if (!tray.waitForFinished(10000)) tray.kill();
}

// The overlay offers to click a window only where the compositor tells where windows are.
TEST(WaylandWindows, PickingIsOfferedOnlyWhereTheCompositorTellsTheWindows) {
    ORV_NEEDS_SWAY("sway's IPC");
    const QByteArray sway = qgetenv("SWAYSOCK");
    ASSERT_FALSE(sway.isEmpty()) << "the session runs sway";
    EXPECT_TRUE(platform::windowPickingAvailable());
    qunsetenv("SWAYSOCK");  // as on any other Wayland desktop
    EXPECT_FALSE(platform::windowPickingAvailable());
    EXPECT_TRUE(platform::onScreenWindowRects().isEmpty());
    qputenv("SWAYSOCK", sway);
}

TEST(WaylandWindows, OtherProgramsWindowsFromTheCompositorAndAClickTakesOne) {
    ORV_NEEDS_SWAY("sway's IPC and the wlroots virtual pointer");
    TempHome home;
    // Another program's window (the recording helper's pattern), and one of ours.
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(probe::helperPath(), {"pattern", "--window", "0,0,640,360"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.canReadLine(); }, 10000));
    SolidWindow ours{QColor(Qt::red)};
    ours.resize(300, 200);
    ours.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));
    QList<QRect> rects;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rects = platform::onScreenWindowRects();
            return rects.size() == 1;
        },
        5000))
        << rects.size() << " windows listed";
    // Floating, it has the size it asked for; sway as shipped makes it the workspace's one tile.
    if (qgetenv("ORV_SESSION_TILING") == "1")
        EXPECT_EQ(rects.first().width(), QGuiApplication::primaryScreen()->geometry().width());
    else
        EXPECT_EQ(rects.first().size(), QSize(640, 360));
    const QRect window = rects.first();
    ours.hide();

    // The tray program's overlay: a click on that window saves it.
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    Pointer pointer(QGuiApplication::primaryScreen()->geometry().size());
    ASSERT_TRUE(pointer.ok());
    ASSERT_EQ(runOrvindel({"area"}).exitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return windowShown("Orvindel selection"); }, 5000)) << "no overlay";
    QTest::qWait(300);
    pointer.moveTo(window.center());
    pointer.moveTo(window.center() + QPoint(3, 2));
    pointer.send("down");
    pointer.send("up");
    const QString folder = home.file("Pictures/Orvindel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newestFile(folder).isEmpty(); }, 8000)) << "nothing saved";
    QTest::qWait(200);
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_EQ(QImage(newestFile(folder)).size(), window.size() * dpr);
    runOrvindel({"quit"});
    if (!tray.waitForFinished(10000)) tray.kill();
    other.kill();
    other.waitForFinished();
}

TEST(WaylandShortcuts, BoundThroughThePortalWithTheStoredKeysAndPressedThere) {
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
    TempHome home;
    PrivateBus bus(home);
    ASSERT_TRUE(bus.ok());
    FakePortal portal("shortcuts");
    ASSERT_TRUE(portal.ok());
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    // All six at once, each with its stored combination as the preferred trigger.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.process().canReadLine(); }, 10000)) << "nothing bound";
    const QString bound = QString::fromUtf8(portal.process().readLine()).trimmed();
    QMap<QString, QString> triggers;
    for (const QString& pair : bound.mid(6).split(' ')) triggers[pair.section('=', 1)] = pair.section('=', 0, 0);
    EXPECT_EQ(triggers.size(), 6) << bound.toStdString();
    // Ctrl+Shift+1 … 6, named by what Shift makes of the digits (as the desktop hears them).
    for (const char* t : {"CTRL+exclam", "CTRL+at", "CTRL+numbersign", "CTRL+dollar", "CTRL+percent", "CTRL+asciicircum"})
        EXPECT_TRUE(triggers.contains(t)) << t << " " << bound.toStdString();
    // The desktop reports the screen shortcut pressed: the screen is captured.
    portal.process().write(("activate " + triggers.value("CTRL+exclam") + "\n").toUtf8());
    const QString folder = home.file("Pictures/Orvindel");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !newestFile(folder).isEmpty(); }, 8000)) << "the shortcut did nothing";
    QTest::qWait(200);
    EXPECT_EQ(QImage(newestFile(folder)).size(), outputPixels());
    // With the portal, the first start has nothing to explain.
    EXPECT_FALSE(runOrvindel({"defaults", "read", "globalShortcutsHintShown"}).out.contains("true"));
    runOrvindel({"quit"});
    if (!tray.waitForFinished(10000)) tray.kill();
}

// A desktop binds the shortcuts after the fact and may keep one (another program holds it): the
// settings then show it as failed, as they show a combination another X client holds. The
// program's delegate runs in a process of its own on the stand-in portal's bus, since this
// process is connected to the session's.
TEST(WaylandShortcuts, OneTheDesktopDoesNotBindShowsAsFailedInTheSettings) {
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
    TempHome home;
    PrivateBus bus(home);
    ASSERT_TRUE(bus.ok());
    FakePortal portal("shortcuts", {"CTRL+numbersign"});  // Ctrl+Shift+3
    ASSERT_TRUE(portal.ok());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORV_ON_THE_PORTALS_BUS", "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WaylandShortcutsOnThePortalsBus.*"});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the delegate's process hung";
    const std::string out = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(WaylandShortcutsOnThePortalsBus, ARefusalReachesTheOpenShortcutsPane) {
    if (qgetenv("ORV_ON_THE_PORTALS_BUS") != "1")
        GTEST_SKIP() << "runs inside WaylandShortcuts.OneTheDesktopDoesNotBindShowsAsFailedInTheSettings";
    // The pane is open while the desktop answers.
    SettingsWindowController::show();
    SettingsWindowController* window = SettingsWindowController::shared();
    ASSERT_TRUE(window);
    {
        AppDelegate delegate;
        delegate.start();
        ASSERT_TRUE(QTest::qWaitFor([] { return !HotKeys::failedShortcuts().isEmpty(); }, 15000))
            << "the refusal never reached the settings";
        EXPECT_EQ(HotKeys::failedShortcuts(), QSet<ShortcutAction>{ShortcutAction::ocr});
        for (ShortcutAction a : kShortcutActions) {
            SCOPED_TRACE(uint32_t(a));
            EXPECT_EQ(HotKeys::isRegistered(uint32_t(a)), a != ShortcutAction::ocr);
            EXPECT_EQ(!window->shortcuts()->warning(a)->isHidden(), a == ShortcutAction::ocr);
        }
    }
    window->hide();
}

TEST(WaylandTray, StartsRegistersItsTrayItemAndAnswersTheVerbs) {
    TempHome home;
    // The desktop's tray host, as far as a program can tell.
    QProcess watcher;
    watcher.start(QCoreApplication::applicationDirPath() + "/orv_tray_watcher", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.canReadLine(); }, 5000));
    ASSERT_EQ(watcher.readLine().trimmed(), "ready");
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.canReadLine(); }, 5000)) << "no tray item registered";
    const QStringList item = QString::fromUtf8(watcher.readLine()).trimmed().split(' ');
    ASSERT_EQ(item.size(), 3);
    QDBusMessage get = QDBusMessage::createMethodCall(item[1], item[2], "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.kde.StatusNotifierItem") << QString("Status");
    const QDBusMessage status = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage) << status.errorMessage().toStdString();
    EXPECT_EQ(status.arguments().value(0).value<QDBusVariant>().variant().toString(), "Active");
    // A second start hands over to the running one.
    const ProcessResult again = runOrvindel({});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains("already running")) << again.out.toStdString();
    EXPECT_EQ(tray.state(), QProcess::Running);
    // Without global shortcuts here (Plasma's portal has them), the first start told the person how
    // to bind the verbs.
    if (sessionDesktop() != "kde") {
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return runOrvindel({"defaults", "read", "globalShortcutsHintShown"}).out.contains("true");
            },
            5000));
    }

    const ProcessResult quit = runOrvindel({"quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.state() == QProcess::NotRunning; }, 10000));
    if (tray.state() != QProcess::NotRunning) tray.kill();
    tray.waitForFinished(2000);
    // The shortcuts it could not have are marked in the settings: standard error is no place for
    // a line about each of them at every start.
    const QString err = QString::fromUtf8(tray.readAllStandardError());
    EXPECT_FALSE(err.contains("hotkey")) << err.toStdString();
    watcher.kill();
    watcher.waitForFinished(2000);
}
