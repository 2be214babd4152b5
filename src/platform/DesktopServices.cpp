#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// xdg-open runs some applications in its own process and returns only when they end: a launch
// still running after this long has found its application.
constexpr int kLaunchSettleMs = 1500;

QString cannotOpen(const QString& path, const QString& why) {
    return QCoreApplication::translate("Desktop", "Cannot open %1: %2").arg(QDir::toNativeSeparators(path), why);
}

QString noApplication(const QString& path) {
    return cannotOpen(path, QCoreApplication::translate("Desktop", "no application is set up to open it."));
}

// Why xdg-open ended without opening (its documented exit statuses).
QString launchFailure(const QString& path, int code, QProcess::ExitStatus how) {
    if (how == QProcess::NormalExit && code == 3) return noApplication(path);
    if (how == QProcess::NormalExit && code == 2)
        return cannotOpen(path, QCoreApplication::translate("Desktop", "it is no longer there."));
    return cannotOpen(path, QCoreApplication::translate("Desktop", "the application set up for it failed."));
}

// QDesktopServices only says whether a launcher started, never whether it found an application:
// xdg-open is run here so that its answer can be told.
void launch(const QString& path, Opened done) {
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) {
        // Qt's own search (the desktop's opener, a browser) is all there is without xdg-open.
        const bool started = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        done(started ? Status(Done{}) : Status::failure(noApplication(path)));
        return;
    }
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({QFileInfo(path).absoluteFilePath()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto pending = std::make_shared<Opened>(std::move(done));
    auto answer = [pending](const Status& s) {
        if (!*pending) return;
        const Opened d = std::move(*pending);
        *pending = nullptr;
        d(s);
    };
    QObject::connect(process, &QProcess::finished, process, [process, path, answer](int code, QProcess::ExitStatus how) {
        answer(how == QProcess::NormalExit && code == 0 ? Status(Done{})
                                                        : Status::failure(launchFailure(path, code, how)));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, path, answer](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        answer(Status::failure(noApplication(path)));
        process->deleteLater();
    });
    QTimer::singleShot(kLaunchSettleMs, process, [answer] { answer(Done{}); });
    process->start();
}

}  // namespace

void openFile(const QString& path, Opened done) { launch(path, std::move(done)); }

void revealInFileManager(const QString& path, Opened done) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ReplyMessage) return done(Done{});
    openFolder(QFileInfo(path).absolutePath(), std::move(done));
}

void openFolder(const QString& path, Opened done) { launch(path, std::move(done)); }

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
