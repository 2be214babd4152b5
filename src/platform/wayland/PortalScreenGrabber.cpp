#include "platform/wayland/PortalScreenGrabber.h"

#include "platform/Log.h"
#include "platform/wayland/OwnWindowsHidden.h"
#include "platform/wayland/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMap>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace platform::wayland {
// Position and size are both multiplied by the screen's ratio, so a screen of 1280x720 at (1280,
// 0) with ratio 2 becomes 2560x1440 at (2560, 0).
QRect PortalScreenGrabber::nativeGeometry(const QScreen* screen) {
    const QRect g = screen->geometry();
    return QRect(g.topLeft() * screen->devicePixelRatio(), g.size() * screen->devicePixelRatio());
}

// GNOME answers a "Deny" (and every request after it, with no dialog) as "failed", not as
// "cancelled"; the answer it keeps in the permission store tells the two apart.
static bool screenshotsDeniedByTheDesktop() {
    QDBusMessage lookup = QDBusMessage::createMethodCall(
        "org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
        "org.freedesktop.impl.portal.PermissionStore", "Lookup");
    lookup << QString("screenshot") << QString("screenshot");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(lookup, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // a{sas}: per application id ("" for programs outside a sandbox), the answers kept.
    QMap<QString, QStringList> answers;
    reply.arguments().at(0).value<QDBusArgument>() >> answers;
    return answers.value(QString()).contains("no");
}

int PortalScreenGrabber::askSeconds() {
    // ORV_PORTAL_WAIT_SECONDS: for tests, which cannot wait a minute for every unanswered dialog.
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("ORV_PORTAL_WAIT_SECONDS", &ok);
    return ok ? std::clamp(s, 1, 600) : 60;
}

Result<QImage> PortalScreenGrabber::takeScreenshot() {
    using R = Result<QImage>;
    const int seconds = askSeconds();
    // The desktop may first ask the person in a dialog of its own (GNOME does, the first time),
    // which holds the capture up and which nothing of ours would otherwise mention.
    const PortalWait wait{seconds * 1000, QCoreApplication::translate(
                                              "PortalScreenGrabber",
                                              "The desktop is asking whether Orvindel may take screenshots: choose "
                                              "“Allow” in its dialog.")};
    // KDE's portal writes the picture into the person's Pictures folder and, where there is none
    // (a fresh account, a minimal install), answers "cancelled" without a word: the folder is made
    // first. The portal runs as the same person, with the same folders.
    if (const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        !pictures.isEmpty() && !QDir().mkpath(pictures))
        qCDebug(lcWayland, "no Pictures folder for the portal's screenshot: %s", qUtf8Printable(pictures));
    const PortalAnswer a = portalRequest("org.freedesktop.portal.Screenshot", "Screenshot", {QString()},
                                         {{"interactive", false}, {"modal", false}}, wait);
    switch (a.outcome) {
    case PortalAnswer::Outcome::Granted: break;
    case PortalAnswer::Outcome::Refused:
        return R::failure(QCoreApplication::translate(
            "PortalScreenGrabber", "Taking the screenshot was refused (the desktop asked, and the answer was no)."));
    case PortalAnswer::Outcome::Failed:
        if (screenshotsDeniedByTheDesktop())
            return R::failure(QCoreApplication::translate(
                "PortalScreenGrabber",
                "Taking the screenshot was refused: the desktop keeps the answer “Deny” (its privacy settings "
                "can change it)."));
        return R::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The desktop portal could not take the screenshot."));
    case PortalAnswer::Outcome::NoAnswer:
        return R::failure(
            QCoreApplication::translate("PortalScreenGrabber",
                                        "The desktop did not answer within %1 seconds, so Orvindel stopped "
                                        "waiting for the screenshot. If the desktop's dialog is still open, "
                                        "answer it, then try again.")
                .arg(seconds));
    case PortalAnswer::Outcome::Vanished:
        return R::failure(QCoreApplication::translate(
            "PortalScreenGrabber",
            "The desktop portal quit before it delivered the screenshot (xdg-desktop-portal stopped or crashed); "
            "try again."));
    case PortalAnswer::Outcome::Unreachable:
        return R::failure(
            QCoreApplication::translate(
                "PortalScreenGrabber",
                "Screen capture needs the desktop portal's Screenshot interface, which did not answer: %1")
                .arg(a.detail));
    }
    const QUrl url(a.results.value("uri").toString());
    if (!url.isLocalFile())
        return R::failure(QCoreApplication::translate(
            "PortalScreenGrabber", "The desktop portal gave the screenshot in a form Orvindel cannot read."));
    const QString file = url.toLocalFile();
    QImageReader reader(file);
    // The picture is every screen at once: Qt's default cap of 128 MiB is three 5K screens. A
    // gibibyte is 256 megapixels at four bytes each. (The cap is process-wide: never lowered.)
    QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), 1024));
    QImage image = reader.read();
    // The file was made for this request alone; the picture now lives in memory.
    QFile::remove(file);
    if (image.isNull())
        return R::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The desktop portal's screenshot could not be read: %1")
                .arg(reader.errorString()));
    return image.convertToFormat(QImage::Format_RGB32);
}

Result<QImage> PortalScreenGrabber::grab(const QRect& nativeRect) {
    if (nativeRect.isEmpty())
        return Result<QImage>::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The area to capture is empty."));
    Result<QImage> shot = [] {
        OwnWindowsHidden hidden;
        return takeScreenshot();
    }();
    if (!shot) return shot;
    // The picture spans the whole desktop; where its size differs from the screens' pixels (a
    // desktop that answers in logical points), it is brought to them.
    QRect desktop;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app)
        for (QScreen* s : QGuiApplication::screens()) desktop |= nativeGeometry(s);
    if (desktop.isEmpty()) desktop = QRect(QPoint(0, 0), shot->size());
    QImage image = *shot;
    if (image.size() != desktop.size())
        image = image.scaled(desktop.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect inImage = nativeRect.translated(-desktop.topLeft());
    if (!QRect(QPoint(0, 0), image.size()).contains(inImage))
        return Result<QImage>::failure(
            QCoreApplication::translate("PortalScreenGrabber", "The area to capture lies outside the screens."));
    return image.copy(inImage);
}

}  // namespace platform::wayland
