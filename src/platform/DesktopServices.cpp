#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <mutex>

namespace platform {

void revealInFileManager(const QString& path) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage) openFolder(QFileInfo(path).absolutePath());
}

void openFolder(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

namespace {
std::mutex noticeMutex;
std::function<void(const QString&)>& noticeHandler() {
    static std::function<void(const QString&)> h;
    return h;
}
}  // namespace

void setDesktopNoticeHandler(std::function<void(const QString&)> handler) {
    std::lock_guard guard(noticeMutex);
    noticeHandler() = std::move(handler);
}

void desktopNotice(const QString& text) {
    std::function<void(const QString&)> handler;
    {
        std::lock_guard guard(noticeMutex);
        handler = noticeHandler();
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!handler || !app) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        std::fflush(stderr);
        return;
    }
    // Queued even on the GUI thread: a portal request waits there in a local event loop, which
    // runs posted calls.
    QMetaObject::invokeMethod(app, [handler, text] { handler(text); }, Qt::QueuedConnection);
}

}  // namespace platform
