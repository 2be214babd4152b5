// Editors, preview tiles and pins of the running tray program opening one another, seen from
// outside as a person sees them: keys and clicks through XTest, windows found and measured with
// xdotool and xwininfo, pixels read back from the screen (scrot) and the clipboard (xclip).
#include "support/TempHome.h"
#include "support/TrayInstance.h"
#include "support/XSession.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <optional>

#include <gtest/gtest.h>

using namespace xsession;

namespace {

double dpr() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

QByteArray output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Our own windows keep being served while the tool runs.
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return p.readAllStandardOutput();
}

QImage clipboardImage() {
    return QImage::fromData(output("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"}), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// Gives the clipboard to xclip with a text, so that the next image on it is a fresh copy.
void clearClipboard() {
    QProcess::startDetached("sh", {"-c", "printf placeholder | xclip -selection clipboard"});
    (void)QTest::qWaitFor([] { return clipboardImage().isNull(); }, 5000);
}

// Presses the copy keys in whichever of our windows has the keyboard and waits for the image.
QImage copyWith(const QString& keys) {
    clearClipboard();
    key(keys);
    QImage copied;
    (void)QTest::qWaitFor([&] { return !(copied = clipboardImage()).isNull(); }, 5000);
    return copied;
}

QImage screenShot(const TempHome& home) {
    const QString path = home.file("screen.png");
    run("scrot", {"-o", path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QStringList visibleWindows(const QString& title) {
    return run("xdotool", {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
        .out.split('\n', Qt::SkipEmptyParts);
}

// A window's rectangle on the X screen, device pixels, without the window manager's frame.
QRect windowRect(const QString& id) {
    const QString info = run("xwininfo", {"-id", id}).out;
    const auto field = [&](const char* name) {
        const QRegularExpressionMatch m = QRegularExpression(QString(name) + R"(:\s*(-?\d+))").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

QString editorTitle(QSize pixels) {
    return QString("Orvindel \u2014 %1 \u00d7 %2 px").arg(pixels.width()).arg(pixels.height());
}

// The scale an image left one of our windows with: its PNG says 72 dots per inch for each pixel
// per point.
double scaleOf(const QImage& copied) { return copied.dotsPerMeterX() * 0.0254 / 72; }

void mouseAtPixel(QPoint device) {
    run("xdotool", {"mousemove", QString::number(device.x()), QString::number(device.y())});
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// How many pixels of `image` differ by more than `tolerance` from the screen at `at`.
int differing(const QImage& screen, QPoint at, const QImage& image, int tolerance, QRect inside = {}) {
    if (inside.isNull()) inside = image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QPoint s = at + QPoint(x, y);
            if (!screen.rect().contains(s) || channelDistance(screen.pixel(s), image.pixel(x, y)) > tolerance) ++count;
        }
    return count;
}

// Where the screen shows `image` at its own pixel size: the place where nearly every pixel
// matches (a canvas may blend its edges a little differently from the exported image).
std::optional<QPoint> findOnScreen(const QImage& screen, const QImage& image) {
    constexpr int kTolerance = 24;
    QList<QPoint> samples;
    for (int j = 1; j < 8; ++j)
        for (int i = 1; i < 8; ++i) samples << QPoint(image.width() * i / 8, image.height() * j / 8);
    for (int y = 0; y + image.height() <= screen.height(); ++y)
        for (int x = 0; x + image.width() <= screen.width(); ++x) {
            int misses = 0;
            for (const QPoint& p : samples)
                if (channelDistance(screen.pixel(x + p.x(), y + p.y()), image.pixel(p)) > kTolerance && ++misses > 2)
                    break;
            if (misses > 2) continue;
            if (differing(screen, {x, y}, image, kTolerance) <= image.width() * image.height() / 50)
                return QPoint(x, y);
        }
    return std::nullopt;
}

// Another program's window for the captures: blocks of noise, so that each piece of it is
// found in only one place on the screen.
class Fixture : public QWidget {
public:
    Fixture() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        const double s = dpr();
        picture_ = QImage(qRound(420 * s), qRound(300 * s), QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < picture_.height(); y += 3)
            for (int x = 0; x < picture_.width(); x += 3) {
                const QRgb c = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
                for (int dy = 0; dy < 3 && y + dy < picture_.height(); ++dy)
                    for (int dx = 0; dx < 3 && x + dx < picture_.width(); ++dx) picture_.setPixel(x + dx, y + dy, c);
            }
        picture_.setDevicePixelRatio(s);
        setFixedSize(420, 300);
        move(60, 60);
        show();
        (void)QTest::qWaitForWindowExposed(this);
        QTest::qWait(300);
    }
    // The picture's device pixels under a rectangle of this window, in points.
    QImage crop(QRectF points) const {
        const double s = dpr();
        return picture_.copy(QRectF(points.topLeft() * s, points.size() * s).toRect())
            .convertToFormat(QImage::Format_RGB32);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(QPointF(0, 0), picture_); }

private:
    QImage picture_;
};

}  // namespace

class JoinedWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // Fresh preferences for the program, set as a user sets them from a shell.
        ASSERT_EQ(runOrvindel({"defaults", "write", "playSound", "-bool", "false"}).exitCode, 0);
        ASSERT_EQ(runOrvindel({"defaults", "write", "bd.auto", "-bool", "false"}).exitCode, 0);
    }

    void setAfterCapture(int value) {
        ASSERT_EQ(runOrvindel({"defaults", "write", "afterCapture", "-int", QString::number(value)}).exitCode, 0);
    }

    // The area shortcut and a drag over `points` of the fixture; returns the pixels selected.
    QImage captureArea(Fixture& fixture, QRectF points) {
        fixture.show();
        fixture.raise();
        QTest::qWait(200);
        key("ctrl+shift+2");
        EXPECT_TRUE(QTest::qWaitFor([] { return !visibleWindows("Orvindel selection").isEmpty(); }, 5000));
        QTest::qWait(200);
        const QPointF origin = fixture.mapToGlobal(QPointF(0, 0));
        moveTo(origin + points.topLeft());
        press();
        moveTo(origin + points.center());
        moveTo(origin + points.bottomRight());
        release();
        EXPECT_TRUE(QTest::qWaitFor([] { return visibleWindows("Orvindel selection").isEmpty(); }, 5000));
        return fixture.crop(points);
    }

    // The editor window on an image of this pixel size, given the keyboard.
    QString waitForEditor(QSize pixels) {
        QStringList found;
        (void)QTest::qWaitFor([&] { return !(found = visibleWindows(editorTitle(pixels))).isEmpty(); }, 8000);
        if (found.isEmpty()) return {};
        run("xdotool", {"windowactivate", "--sync", found.first()});
        QTest::qWait(300);
        return found.first();
    }

    QString waitForPin() {
        QStringList found;
        (void)QTest::qWaitFor([&] { return !(found = visibleWindows("Pinned image")).isEmpty(); }, 5000);
        QTest::qWait(300);
        return found.isEmpty() ? QString() : found.first();
    }

    void saveArtefact(const QString& name) {
        run("scrot", {"-o", artifactsDir() + QString("/joined-%1-scale%2.png").arg(name).arg(dpr())});
    }

    TempHome home;
};

// With the editor after each capture: the capture opens it on the selection, its pin lands over
// the place where the editor showed the image and holds the finished image, and the pin's
// "Edit…" brings back an editor on exactly those pixels.
TEST_F(JoinedWindows, CaptureEditPinAndEditThePinAgain) {
    setAfterCapture(1);
    Fixture fixture;
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    const double s = dpr();
    const QImage selected = captureArea(fixture, QRectF(20, 30, 240, 100));
    const QString editor = waitForEditor(selected.size());
    ASSERT_FALSE(editor.isEmpty()) << "no editor on " << editorTitle(selected.size()).toStdString();
    fixture.hide();
    QTest::qWait(200);
    EXPECT_EQ(copyWith("ctrl+c"), selected) << "the editor is not on the selected pixels";

    // A box drawn on it and the background switched on: the finished image is neither the
    // capture nor its size.
    std::optional<QPoint> imageAt = findOnScreen(screenShot(home), selected);
    ASSERT_TRUE(imageAt) << "the editor does not show the capture at its size";
    key("r");
    mouseAtPixel(*imageAt + QPoint(qRound(30 * s), qRound(20 * s)));
    press();
    mouseAtPixel(*imageAt + QPoint(qRound(90 * s), qRound(50 * s)));
    mouseAtPixel(*imageAt + QPoint(qRound(150 * s), qRound(80 * s)));
    release();
    key("ctrl+b");
    QTest::qWait(300);
    const QImage finished = copyWith("ctrl+c");
    ASSERT_FALSE(finished.isNull());
    ASSERT_GT(finished.width(), selected.width()) << "no background around the image";
    const std::optional<QPoint> finishedAt = findOnScreen(screenShot(home), finished);
    ASSERT_TRUE(finishedAt) << "the editor does not show its finished image";
    saveArtefact("editor-before-pin");

    key("ctrl+p");
    const QString pin = waitForPin();
    ASSERT_FALSE(pin.isEmpty()) << "Ctrl+P made no pin";
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleWindows(editorTitle(selected.size())).isEmpty(); }, 3000))
        << "the editor stayed open";
    const QRect pinRect = windowRect(pin);
    SCOPED_TRACE(QString("pin at %1,%2 %3x%4, image was at %5,%6")
                     .arg(pinRect.x())
                     .arg(pinRect.y())
                     .arg(pinRect.width())
                     .arg(pinRect.height())
                     .arg(finishedAt->x())
                     .arg(finishedAt->y())
                     .toStdString());
    EXPECT_NEAR(pinRect.x(), finishedAt->x(), 1);
    EXPECT_NEAR(pinRect.y(), finishedAt->y(), 1);
    EXPECT_NEAR(pinRect.width(), finished.width(), 1);
    EXPECT_NEAR(pinRect.height(), finished.height(), 1);
    saveArtefact("pin-from-editor");
    // What it shows, inside its thin border, is the finished image pixel for pixel.
    const QImage shown = screenShot(home);
    const int border = int(std::ceil(s));
    if (pinRect.size() == finished.size()) {
        EXPECT_EQ(differing(shown, pinRect.topLeft(), finished, 2,
                            finished.rect().adjusted(border, border, -border, -border)),
                  0);
    }
    const QImage pinned = copyWith("ctrl+c");
    EXPECT_EQ(pinned, finished) << "the pin does not hold the editor's finished image";
    EXPECT_NEAR(scaleOf(pinned), s, 0.01);

    // "Edit…" from its context menu: the pin goes, an editor comes on the pinned pixels.
    mouseAtPixel(pinRect.center());
    click(3);
    QTest::qWait(500);
    saveArtefact("pin-menu");
    for (const char* k : {"Down", "Down", "Down", "Return"}) key(k);
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleWindows("Pinned image").isEmpty(); }, 3000)) << "the pin stayed";
    const QString again = waitForEditor(finished.size());
    ASSERT_FALSE(again.isEmpty()) << "no editor on " << editorTitle(finished.size()).toStdString();
    const QImage reopened = copyWith("ctrl+c");
    EXPECT_EQ(reopened, finished) << "the new editor is not on exactly the pinned pixels";
    EXPECT_NEAR(scaleOf(reopened), s, 0.01) << "the new editor lost the pin's scale";

    // And round again: that editor's pin lands where it shows the pixels.
    const std::optional<QPoint> reopenedAt = findOnScreen(screenShot(home), finished);
    ASSERT_TRUE(reopenedAt) << "the new editor does not show the pinned pixels at their size";
    key("ctrl+p");
    const QString second = waitForPin();
    ASSERT_FALSE(second.isEmpty()) << "Ctrl+P in the reopened editor made no pin";
    const QRect secondRect = windowRect(second);
    EXPECT_NEAR(secondRect.x(), reopenedAt->x(), 1);
    EXPECT_NEAR(secondRect.y(), reopenedAt->y(), 1);
    EXPECT_NEAR(secondRect.width(), finished.width(), 1);
    EXPECT_EQ(copyWith("ctrl+c"), finished);
    key("Escape");
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleWindows("Pinned image").isEmpty(); }, 3000));
}

