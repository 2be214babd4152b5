#include "imageio/PngEncoder.h"
#include "platform/Clipboard.h"
#include "recognition/OCR.h"
#include "support/StoredPrefs.h"
#include "wayland/WaylandHelpers.h"

#include <QRandomGenerator>

using namespace waylandtest;

namespace {

// What another program pastes: wl-paste's output for `type` (or its list of types).
QByteArray paste(const QStringList& args) {
    QProcess p;
    p.start("wl-paste", args);
    // Our own process serves the paste: its events must keep flowing while wl-paste reads.
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

QStringList pastedTypes() { return QString::fromUtf8(paste({"--list-types"})).split('\n', Qt::SkipEmptyParts); }

bool samePixels(const QImage& a, const QImage& b) {
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// GNOME has no data-control protocol: there a program in the background cannot set the clipboard,
// and the toast says so instead.
#define ORV_NEEDS_DATA_CONTROL()                                                                         \
    if (waylandtest::sessionDesktop() == "gnome") GTEST_SKIP() << "GNOME offers programs no data-control clipboard"

// The key binding's case: the tray instance, asked by a second process, has no window with the
// keyboard focus; the capture must still be what other programs paste.
TEST(WaylandClipboard, TheFullVerbPutsTheCaptureOnTheClipboardWithoutFocus) {
    ORV_NEEDS_DATA_CONTROL();
    TempHome home;
    storePref("autoSave", true);
    storePref("copyToClipboard", true);
    storePref("afterCapture", 2);  // nothing opens
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    const ProcessResult verb = runOrvindel({"full"});
    EXPECT_EQ(verb.exitCode, 0) << verb.err.toStdString();
    const QString folder = home.file("Pictures/Orvindel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newestFile(folder).isEmpty(); }, 20000)) << "nothing saved";
    const QString saved = newestFile(folder);
    ASSERT_TRUE(QTest::qWaitFor([] { return pastedTypes().contains("image/png"); }, 10000))
        << pastedTypes().join(' ').toStdString();
    const QImage pasted = QImage::fromData(paste({"--no-newline", "--type", "image/png"}), "PNG");
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(pasted.size(), screen->size() * screen->devicePixelRatio());
    EXPECT_TRUE(samePixels(pasted, QImage(saved))) << "the clipboard's image is not the saved one";

    // Another program copying replaces ours, and what is pasted then is theirs alone.
    int rc = -1;
    run("wl-copy", {"--paste-once", "from another program"}, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(paste({"--no-newline"}), "from another program");
    EXPECT_FALSE(pastedTypes().contains("image/png"));

    EXPECT_EQ(runOrvindel({"quit"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.state() == QProcess::NotRunning; }, 10000));
    if (tray.state() != QProcess::NotRunning) tray.kill();
    tray.waitForFinished(2000);
}

// Recognised text under every name text is asked for by, and the same text under each.
TEST(WaylandClipboard, RecognisedTextIsPastedUnderEachTextType) {
    ORV_NEEDS_DATA_CONTROL();
    const QString text = QString::fromUtf8("Größe: 12 × 3\nsecond line");
    EXPECT_EQ(OCR::copyToClipboard(text), "Copied text (2 lines)");
    const QStringList types = pastedTypes();
    for (const char* type : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(types.contains(type)) << types.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(paste({"--no-newline", "--type", type})), text);
    }
}

// An 8K capture is far larger than a pipe holds: it must arrive whole, and a reader that gives up
// half way must not take the program with it.
TEST(WaylandClipboard, AnEightKImageIsServedWholeAndAnAbandonedPasteIsHarmless) {
    ORV_NEEDS_DATA_CONTROL();
    QImage image(7680, 4320, QImage::Format_RGB32);
    QRandomGenerator noise(24);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = 0xff000000u | (noise.generate() & 0x3f3f3fu) | (x * 255 / 7680);
    }
    const QByteArray png = PngEncoder::encode(image, 72.0);
    ASSERT_GT(png.size(), 40 << 20);
    auto mime = std::make_unique<QMimeData>();
    mime->setData("image/png", png);
    ASSERT_TRUE(platform::clipboard().set(std::move(mime)).ok());

    // A reader that closes its end after the first bytes.
    QProcess quitter;
    quitter.start("sh", {"-c", "wl-paste --type image/png | head -c 1000 >/dev/null"});
    (void)QTest::qWaitFor([&] { return quitter.state() == QProcess::NotRunning; }, 60000);

    const QByteArray pasted = paste({"--no-newline", "--type", "image/png"});
    EXPECT_EQ(pasted.size(), png.size());
    EXPECT_TRUE(pasted == png) << "the pasted bytes differ";
}
