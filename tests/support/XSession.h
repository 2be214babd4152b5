#pragma once

// Helpers for tests on the session's X server: XTest input (xdotool) at global Qt points,
// external programs run while Qt's event loop keeps running (our process must keep answering
// the X server, for clipboard and drag-and-drop requests), and window-manager queries.
#include <QPoint>
#include <QPointF>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QScreen;

namespace xsession {

struct Output {
    int exitCode = -1;
    QString out;
};
Output run(const QString& program, const QStringList& args, int timeoutMs = 20000);

// The X screen's device pixel under a global Qt point.
QPoint device(QPointF globalPoints);
void moveTo(QPointF globalPoints);
void press(int button = 1);
void release(int button = 1);
void click(int button = 1);
void doubleClick();
void key(const QString& name);
// xdotool with these arguments, started and left running (for gestures during which this
// process sits in a nested event loop, such as a drag).
std::unique_ptr<QProcess> startXdotool(const QStringList& args);

// The X window that has the input focus, as the server says.
quint32 focusedWindow();
// The _NET_WM_STATE atoms of a window, as xprop prints them.
QString wmState(quint32 window);

// Another program's window that takes the focus; closed when the object goes.
class ForeignWindow {
public:
    explicit ForeignWindow(const QString& title);
    ~ForeignWindow();
    quint32 id() const { return id_; }
    void activate() const;

private:
    std::unique_ptr<QProcess> process_;
    quint32 id_ = 0;
};

}  // namespace xsession
