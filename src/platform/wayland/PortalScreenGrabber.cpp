/*
 * Takes a still by asking the portal for a picture of the whole desktop and cutting the wanted
 * area out of it. takeScreenshot() makes the request, loads the file the portal names and deletes
 * it. grab() calls it with our own windows hidden, scales the picture to the screens' combined
 * pixel size and crops. Nothing is kept between calls, so each grab is a full round trip through
 * the portal.
 */
#include "platform/wayland/PortalScreenGrabber.h"

#include "platform/wayland/OwnWindowsHidden.h"
#include "platform/wayland/PortalRequest.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QUrl>

namespace platform::wayland {
// Position and size are both multiplied by the screen's ratio, so a screen of 1280x720 at (1280,
// 0) with ratio 2 becomes 2560x1440 at (2560, 0).
QRect PortalScreenGrabber::nativeGeometry(const QScreen* screen) {
    const QRect g = screen->geometry();
    return QRect(g.topLeft() * screen->devicePixelRatio(), g.size() * screen->devicePixelRatio());
}

// Blocks until the portal answers or timeoutMs runs out. Every outcome but Granted returns from
// the switch with a text of its own, so the code below it can count on results.
Result<QImage> PortalScreenGrabber::takeScreenshot(int timeoutMs) {
    using R = Result<QImage>;
    const PortalAnswer a = portalRequest("org.freedesktop.portal.Screenshot", "Screenshot", {QString()},
                                         {{"interactive", false}, {"modal", false}}, timeoutMs);
    switch (a.outcome) {
    case PortalAnswer::Outcome::Granted: break;
    case PortalAnswer::Outcome::Refused:
        return R::failure(QCoreApplication::translate(
            "PortalScreenGrabber", "Taking the screenshot was refused (the desktop asked, and the answer was no)."));
    case PortalAnswer::Outcome::Failed:
        return R::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The desktop portal could not take the screenshot."));
    case PortalAnswer::Outcome::NoAnswer:
        return R::failure(QCoreApplication::translate("PortalScreenGrabber",
                                                      "The desktop portal did not deliver the screenshot in time."));
    case PortalAnswer::Outcome::Unreachable:
        return R::failure(
            QCoreApplication::translate(
                "PortalScreenGrabber",
                "Screen capture needs the desktop portal's Screenshot interface, which did not answer: %1")
                .arg(a.detail));
    }
    const QUrl url(a.results.value("uri").toString());
    // A missing or empty uri is not a local file either, and so ends here too.
    if (!url.isLocalFile())
        return R::failure(QCoreApplication::translate(
            "PortalScreenGrabber", "The desktop portal gave the screenshot in a form Orvindel cannot read."));
    const QString file = url.toLocalFile();
    QImageReader reader(file);
    // Read before the file is removed. The null test comes after the removal, so that an
    // unreadable picture leaves no file behind; the reader still has its error text then.
    QImage image = reader.read();
    // The file was made for this request alone; the picture now lives in memory.
    QFile::remove(file);
    if (image.isNull())
        return R::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The desktop portal's screenshot could not be read: %1")
                .arg(reader.errorString()));
    // Gives callers one pixel format, whatever the portal's file used.
    return image.convertToFormat(QImage::Format_RGB32);
}

Result<QImage> PortalScreenGrabber::grab(const QRect& nativeRect) {
    if (nativeRect.isEmpty())
        return Result<QImage>::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The area to capture is empty."));
    // The lambda limits the hiding to the request itself: `hidden` is destroyed on its return,
    // before the scaling and cropping. Two minutes leave the person time to answer the desktop's
    // question.
    Result<QImage> shot = [] {
        OwnWindowsHidden hidden;
        return takeScreenshot(120000);
    }();
    if (!shot) return shot;
    // The picture spans the whole desktop; where its size differs from the screens' pixels (a
    // desktop that answers in logical points), it is brought to them.
    QRect desktop;
    // Unites the screens' native rectangles: two of 1920x1080 side by side give 3840x1080. Without
    // a GUI application it stays empty, and the picture's own size is used.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app)
        for (QScreen* s : QGuiApplication::screens()) desktop |= nativeGeometry(s);
    if (desktop.isEmpty()) desktop = QRect(QPoint(0, 0), shot->size());
    QImage image = *shot;
    if (image.size() != desktop.size())
        image = image.scaled(desktop.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The desktop need not start at the origin: with its left edge at -1920, an area at x = -1900
    // lies at 20 in the picture.
    const QRect inImage = nativeRect.translated(-desktop.topLeft());
    // The area has to lie inside completely; one that sticks out is refused, not clipped.
    if (!QRect(QPoint(0, 0), image.size()).contains(inImage))
        return Result<QImage>::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The area to capture lies outside the screens."));
    return image.copy(inImage);
}

}  // namespace platform::wayland
