// Every test program runs inside a QApplication (offscreen for unit tests, the test session's
// X server for gui tests), so that images, fonts, screens and windows behave as in the program.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // As the program does on Wayland: the windows keep the positions they are given.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) qputenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
