/*
 * Drives the capture overlay on a live X11 desktop, with real input and a real window of another
 * process. Positions in points go through device() to become native pixels for moveTo(); press()
 * and release() then act wherever the pointer is, so the move comes first. waitForOverlay() should
 * succeed before any input is meant for the overlay. ForeignWindow keeps a child process and the X
 * window id found for it, and its queries and requests run on that id. The helpers block with
 * fixed or bounded waits, since the window manager and the other process answer asynchronously.
 */
#include "OverlaySession.h"

#include "capture/OverlayView.h"
#include "capture/OverlayWindow.h"
#include "platform/ScreenGrabber.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace overlay_test {

namespace {
void xdotool(const QStringList& args) {
    // XTest input needs nothing from this process, so a plain blocking wait will do.
    QProcess p;
    p.start("xdotool", args);
    // A hung tool costs at most ten seconds before it is killed. The second wait lets the process
    // end before its QProcess is destroyed, and the test goes on with just a warning.
    if (!p.waitForFinished(10000)) {
        qWarning("xdotool %s did not finish", qPrintable(args.join(' ')));
        p.kill();
        p.waitForFinished();
    }
    // Let the events reach us and be handled before the next step.
    QTest::qWait(60);
}
}  // namespace

void moveTo(QPoint d) { xdotool({"mousemove", QString::number(d.x()), QString::number(d.y())}); }
// Press and release are separate so that a test can move the pointer between them, which makes a
// drag.
void press(int button) { xdotool({"mousedown", QString::number(button)}); }
void release(int button) { xdotool({"mouseup", QString::number(button)}); }
void key(const QString& name) { xdotool({"key", name}); }

QRect nativeGeometry(QScreen* screen) { return platform::screenGrabber().nativeGeometry(screen); }

// Only the offset is scaled; the screen's origin is already native. With an origin of (1920, 0)
// and ratio 2, the point (10.5, 20) becomes (1941, 40).
QPoint device(QScreen* screen, QPointF points) {
    const double dpr = screen->devicePixelRatio();
    return nativeGeometry(screen).topLeft() + QPoint(qRound(points.x() * dpr), qRound(points.y() * dpr));
}

QList<OverlayWindow*> visibleOverlays() {
    QList<OverlayWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<OverlayWindow*>(w); o && o->isVisible()) out.append(o);
    return out;
}

// A negative count means one overlay for each screen. The count must match exactly, so surplus
// overlays also end in a timeout and false.
bool waitForOverlay(qsizetype screens) {
    if (screens < 0) screens = QGuiApplication::screens().size();
    if (!QTest::qWaitFor([&] { return visibleOverlays().size() == screens; }, 5000)) return false;
    for (OverlayWindow* w : visibleOverlays())
        if (!QTest::qWaitForWindowExposed(w, 5000)) return false;
    // This is Qt's own record of the grabbing widget, which does not prove that the X server has
    // granted the grab; hence the extra wait below, long enough for about seven retries.
    if (!QTest::qWaitFor([] { return QWidget::keyboardGrabber() != nullptr; }, 2000)) return false;
    // The grab itself is retried every 20 ms until the window is viewable.
    QTest::qWait(150);
    return true;
}

ForeignWindow::ForeignWindow(const QString& title, const QRect& g, const QString& background)
    : process_(std::make_unique<QProcess>()) {
    // The geometry is in X notation: a 300 × 200 window at (100, 50) becomes 300x200+100+50.
    process_->start("xlogo", {"-title", title, "-bg", background, "-fg", "#202080", "-geometry",
                              QString("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y())});
    if (!process_->waitForStarted(5000)) return;
    QStringList ids;
    for (int attempt = 0; attempt < 100 && ids.isEmpty(); ++attempt) {
        // The title is used as a regular expression, anchored so that longer titles containing it
        // do not match. The search repeats up to 100 times, 100 ms apart, because a started
        // process has not necessarily mapped its window yet.
        ids = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"})
                  .out.split('\n', Qt::SkipEmptyParts);
        if (ids.isEmpty()) QTest::qWait(100);
    }
    if (ids.isEmpty()) return;
    id_ = ids.first().trimmed().toUInt();
    // The window manager announces its frame shortly after mapping.
    (void)QTest::qWaitFor([&] { return frameRect().isValid(); }, 3000);
    QTest::qWait(300);
}

ForeignWindow::~ForeignWindow() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

QString ForeignWindow::diagnostics() const {
    // Reading standard error drains it, so a second call reports just what arrived since the
    // first.
    return QString("window %1, exit status %2: %3")
        .arg(id_)
        .arg(process_->state() == QProcess::NotRunning
                 ? QString("%1%2")
                       .arg(process_->exitCode())
                       .arg(process_->exitStatus() == QProcess::CrashExit ? " (crashed)" : "")
                 : QString("running"))
        .arg(QString::fromLocal8Bit(process_->readAllStandardError()).trimmed());
}

QRect ForeignWindow::frameRect() const {
    if (!id_) return {};
    const QString info = run("xwininfo", {"-id", QString::number(id_)}).out;
    // A label that is not found counts as 0.
    auto field = [&](const char* name) {
        const QRegularExpression re(QString("%1:\\s+(-?\\d+)").arg(QRegularExpression::escape(name)));
        const auto m = re.match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    const QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    const QString ext = run("xprop", {"-id", QString::number(id_), "_NET_FRAME_EXTENTS"}).out;
    // The extents come in the order left, right, top, bottom, which is why the third capture moves
    // the top edge. A 300 × 200 client at (100, 80) with extents 2, 2, 24, 2 gives a 304 × 226
    // frame at (98, 56). Without the property the result is a null rectangle, which the
    // constructor's wait relies on.
    const auto m = QRegularExpression("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)").match(ext);
    if (!m.hasMatch()) return {};
    return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                           m.captured(4).toInt());
}

void ForeignWindow::raise() const {
    run("xdotool", {"windowactivate", "--sync", QString::number(id_)});
    QTest::qWait(200);
}

void ForeignWindow::keepAbove() const {
    // The EWMH request a pager would send: _NET_WM_STATE, add, _NET_WM_STATE_ABOVE.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !id_) return;
    auto atom = [c](const char* name) {
        // The reply is allocated by xcb and belongs to the caller, so it is freed once the atom is
        // copied out.
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id_;
    ev.type = atom("_NET_WM_STATE");
    ev.data.data32[0] = 1;  // add
    ev.data.data32[1] = atom("_NET_WM_STATE_ABOVE");
    ev.data.data32[3] = 1;  // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The request goes to the root window with the substructure masks because that is where a
    // window manager listens; sent to the window itself it would not reach the manager.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    // xcb buffers requests, so without the flush the message could still be unsent during the
    // wait.
    xcb_flush(c);
    QTest::qWait(300);
}

QStringList imageFiles(const QString& folder) {
    QStringList out;
    // Sorting by time puts the most recently modified file first, so a test can take the first
    // entry as the latest capture.
    for (const QString& f : QDir(folder).entryList({"*.png", "*.jpg"}, QDir::Files, QDir::Time))
        out.append(QDir(folder).filePath(f));
    return out;
}

}  // namespace overlay_test
