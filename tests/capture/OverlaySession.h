#pragma once

// Helpers for the overlay's tests on the session's X server: input through XTest (xdotool),
// other programs' windows (xlogo), and waiting for the overlay without blocking Qt's event loop
// (our process must keep answering the X server, for example clipboard requests).
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include "support/XSession.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class OverlayWindow;
class QScreen;

namespace overlay_test {

// Runs a program while Qt's event loop keeps running.
using xsession::Output;
using xsession::run;

// XTest input at X screen (device pixel) positions.
void moveTo(QPoint device);
void press(int button = 1);
void release(int button = 1);
void key(const QString& name);

// The X screen's device pixels of a point given in a screen's own Qt points.
QPoint device(QScreen* screen, QPointF points);
QRect nativeGeometry(QScreen* screen);

// Our overlay windows now visible.
QList<OverlayWindow*> visibleOverlays();
// Waits until an overlay is up on every screen (or on as many as given), exposed, and holding
// the keyboard.
bool waitForOverlay(qsizetype screens = -1);

// Another program's window; closed when the object goes.
class ForeignWindow {
public:
    ForeignWindow(const QString& title, const QRect& clientGeometry, const QString& background);
    ~ForeignWindow();
    bool ok() const { return id_ != 0 && process_->state() == QProcess::Running; }
    // What the program said, for a failure message.
    QString diagnostics() const;
    quint32 id() const { return id_; }
    // The client rectangle with the window manager's frame, X screen pixels.
    QRect frameRect() const;
    void raise() const;
    // Asks the window manager to keep the window above the others.
    void keepAbove() const;

private:
    std::unique_ptr<QProcess> process_;
    quint32 id_ = 0;
};

// The image files of a folder, newest first.
QStringList imageFiles(const QString& folder);

}  // namespace overlay_test
