#include "app/TrayMain.h"

#include "app/AppDelegate.h"
#include "app/InstanceChannel.h"
#include "app/Log.h"
#include "app/commands/CommandSupport.h"
#include "shell/Toast.h"
#include "shell/Translations.h"
#include "store/Prefs.h"
#include "platform/Session.h"
#include "platform/ScreenGrabber.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <optional>

#include <QSocketNotifier>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

QStringList trayVerbs() { return InstanceChannel::verbs(); }

bool isTrayVerb(const QString& verb) { return trayVerbs().contains(verb); }

namespace {

// How long a client waits for the running tray to take its verb: long enough for a tray busy
// with a slow capture, short enough for a key binding whose tray is stuck.
constexpr int kAnswerWithinMs = 10000;
// How long a client waits for another starter to begin listening.
constexpr int kListenWithinMs = 15000;

// The exit status and message when the tray did not take `verb` (empty for a plain start), or
// nothing when it did.
std::optional<int> unlessRan(const InstanceChannel::Sent& sent, const QString& verb) {
    using Outcome = InstanceChannel::Outcome;
    switch (sent.outcome) {
    case Outcome::ran: return std::nullopt;
    case Outcome::refused:
        (void)cli::fail(QCoreApplication::translate("TrayMain", "Orvindel refused '%1': %2").arg(verb, sent.reason));
        return cli::kMisuse;
    case Outcome::noAnswer:
        if (verb.isEmpty())
            return cli::fail(QCoreApplication::translate("TrayMain", "Cannot start: Orvindel is running but did not answer within %1 s")
                                 .arg(kAnswerWithinMs / 1000));
        return cli::fail(QCoreApplication::translate("TrayMain", "Orvindel did not answer within %1 s; '%2' was not run").arg(kAnswerWithinMs / 1000).arg(verb));
    case Outcome::notListening:
        if (verb.isEmpty())
            return cli::fail(
                QCoreApplication::translate("TrayMain", "Cannot start: another Orvindel holds %1 but does not answer").arg(InstanceChannel::lockPath()));
        return cli::fail(QCoreApplication::translate("TrayMain", "Orvindel holds %1 but does not answer; '%2' was not run")
                             .arg(InstanceChannel::lockPath(), verb));
    }
    return std::nullopt;
}

// A relaunched instance starts once the old process has gone (at most a few seconds).
void waitForExit(qint64 pid) {
    for (int i = 0; i < 100 && pid > 0 && ::kill(pid_t(pid), 0) == 0; ++i) QThread::msleep(50);
}

// SIGTERM and SIGINT (a logout, `kill`, Ctrl+C) end the program through its normal quit, so a
// running recording is finished rather than cut off. The handler only writes a byte.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &b, 1);
}

void quitOnTermination(AppDelegate& delegate) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &delegate);
    QObject::connect(notifier, &QSocketNotifier::activated, &delegate, [&delegate] {
        char b;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &b, 1);
        delegate.quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int runTray(int& argc, char** argv, const QString& verb, qint64 afterPid) {
    waitForExit(afterPid);
    const QString handed = verb.isEmpty() ? QString("ping") : verb;
    InstanceChannel channel;
    // Ask a running instance first; it needs no GUI of ours.
    {
        QCoreApplication probe(argc, argv);
        Translations::install();
        // Checked with the translations loaded, so that the cause is told in the person's language.
        if (Status s = platform::sessionReachable(); !s) return cli::fail(s.error());
        const auto handedOver = [&](const InstanceChannel::Sent& sent) {
            if (const std::optional<int> status = unlessRan(sent, verb)) return *status;
            if (verb.isEmpty()) cli::out(QCoreApplication::translate("TrayMain", "Orvindel is already running."));
            return cli::kOk;
        };
        const InstanceChannel::Sent sent = InstanceChannel::send(handed, kAnswerWithinMs);
        if (sent.outcome != InstanceChannel::Outcome::notListening) return handedOver(sent);
        const Result<bool> claimed = channel.claim();
        if (!claimed)
            return cli::fail(QCoreApplication::translate("TrayMain", "Cannot start: %1").arg(claimed.error()));
        if (!*claimed) {
            // Another starter holds the lock and does not listen yet: it is starting, so the verb
            // goes to it as soon as it listens.
            return handedOver(InstanceChannel::sendWhenListening(handed, kListenWithinMs, kAnswerWithinMs));
        }
        if (verb == "quit") {
            cli::out(QCoreApplication::translate("TrayMain", "Orvindel is not running."));

            return cli::kOk;
        }
    }

    platform::setQtEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName("orvindel");
    Translations::install();

    // No display name: Qt would append it to every window title ("Orvindel Settings — Orvindel").
    QApplication::setQuitOnLastWindowClosed(false);

    if (Status s = channel.listen(); !s)
        return cli::fail(QCoreApplication::translate("TrayMain", "Cannot start: %1").arg(s.error()));

    // Before our first window: what lies under our windows must be kept from now on.
    // Without it captures fail with the capture-error alert, which names the cause; say it once here too.
    if (Status s = platform::screenGrabber().prepare(); !s) qCWarning(lcApp, "%s", qUtf8Printable(s.error()));

    AppDelegate delegate;
    delegate.start();
    channel.onVerb = [&delegate](const QString& v) { delegate.performVerb(v); };
    quitOnTermination(delegate);
    if (!verb.isEmpty()) QTimer::singleShot(0, &delegate, [&delegate, verb] { delegate.performVerb(verb); });
    if (const QString notice = Prefs::takeNotice(); !notice.isEmpty())
        QTimer::singleShot(0, [notice] { Toast::show(notice); });
    return app.exec();
}
