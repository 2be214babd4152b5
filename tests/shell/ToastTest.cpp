// Toasts where windows cannot fade (Qt's offscreen platform here, Wayland in a session): the toast
// still comes and goes, and Qt is never asked for an opacity it would answer with a warning. (The
// offscreen platform also warns about window shapes and raising, which a real display does not.)
#include "shell/Toast.h"

#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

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
