#pragma once

#include "scroll/ScrollStitcher.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

class QLabel;
class QPushButton;
class QScreen;
class QWidget;

// One scrolling capture of a screen region: a dashed border marks the region, a small panel
// shows the progress with Auto-scroll, Cancel and Done, and a loop grabs the region every 110 ms
// (220 ms while auto-scrolling) and stitches the frames. The result is delivered like any other
// capture. At most one runs at a time (current()).
class ScrollCaptureSession : public QObject {
    Q_OBJECT
public:
    // Starts a session on `rect` (points, origin at the screen's bottom-left, y upwards); ignored
    // while one runs.
    static void start(QScreen* screen, const QRectF& rect);
    static ScrollCaptureSession* current();

    // Ends the session exactly once; with `save`, the stitched image is delivered.
    void finish(bool save);
    void doneClicked() { finish(true); }
    void cancelClicked() { finish(false); }
    void toggleAuto();

    QWidget* border() const { return border_; }
    QWidget* panel() const { return panel_; }
    // Whether Escape and Return are global keys here (else they go to the panel, which has the focus).
    bool globalKeys() const { return globalKeys_; }
    // The whole status line; the label shows it cut short at its tail when it does not fit.
    QString statusText() const;
    void showStatus(const QString& text);
    bool autoScroll() const { return autoScroll_; }

    // Where the panel goes (Qt's top-left global coordinates): below the region, else above it,
    // else inside it near its bottom edge; never closer than 8 points to the screen's sides.
    static QPoint panelPosition(const QRect& area, const QRect& visible, const QSize& panel);
    // "N pt tall" for a stitched height in pixels.
    static QString sizeText(int pixels, double scale);

private:
    ScrollCaptureSession(QScreen* screen, const QRect& rect);
    ~ScrollCaptureSession() override;
    // Escape and Return as global keys where the session has them (then the panel never takes
    // the focus); elsewhere the panel takes the focus and they reach it.
    void registerKeys();
    void showBorder();
    void showPanel();
    void begin();
    void tick();
    void handle(const ScrollStitcher::Status& status);
    void setStatus(const QString& text, bool warning);
    // Ends the session over a capture failure and says why in the capture-error alert.
    void fail(const QString& error);
    QRect areaInGlobal() const;

    QPointer<QScreen> screen_;
    QRect rect_;  // points, bottom-left origin, integral
    double scale_ = 1;
    ScrollStitcher stitcher_;
    QWidget* border_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* autoButton_ = nullptr;
    bool running_ = true;
    bool autoScroll_ = false;
    bool globalKeys_ = false;
    int idleTicks_ = 0;
    int failedGrabs_ = 0;  // in a row
    static constexpr int kMaxFailedGrabs = 5;
    QString statusText_;
};
