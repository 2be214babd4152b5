// Toasts where windows cannot fade (Qt's offscreen platform here, Wayland in a session): the toast
// still comes and goes, and Qt is never asked for an opacity it would answer with a warning. (The
// offscreen platform also warns about window shapes and raising, which a real display does not.)
#include "shell/Toast.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
QStringList& messages() {
    static QStringList m;
    return m;
}
}  // namespace

TEST(Toast, ComesAndGoesQuietlyWhereWindowsCannotFade) {
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    messages().clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m.contains("opacity")) messages() << m;
        });
    Toast::show("Copied to clipboard");
    QPointer<QWidget> toast = Toast::current();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast || !toast->isVisible(); }, 10000));
    EXPECT_EQ(Toast::current(), nullptr);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// A long text (as the hint about binding the commands) is wrapped within the screen, every word of
// it on the toast; a short one stays one line, as wide as its text.
TEST(Toast, ALongTextWrapsWithinTheScreenAndAShortOneStaysOneLine) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect available = screen->availableGeometry();
    const QString longText = QString("Bind the commands in your desktop's keyboard settings instead: ").repeated(5);
    struct Case {
        QString text;
        bool wraps;
    };
    for (const Case& c : {Case{"Saved", false}, Case{longText, true}}) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        Toast::show(c.text);
        QWidget* toast = Toast::current();
        ASSERT_TRUE(toast);
        EXPECT_TRUE(available.contains(toast->geometry()))
            << toast->geometry().x() << "," << toast->geometry().y() << " " << toast->width() << "x" << toast->height();
        EXPECT_EQ(toast->height() > 36, c.wraps) << toast->height();  // one line: as high as ever
        // Its lines, at the toast's font, hold the whole text: nothing is cut at either end.
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(13);
        font.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font);
        const int lines = 1 + qRound(double(toast->height() - 36) / metrics.lineSpacing());
        const int spaceAtBreaks = metrics.horizontalAdvance(' ') * lines;
        EXPECT_GE(lines * (toast->width() - 32) + spaceAtBreaks, metrics.horizontalAdvance(c.text)) << lines;
        toast->close();
    }
}
