#pragma once

// What the tests in the GNOME and KDE sessions share: a person's hands and eyes there
// (orv_desktop_input), and the desktops' dialogs answered as a person would.
#include "wayland/WaylandHelpers.h"

namespace waylandtest {

inline bool onFullDesktop() { return sessionDesktop() == "gnome" || sessionDesktop() == "kde"; }

#define ORV_NEEDS_FULL_DESKTOP()                                                                           \
    if (!waylandtest::onFullDesktop())                                                                     \
    GTEST_SKIP() << "runs in the GNOME and KDE sessions (tools/test-session --gnome, --kde); this one is " \
                 << waylandtest::sessionDesktop().toStdString()

inline bool hands(const QStringList& steps) {
    int rc = -1;
    run(QCoreApplication::applicationDirPath() + "/orv_desktop_input", steps, &rc);
    return rc == 0;
}

inline QImage desktopShot(const TempHome& home) {
    const QString file = home.file("desktop.png");
    QFile::remove(file);
    return hands({"shot", file}) ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
}

inline QSize screenPixels() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s->size() * s->devicePixelRatio();
}

// Pixels within `tolerance` of `colour` in each channel (a movie's colours are near, not equal).
inline int pixelsNear(const QImage& image, QRgb colour, int tolerance = 24) {
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2) {
            const QRgb p = rgb.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                 std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
        }
    return n;
}

// A point of a dialog centred on the screen, `dx`,`dy` logical points from the screen's centre.
inline QStringList clickAt(int dx, int dy) {
    const QPoint c = QGuiApplication::primaryScreen()->geometry().center() + QPoint(dx, dy);
    return {"click", QString::number(c.x()), QString::number(c.y())};
}

// How many sampled pixels of the middle of the screen differ between two pictures.
inline int changedInTheMiddle(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    const QRect middle(a.width() / 4, a.height() / 4, a.width() / 2, a.height() / 2);
    int n = 0;
    for (int y = middle.top(); y <= middle.bottom(); y += 4)
        for (int x = middle.left(); x <= middle.right(); x += 4) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Where two pictures differ (sampled), in device pixels.
inline QRect changedArea(const QImage& a, const QImage& b) {
    QRect area;
    if (a.size() != b.size()) return area;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 2, 2);
    return area;
}

// Waits for a dialog to come up in the middle of the screen and to stop moving; keeps a picture of
// it for a person to look at. `dialog` gets its picture.
inline bool dialogShown(const TempHome& home, const QImage& before, const QString& name, QImage* dialog = nullptr) {
    QImage shown;
    if (!QTest::qWaitFor(
            [&] {
                shown = desktopShot(home);
                return !shown.isNull() && changedInTheMiddle(before, shown) > 2000;
            },
            30000))
        return false;
    QImage settled;
    (void)QTest::qWaitFor(
        [&] {
            QTest::qWait(300);
            settled = desktopShot(home);
            const bool still = changedInTheMiddle(shown, settled) == 0;
            shown = settled;
            return still;
        },
        10000);
    settled.save(artifactsDir() + "/" + sessionDesktop() + "-" + name + ".png");
    if (dialog) *dialog = settled;
    return true;
}

// The screen-share dialogs, answered as a person does: choose the screen, then Share. KWin places
// the dialog where there is room (found as what is new on the screen), GNOME in the middle; there
// the screen is chosen already unless the dialog also offers "Remember this selection" (its tick
// box sits where the screen's row otherwise is).
inline bool shareTheScreen(const QImage& before, const QImage& dialog) {
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (sessionDesktop() == "kde") {
        const QRect d = changedArea(before, dialog);
        const QPoint tile = d.topLeft() / dpr + QPoint(480, 238), share = d.bottomRight() / dpr - QPoint(139, 25);
        return hands({"click", QString::number(tile.x()), QString::number(tile.y()), "wait", "300", "click",
                      QString::number(share.x()), QString::number(share.y())});
    }
    const QPoint tick = (QGuiApplication::primaryScreen()->geometry().center() + QPoint(-95, -11)) * dpr;
    const QColor c = dialog.pixelColor(tick);
    const bool remembers = c.blue() > 180 && c.red() < 120;  // the tick box's blue
    return (!remembers || hands(clickAt(0, 42) + QStringList{"wait", "300"})) && hands(clickAt(212, -111));
}

// Cancel, in the same places.
inline bool cancelTheScreenShare(const QImage& before, const QImage& dialog) {
    if (sessionDesktop() == "kde") {
        const QPoint cancel =
            changedArea(before, dialog).bottomRight() / QGuiApplication::primaryScreen()->devicePixelRatio() -
            QPoint(51, 25);
        return hands({"click", QString::number(cancel.x()), QString::number(cancel.y())});
    }
    return hands(clickAt(-210, -111));
}

inline QDBusMessage permissionStore(const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.impl.portal.PermissionStore",
                                                    "/org/freedesktop/impl/portal/PermissionStore",
                                                    "org.freedesktop.impl.portal.PermissionStore", method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

inline void giveTheScreenshotPermission() {
    permissionStore("SetPermission", {"screenshot", true, "screenshot", QString(), QStringList{"yes"}});
}

}  // namespace waylandtest
