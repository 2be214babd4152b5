// Which backend a session gets, and what each feature falls back to on Wayland when a service is
// missing.
#include "platform/Session.h"
#include "platform/wayland/PortalHotKeys.h"
#include "platform/wayland/WaylandServices.h"

#include <gtest/gtest.h>

using platform::SessionEnv;
using platform::SessionKind;

// Each row's expectation follows one order of precedence, shown by the pairs that differ in a
// single value: ORV_PLATFORM beats QT_QPA_PLATFORM, which beats the displays found. With both
// displays set, "xcb" gives X11, but adding ORV_PLATFORM=wayland turns the same session into
// Wayland. A Qt platform whose display is absent gives None instead of falling back to the other
// server.
TEST(SessionDetection, ChoosesTheDisplayServerThePersonRuns) {
    struct Case {
        const char* what;
        SessionEnv env;
        SessionKind expected;
    };
    // The env values are positional: Wayland display, X display, QT_QPA_PLATFORM, ORV_PLATFORM.
    // Reordering the fields of SessionEnv would still compile, as they are all strings, and
    // silently change what each row tests.
    const Case cases[] = {
        {"plain X11", {"", ":0", "", ""}, SessionKind::X11},
        {"Wayland without XWayland", {"wayland-0", "", "", ""}, SessionKind::Wayland},
        {"Wayland with XWayland", {"wayland-0", ":0", "", ""}, SessionKind::Wayland},
        {"XWayland asked for with QT_QPA_PLATFORM=xcb", {"wayland-0", ":0", "xcb", ""}, SessionKind::X11},
        {"Qt's list of preferences, first entry wins", {"wayland-0", ":0", "xcb;wayland", ""}, SessionKind::X11},
        {"Qt told wayland on an X11 desktop", {"", ":0", "wayland", ""}, SessionKind::None},
        {"Qt told xcb without an X server", {"wayland-0", "", "xcb", ""}, SessionKind::None},
        {"Qt told wayland-egl", {"wayland-1", ":1", "wayland-egl", ""}, SessionKind::Wayland},
        {"an unrelated Qt platform is not a display server", {"", ":0", "offscreen", ""}, SessionKind::X11},
        {"ORV_PLATFORM=x11 over a Wayland session", {"wayland-0", ":0", "wayland", "x11"}, SessionKind::X11},
        {"ORV_PLATFORM=wayland", {"wayland-0", ":0", "xcb", "wayland"}, SessionKind::Wayland},
        {"ORV_PLATFORM=null keeps the display (capture alone is off)", {"", ":0", "", "null"}, SessionKind::X11},
        {"neither display", {"", "", "", ""}, SessionKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::detectSession(c.env), c.expected) << c.what;
}

// The names are compared as C strings, by their text; EXPECT_EQ on two char pointers would compare
// addresses.
TEST(SessionDetection, QtPlatformMatchesTheSession) {
    EXPECT_STREQ(platform::qtPlatformFor(SessionKind::X11), "xcb");
    EXPECT_STREQ(platform::qtPlatformFor(SessionKind::Wayland), "wayland");
}

// The services are plain flags set by hand, so the routes can be checked without a compositor or a
// session bus. Shortcuts and scrolling have no column in the table: the loop derives their
// expected routes from the flags.
TEST(WaylandFallbacks, EachMissingServiceHasItsFallbackAndSaysWhatIsMissing) {
    using namespace platform::wayland;
    struct Case {
        const char* what;
        WaylandServices services;
        StillsRoute stills;
        RecordingRoute recording;
        const char* stillsMessage;  // what the message names where there are no stills
    };
    // Only the services present are set; the rows rely on every other flag starting out false.
    WaylandServices wlroots;
    wlroots.screencopy = wlroots.screenshotPortal = wlroots.screencastPortal = true;
    WaylandServices gnome;
    gnome.screenshotPortal = gnome.screencastPortal = gnome.remoteDesktopPortal = true;
    // The copy differs from GNOME in the shortcuts portal alone, so the same stills and recording
    // routes are expected, while shortcuts change from DesktopSettings to Portal.
    WaylandServices kde = gnome;
    kde.globalShortcutsPortal = true;
    WaylandServices wlrootsNoPortal;
    wlrootsNoPortal.screencopy = true;
    // The sway row has both screencopy and the portals, which pins the preference: screencopy wins
    // unless the portal is asked for.
    const Case cases[] = {
        {"sway with its portal", wlroots, StillsRoute::Screencopy, RecordingRoute::Screencopy, ""},
        {"wlroots compositor without any portal", wlrootsNoPortal, StillsRoute::Screencopy, RecordingRoute::Screencopy,
         ""},
        {"GNOME: everything through the portal", gnome, StillsRoute::ScreenshotPortal, RecordingRoute::ScreenCastPortal,
         ""},
        {"KDE: everything through the portal", kde, StillsRoute::ScreenshotPortal, RecordingRoute::ScreenCastPortal,
         ""},
        {"nothing at all", WaylandServices{}, StillsRoute::None, RecordingRoute::None,
         "org.freedesktop.portal.Screenshot"},
    };
    for (const Case& c : cases) {
        const WaylandPlan plan = planFor(c.services);
        EXPECT_EQ(plan.stills, c.stills) << c.what;
        // A reason is given exactly when there is no route: an empty one beside None fails, and so
        // does a leftover one beside a working route.
        EXPECT_EQ(plan.stillsMissing.isEmpty(), c.stills != StillsRoute::None) << c.what;
        EXPECT_TRUE(plan.stillsMissing.contains(c.stillsMessage)) << c.what;
        EXPECT_EQ(plan.recording, c.recording) << c.what;
        EXPECT_EQ(plan.recordingMissing.isEmpty(), c.recording != RecordingRoute::None) << c.what;
        // Without global shortcuts the person is told how to bind the verbs; without synthetic
        // scrolling, to scroll by hand.
        EXPECT_EQ(plan.shortcuts,
                  c.services.globalShortcutsPortal ? ShortcutsRoute::Portal : ShortcutsRoute::DesktopSettings)
            << c.what;
        // The command to bind appears only where the portal is absent, so GNOME gets it here and
        // KDE does not.
        EXPECT_EQ(plan.shortcutsNote.contains("orvindel area"), !c.services.globalShortcutsPortal) << c.what;
        EXPECT_EQ(plan.scrolling, c.services.remoteDesktopPortal ? ScrollRoute::RemoteDesktop : ScrollRoute::Manual)
            << c.what;
        EXPECT_EQ(plan.scrollingNote.isEmpty(), c.services.remoteDesktopPortal) << c.what;
    }
    // The portal asked for (ORV_WAYLAND_STILLS=portal) is used only where there is one.
    EXPECT_EQ(planFor(wlroots, true).stills, StillsRoute::ScreenshotPortal);
    EXPECT_EQ(planFor(wlrootsNoPortal, true).stills, StillsRoute::Screencopy);
    // The second argument steers stills and the third recording, independently: asking for the
    // portal here moves recording to ScreenCast and leaves stills on screencopy.
    EXPECT_EQ(planFor(wlroots, false, true).recording, RecordingRoute::ScreenCastPortal);
    EXPECT_EQ(planFor(wlroots, false, true).stills, StillsRoute::Screencopy);
    EXPECT_EQ(planFor(wlrootsNoPortal, false, true).recording, RecordingRoute::Screencopy);
    // Having one portal must not hide the lack of another: stills could work here, yet the
    // recording message still has to name ScreenCast.
    WaylandServices screenshotsOnly;
    screenshotsOnly.screenshotPortal = true;
    EXPECT_TRUE(planFor(screenshotsOnly).recordingMissing.contains("org.freedesktop.portal.ScreenCast"));
}

// The hint names every verb and gives the running desktop's own way to bind one; a desktop
// that borrows another's portal backend ("sway:GNOME") is still the first one named.
TEST(WaylandFallbacks, TheBindTheVerbsHintFitsTheRunningDesktop) {
    using platform::wayland::bindVerbsHint;
    struct Case {
        const char* desktop;
        const char* example;
    };
    // "ubuntu:GNOME" gets GNOME's instructions although GNOME comes second, whereas "sway:GNOME"
    // stops at sway. Hyprland, with no instructions of its own, gets the general wording.
    for (const Case& c : {Case{"sway", "bindsym Ctrl+Shift+2 exec orvindel area"},
                          Case{"sway:GNOME", "bindsym"},
                          Case{"GNOME", "Custom Shortcuts"},
                          Case{"ubuntu:GNOME", "Custom Shortcuts"},
                          Case{"KDE", "Command or Script"},
                          Case{"Hyprland", "keyboard settings that runs: orvindel area"},
                          Case{"", "keyboard settings that runs: orvindel area"}}) {
        SCOPED_TRACE(c.desktop);
        const QString hint = bindVerbsHint(c.desktop);
        EXPECT_TRUE(hint.contains(c.example)) << hint.toStdString();
        for (const char* verb : {"full", "area", "ocr", "record-area", "record-screen", "scroll"})
            EXPECT_TRUE(hint.contains(verb)) << verb;
    }
    // A hint that listed the steps for all desktops at once would pass every row above; these two
    // checks rule that out.
    EXPECT_FALSE(bindVerbsHint("GNOME").contains("bindsym"));
    EXPECT_FALSE(bindVerbsHint("KDE").contains("Custom Shortcuts"));
}

// The rows fix the modifier bits and their order in the text: 0x1000 is CTRL, 0x800 ALT, 0x200
// SHIFT and 0x100 LOGO, with the key last. All four together, 0x1B00, give CTRL+ALT+SHIFT+LOGO.
// Key code 0x00 is the letter a, so zero must not be taken to mean that no key is set.
TEST(WaylandFallbacks, StoredCombinationsAsThePortalsTriggerText) {
    using platform::wayland::PortalHotKeys;
    struct Case {
        uint32_t keyCode, modifiers;
        const char* expected;
    };
    const Case cases[] = {
        // Shift with a key it changes: named by what it then types, as the desktop hears it.
        {0x13, 0x1000 | 0x200, "CTRL+at"},  // the key labelled 2
        {0x12, 0x1000 | 0x200, "CTRL+exclam"},  // 1
        {0x13, 0x1000, "CTRL+2"},
        {0x00, 0x1000 | 0x200, "CTRL+SHIFT+a"},  // letters keep Shift
        {0x7A, 0x200, "SHIFT+F1"},  // as do keys Shift leaves alone
        {0x7A, 0x800, "ALT+F1"},
        {0x00, 0x100, "LOGO+a"},
        {0x24, 0x1000 | 0x800 | 0x200 | 0x100, "CTRL+ALT+SHIFT+LOGO+Return"},
        {0x34, 0x1000, ""},  // no such key
    };
    // The comparison is case-sensitive, which matters for the key names: a letter stays lower case
    // even with SHIFT.
    for (const Case& c : cases)
        EXPECT_EQ(PortalHotKeys::trigger(c.keyCode, c.modifiers), QString(c.expected)) << c.expected;
}
