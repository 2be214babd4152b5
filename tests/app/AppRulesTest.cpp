#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include <utility>

TEST(AppRules, ElapsedAndPreviewToggle) {
    const std::pair<qint64, const char*> times[] = {{7, "0:07"}, {65, "1:05"}, {7200, "120:00"}, {4530, "75:30"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(formatElapsed(seconds), text) << seconds;
    EXPECT_EQ(nextAfterCapture(0), 1);
    EXPECT_EQ(nextAfterCapture(1), 0);
    EXPECT_EQ(nextAfterCapture(2), 0);
}