// With the floating preview after each capture: the tile's edit button opens an editor on the
// capture, and its pin button pins the capture at its natural size in the middle of the screen.
TEST_F(JoinedWindows, TileButtonsOpenAnEditorAndMakeAPin) {
    setAfterCapture(0);
    Fixture fixture;
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    const double s = dpr();
    // The row of 30-point buttons with 8 points between them, centred in the tile: edit, copy,
    // save, pin.
    const struct Row {
        const char* name;
        double offset;  // of the button's centre from the tile's, points
    } rows[] = {{"edit", -57}, {"pin", 57}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QImage selected = captureArea(fixture, QRectF(40, 40, 200, 120));
        fixture.hide();
        QStringList tiles;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(tiles = visibleWindows("Orvindel preview")).isEmpty(); }, 5000));
        QTest::qWait(700);  // until it has slid in
        const QRect tile = windowRect(tiles.first());
        mouseAtPixel(tile.center());
        mouseAtPixel(tile.center() + QPoint(1, 1));
        QTest::qWait(400);
        saveArtefact(QString("tile-before-%1").arg(r.name));
        mouseAtPixel(tile.center() + QPoint(qRound(r.offset * s), 0));
        QTest::qWait(100);
        click();
        EXPECT_TRUE(QTest::qWaitFor([] { return visibleWindows("Orvindel preview").isEmpty(); }, 3000))
            << "the tile stayed";
        if (std::string(r.name) == "edit") {
            const QString editor = waitForEditor(selected.size());
            ASSERT_FALSE(editor.isEmpty()) << "no editor on " << editorTitle(selected.size()).toStdString();
            const QImage edited = copyWith("ctrl+c");
            EXPECT_EQ(edited, selected);
            EXPECT_NEAR(scaleOf(edited), s, 0.01);
            key("ctrl+w");
            EXPECT_TRUE(QTest::qWaitFor([&] { return visibleWindows(editorTitle(selected.size())).isEmpty(); }, 3000));
        } else {
            const QString pin = waitForPin();
            ASSERT_FALSE(pin.isEmpty()) << "the pin button made no pin";
            const QRect pinRect = windowRect(pin);
            EXPECT_EQ(pinRect.size(), selected.size());
            const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
            const QPointF centre(available.x() + available.width() / 2.0, available.y() + available.height() / 2.0);
            EXPECT_NEAR(pinRect.x() + pinRect.width() / 2.0, centre.x() * s, s);
            EXPECT_NEAR(pinRect.y() + pinRect.height() / 2.0, centre.y() * s, s);
            const QImage pinned = copyWith("ctrl+c");
            EXPECT_EQ(pinned, selected) << "the pin does not hold the capture";
            EXPECT_NEAR(scaleOf(pinned), s, 0.01);
            key("Escape");
            EXPECT_TRUE(QTest::qWaitFor([] { return visibleWindows("Pinned image").isEmpty(); }, 3000));
        }
    }
}

