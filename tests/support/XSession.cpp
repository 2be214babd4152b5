/*
 * Drives the X server by running command-line tools as child processes. A pointer move goes from a
 * global Qt point through device() to xdotool, followed by a short wait for the events. run()
 * waits in a local event loop, so this process keeps handling its own X events meanwhile, and
 * ForeignWindow uses it to find and focus its window.
 */
#include "support/XSession.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace xsession {

Output run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started emits errorOccurred but not finished, so both must end the
    // loop.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    p.start(program, args);
    Output o;
    // A start can fail before the loop runs; its quit would then be lost and exec() would last
    // until the timeout.
    if (p.state() != QProcess::NotRunning) loop.exec();
    if (p.state() != QProcess::NotRunning) {
        qWarning("%s %s did not finish", qPrintable(program), qPrintable(args.join(' ')));
        p.kill();
        p.waitForFinished();
        return o;
    }
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return o;
}

namespace {
void xdotool(const QStringList& args) {
    run("xdotool", args, 10000);
    QTest::qWait(60);  // let the events arrive and be handled
}
}  // namespace

QPoint device(QPointF g) {
    // Qt's global points map to device pixels per screen: Qt keeps each screen's origin at its
    // native position and scales only the offset inside it.
    QScreen* s = QGuiApplication::screenAt(g.toPoint());
    if (!s) s = QGuiApplication::primaryScreen();
    const double dpr = s->devicePixelRatio();
    const QPointF local = g - QPointF(s->geometry().topLeft());
    const QPoint nativeOrigin = s->geometry().topLeft();
    // With a screen at (1920, 0) and a ratio of 2, the point (2020, 50) is (100, 50) inside the
    // screen and becomes (2120, 100).
    return nativeOrigin + QPoint(qRound(local.x() * dpr), qRound(local.y() * dpr));
}

void moveTo(QPointF g) {
    const QPoint d = device(g);
    xdotool({"mousemove", QString::number(d.x()), QString::number(d.y())});
}
void press(int button) { xdotool({"mousedown", QString::number(button)}); }
void release(int button) { xdotool({"mouseup", QString::number(button)}); }
void click(int button) { xdotool({"click", QString::number(button)}); }
void doubleClick() { xdotool({"click", "--repeat", "2", "--delay", "80", "1"}); }
void key(const QString& name) { xdotool({"key", name}); }

std::unique_ptr<QProcess> startXdotool(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->start("xdotool", args);
    p->waitForStarted();
    return p;
}

quint32 focusedWindow() { return run("xdotool", {"getwindowfocus"}).out.trimmed().toUInt(); }

QString wmState(quint32 window) { return run("xprop", {"-id", QString::number(window), "_NET_WM_STATE"}).out; }

ForeignWindow::ForeignWindow(const QString& title) : process_(std::make_unique<QProcess>()) {
    process_->start("xlogo", {"-title", title, "-geometry", "300x200+200+200"});
    if (!process_->waitForStarted(5000)) return;
    // Tries up to 100 times with 100 ms between tries; if the window never shows, `id_` stays 0
    // and activate() does nothing.
    for (int attempt = 0; attempt < 100 && !id_; ++attempt) {
        // The title becomes part of a regular expression, so special characters in it act as a
        // pattern.
        const QStringList ids = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"})
                                    .out.split('\n', Qt::SkipEmptyParts);
        if (!ids.isEmpty()) id_ = ids.first().trimmed().toUInt();
        else QTest::qWait(100);
    }
    QTest::qWait(300);
    activate();
}

ForeignWindow::~ForeignWindow() {
    process_->kill();
    process_->waitForFinished(3000);
}

void ForeignWindow::activate() const {
    if (!id_) return;
    run("xdotool", {"windowactivate", "--sync", QString::number(id_)});
    run("xdotool", {"windowfocus", "--sync", QString::number(id_)});
    QTest::qWait(200);
}

}  // namespace xsession
