/*
 * Checks small rules of the tray program: how elapsed time and display names are written, how the
 * after-capture setting toggles, who holds the lock of a display, and how the tray icon looks. The
 * lock test steers the channel through XDG_RUNTIME_DIR and DISPLAY, which belong to the whole
 * process, so it saves both and puts them back at its end. The icon tests ask for an icon with a
 * palette from withWindow(), lay it on an opaque colour with over(), and then compare pixels.
 */
#include "app/InstanceChannel.h"
#include "app/TrayIcons.h"
#include "app/TrayMenu.h"

#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

TEST(AppRules, ElapsedAndPreviewToggle) {
    // Minutes are not folded into hours: 7200 s is 120 full minutes, and 4530 s is 75 * 60 + 30.
    // Only the seconds are padded to two digits.
    const std::pair<qint64, const char*> times[] = {{7, "0:07"}, {65, "1:05"}, {7200, "120:00"}, {4530, "75:30"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(formatElapsed(seconds), text) << seconds;
    // Both 1 and 2 lead to 0, so toggling twice from 2 ends at 1 and does not return to 2.
    EXPECT_EQ(nextAfterCapture(0), 1);
    EXPECT_EQ(nextAfterCapture(1), 0);
    EXPECT_EQ(nextAfterCapture(2), 0);
}

TEST(AppRules, DisplayNamesOfOneDisplayAgree) {
    const std::pair<const char*, const char*> cases[] = {
        {":0", ":0"},
        {":0.0", ":0"},
        {"unix:0", ":0"},
        {"unix:0.0", ":0"},
        {" :0 ", ":0"},
        {":00", ":0"},
        {":12.0", ":12"},
        {":0.1", ":0.1"},                                    // another screen of the display
        {"host:0", "host:0"},                                // another machine's display
        {"localhost:10.0", "localhost:10"},                  // a forwarded display is not the local :10
        {"/tmp/launch-a/org.x:0", "_tmp_launch-a_org.x:0"},  // a socket path stays one file name
        {"../../x", ".._.._x"},
        {"", "none"},
    };
    for (const auto& [display, normal] : cases) EXPECT_EQ(normalizedDisplay(display), normal) << display;
}

TEST(AppRules, OneLockHolderPerDisplay) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedDisplay = qgetenv("DISPLAY");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("DISPLAY", ":7");
    {
        // Held by pointer so that reset() can end the first holder while the second channel lives
        // on.
        auto first = std::make_unique<InstanceChannel>();
        ASSERT_TRUE(first->claim().ok());
        EXPECT_TRUE(*first->claim()) << "claiming again keeps the lock";
        InstanceChannel second;
        qputenv("DISPLAY", "unix:7.0");  // the same display spelled otherwise
        // The result has two layers: ok() tells that the attempt itself worked, the value whether
        // this channel holds the lock. A lock held by another is therefore no error, just false.
        ASSERT_TRUE(second.claim().ok());
        EXPECT_FALSE(*second.claim());
        EXPECT_FALSE(second.listen().ok());
        qputenv("DISPLAY", ":8");
        InstanceChannel elsewhere;
        EXPECT_TRUE(*elsewhere.claim()) << "another display has its own lock";
        qputenv("DISPLAY", ":7");
        first.reset();
        // The channel that was refused before can claim again; no new object is needed.
        EXPECT_TRUE(*second.claim()) << "the lock is free once its holder has gone";
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("DISPLAY", savedDisplay);
}

namespace {

// RGB32 has no transparency, so the result holds the colours as they are seen on that background.
QImage over(const QPixmap& icon, QColor background) {
    QImage out(icon.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawPixmap(0, 0, icon);
    return out;
}

QPalette withWindow(QColor c) {
    QPalette pal;
    pal.setColor(QPalette::Window, c);
    return pal;
}

}  // namespace

TEST(TrayIcons, TheProgramsOwnIconAtEverySize) {
    const QIcon icon = TrayIcons::idle(withWindow(QColor(240, 240, 240)));
    QList<int> sizes;
    for (const QSize& s : icon.availableSizes()) sizes.append(s.width());
    for (int wanted : {16, 22, 24, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(wanted)) << wanted;

    // The same picture as the icon installed for menus and launchers.
    QImage installed(QString(qgetenv("ORV_SOURCE_DIR")) + "/data/orvindel.svg");
    ASSERT_FALSE(installed.isNull()) << "no SVG image reader";
    // Brought to the size of the pixmap it is compared with, and to ARGB32 so that qAlpha() below
    // reads the picture's real alpha.
    installed = installed.scaled(64, 64).convertToFormat(QImage::Format_ARGB32);
    const QImage a = over(icon.pixmap(64, 64), Qt::gray);
    const QImage b = over(QPixmap::fromImage(installed), Qt::gray);
    // The tile's rim is the drawn icon's own addition: the band of tile pixels within 3 pixels of
    // the outside is left out of the comparison.
    const auto nearOutside = [&](int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                // Clamping repeats the edge pixels, so the border of the image does not itself
                // count as outside; only pixels with alpha below 128 do.
                const int u = std::clamp(x + dx, 0, 63), v = std::clamp(y + dy, 0, 63);
                if (qAlpha(installed.pixel(u, v)) < 128) return true;
            }
        return false;
    };
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Only tile pixels are skipped. Transparent ones are still compared, so a drawn icon
            // that spills over the tile's outline is counted.
            if (qAlpha(installed.pixel(x, y)) >= 128 && nearOutside(x, y)) continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max(
                    {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 60)
                ++differing;
        }
    // 4096 / 50 is 81 in whole numbers, so up to 80 pixels, about 2 %, may differ.
    EXPECT_LT(differing, 64 * 64 / 50) << "the drawn icon has drifted from data/orvindel.svg";
}

TEST(TrayIcons, TheTilesEdgeFollowsThePanel) {
    // The rim at the middle of the tile's top edge, over each panel colour.
    const struct {
        const char* name;
        QColor panel;
        bool rimLighterThanTile;
    } cases[] = {{"dark panel", QColor(32, 32, 36), true}, {"light panel", QColor(244, 244, 244), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At 22 pixels the tile's edge lies at 4 / 64 * 22 = 1.375, hence row 1; column 11 is the
        // middle.
        const QImage seen = over(TrayIcons::idle(withWindow(c.panel)).pixmap(22, 22), c.panel);
        // The edge row of the tile: 4 of 64 units from the top.
        const QColor rim = seen.pixel(11, 1);
        // The blue has a lightness of about 134, halfway between its strongest and weakest
        // channel. Together with the next check, the rim must be above 134 on the dark panel and
        // below 184 on the light one.
        EXPECT_EQ(rim.lightness() > QColor(0x2f, 0x6f, 0xde).lightness(), c.rimLighterThanTile)
            << rim.name().toStdString();
        EXPECT_GT(std::abs(rim.lightness() - c.panel.lightness()), 60) << "the edge melts into the panel";
    }
}