// A capture larger than the editor can show: the pin takes the editor's reduced display size at
// the image's place, yet holds every pixel, so its "Edit…" works on the full capture.
TEST_F(JoinedWindows, ZoomedOutEditorPinsAtItsDisplaySizeWithEveryPixel) {
    setAfterCapture(1);
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    const double s = dpr();
    const QSize screenPixels = QGuiApplication::primaryScreen()->geometry().size() * s;
    ASSERT_EQ(runOrvindel({"full"}).exitCode, 0);
    const QString editor = waitForEditor(screenPixels);
    ASSERT_FALSE(editor.isEmpty()) << "no editor on " << editorTitle(screenPixels).toStdString();
    const QRect editorRect = windowRect(editor);
    const QImage finished = copyWith("ctrl+c");
    ASSERT_EQ(finished.size(), screenPixels);

    key("ctrl+p");
    const QString pin = waitForPin();
    ASSERT_FALSE(pin.isEmpty()) << "Ctrl+P made no pin";
    const QRect pinRect = windowRect(pin);
    EXPECT_LT(pinRect.width(), screenPixels.width()) << "not at the editor's reduced size";
    EXPECT_TRUE(editorRect.contains(pinRect)) << "the pin is not where the editor showed the image";
    EXPECT_NEAR(pinRect.x() + pinRect.width() / 2.0, editorRect.x() + editorRect.width() / 2.0, 1.5)
        << "the image is centred in the editor, and so is its pin";
    EXPECT_NEAR(double(pinRect.width()) / pinRect.height(), double(screenPixels.width()) / screenPixels.height(), 0.02);
    const QImage pinned = copyWith("ctrl+c");
    EXPECT_EQ(pinned, finished) << "the pin holds less than the whole capture";
    EXPECT_NEAR(scaleOf(pinned), s, 0.01);
    key("Escape");
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleWindows("Pinned image").isEmpty(); }, 3000));
}
