#include "app/AppDelegate.h"
#include "app/InstanceChannel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

TEST(AppRules, ElapsedAndPreviewToggle) {
    const std::pair<qint64, const char*> times[] = {{7, "0:07"}, {65, "1:05"}, {7200, "120:00"}, {4530, "75:30"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(formatElapsed(seconds), text) << seconds;
    EXPECT_EQ(nextAfterCapture(0), 1);
    EXPECT_EQ(nextAfterCapture(1), 0);
    EXPECT_EQ(nextAfterCapture(2), 0);
}

TEST(AppRules, DisplayNamesOfOneDisplayAgree) {
    const std::pair<const char*, const char*> cases[] = {
        {":0", ":0"},
        {":0.0", ":0"},
        {"unix:0", ":0"},
        {"unix:0.0", ":0"},
        {" :0 ", ":0"},
        {":00", ":0"},
        {":12.0", ":12"},
        {":0.1", ":0.1"},            // another screen of the display
        {"host:0", "host:0"},        // another machine's display
        {"localhost:10.0", "localhost:10"},  // a forwarded display is not the local :10
        {"/tmp/launch-a/org.x:0", "_tmp_launch-a_org.x:0"},  // a socket path stays one file name
        {"../../x", ".._.._x"},
        {"", "none"},
    };
    for (const auto& [display, normal] : cases) EXPECT_EQ(normalizedDisplay(display), normal) << display;
}

TEST(AppRules, OneLockHolderPerDisplay) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedDisplay = qgetenv("DISPLAY");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("DISPLAY", ":7");
    {
        auto first = std::make_unique<InstanceChannel>();
        ASSERT_TRUE(first->claim().ok());
        EXPECT_TRUE(*first->claim()) << "claiming again keeps the lock";
        InstanceChannel second;
        qputenv("DISPLAY", "unix:7.0");  // the same display spelled otherwise
        ASSERT_TRUE(second.claim().ok());
        EXPECT_FALSE(*second.claim());
        EXPECT_FALSE(second.listen().ok());
        qputenv("DISPLAY", ":8");
        InstanceChannel elsewhere;
        EXPECT_TRUE(*elsewhere.claim()) << "another display has its own lock";
        qputenv("DISPLAY", ":7");
        first.reset();
        EXPECT_TRUE(*second.claim()) << "the lock is free once its holder has gone";
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("DISPLAY", savedDisplay);
}
