#include "app/TrayMain.h"

#include "app/AppDelegate.h"
#include "app/InstanceChannel.h"
#include "app/commands/CommandSupport.h"
#include "app/shell/Toast.h"
#include "app/store/Prefs.h"
#include "platform/Display.h"
#include "platform/ScreenGrabber.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <signal.h>

QStringList trayVerbs() {
    return {"full", "area", "ocr", "scroll", "record-area", "record-screen", "stop-recording", "settings", "quit"};
}

bool isTrayVerb(const QString& verb) { return trayVerbs().contains(verb); }

namespace {

// A relaunched instance starts once the old process has gone (at most a few seconds).
void waitForExit(qint64 pid) {
    for (int i = 0; i < 100 && pid > 0 && ::kill(pid_t(pid), 0) == 0; ++i) QThread::msleep(50);
}

}  // namespace

int runTray(int& argc, char** argv, const QString& verb, qint64 afterPid) {
    waitForExit(afterPid);
    if (Status s = platform::displayReachable(); !s) return cli::fail(s.error());
    qputenv("QT_QPA_PLATFORM", "xcb");

    // Ask a running instance first; it needs no GUI of ours.
    {
        QCoreApplication probe(argc, argv);
        if (InstanceChannel::forward(verb.isEmpty() ? QString("ping") : verb)) {
            if (verb.isEmpty()) cli::out("Orvindel is already running.");
            return cli::kOk;
        }
        if (verb == "quit") {
            cli::out("Orvindel is not running.");
            return cli::kOk;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("orvindel");
    QApplication::setApplicationDisplayName("Orvindel");
    QApplication::setQuitOnLastWindowClosed(false);

    InstanceChannel channel;
    QString why;
    if (!channel.listen(&why)) {
        // Lost a race with another instance starting at the same moment: hand over to it.
        if (InstanceChannel::forward(verb.isEmpty() ? QString("ping") : verb)) return cli::kOk;
        return cli::fail("Cannot start: " + why);
    }

    // Before our first window: what lies under our windows must be kept from now on.
    platform::screenGrabber().prepare();

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    channel.onVerb = [&delegate](const QString& v) { delegate.performVerb(v); };
    if (!verb.isEmpty()) QTimer::singleShot(0, &delegate, [&delegate, verb] { delegate.performVerb(verb); });
    if (const QString notice = Prefs::takeNotice(); !notice.isEmpty())
        QTimer::singleShot(0, [notice] { Toast::show(notice); });
    return app.exec();
}
