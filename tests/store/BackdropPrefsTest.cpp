/*
 * Checks how colours become 0xRRGGBB numbers and back, and how backdrop settings survive a save
 * and a reload. The settings test runs as one sequence in a temporary home: its later reads depend
 * on what the earlier saves and single-key writes left there.
 */
#include "store/BackdropPrefs.h"
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(HexValue, RoundTripsThroughSrgbBytes) {
    EXPECT_EQ(hexValue(QColor(30, 41, 59)), 0x1E293B);
    // 0.5 of 255 is 127.5, which must round up to 0x80, not be cut to 0x7F.
    EXPECT_EQ(hexValue(QColor::fromRgbF(0.5f, 0, 1)), 0x8000FF);
    EXPECT_EQ(hexValue(QColor::fromHsv(0, 255, 255)), 0xFF0000);
    EXPECT_EQ(hexValue(QColor()), 0);
    EXPECT_EQ(fromHexValue(0x1E293B), QColor(30, 41, 59));
    EXPECT_EQ(fromHexValue(0x1E293B).alpha(), 255);
}

TEST(BackdropPrefs, DefaultsSaveAndTheAutomaticBackdrop) {
    TempHome home;
    const BackdropPrefs d = BackdropPrefs::saved();
    EXPECT_EQ(d.style, 1);
    EXPECT_EQ(d.customColor, QColor(30, 41, 59));
    EXPECT_EQ(d.padding, 56);
    EXPECT_EQ(d.radius, 10);
    EXPECT_TRUE(d.shadow);
    EXPECT_EQ(BackdropPrefs::automatic().style, -1);  // "bd.auto" reads false

    BackdropPrefs b;
    b.style = 4;
    b.customColor = QColor(1, 2, 3);
    b.padding = 12.5;
    b.radius = 3;
    b.shadow = false;
    ASSERT_TRUE(b.save().ok());
    b.style = -1;  // switching off keeps the last real style
    b.padding = 20;
    ASSERT_TRUE(b.save().ok());
    const BackdropPrefs s = BackdropPrefs::saved();
    // The second save carried style -1 and padding 20: the padding was stored, the style stayed at
    // 4.
    EXPECT_EQ(s.style, 4);
    EXPECT_EQ(s.padding, 20);
    EXPECT_EQ(s.radius, 3);
    EXPECT_FALSE(s.shadow);
    EXPECT_EQ(Prefs::value("bd.custom").toInteger(-1), 0x010203);
    EXPECT_FALSE(Prefs::contains("bd.auto"));

    ASSERT_TRUE(Prefs::setValue("bd.auto", true).ok());
    EXPECT_EQ(BackdropPrefs::automatic().style, 4);
    // Values of another type read as the defaults.
    ASSERT_TRUE(Prefs::setValue("bd.padding", "wide").ok());
    // The text "3" is not converted to the number 3, so style falls back to 1.
    ASSERT_TRUE(Prefs::setValue("bd.style", "3").ok());
    EXPECT_EQ(BackdropPrefs::saved().padding, 56);
    EXPECT_EQ(BackdropPrefs::saved().style, 1);
}

}  // namespace
