// Every test program runs inside a QApplication (offscreen for unit tests, the test session's
// X server for gui tests), so that images, fonts, screens and windows behave as in the program.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
