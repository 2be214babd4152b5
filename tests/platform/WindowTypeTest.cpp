/*
 * Checks which window types isApplicationWindowType() accepts as an application's own window, from
 * lists of type names alone and so without an X server. Dialogs, toolbars and splash screens
 * count; panels, the desktop, menus and other short-lived pop-ups do not.
 */
#include "platform/WindowList.h"

#include <gtest/gtest.h>

TEST(WindowType, ApplicationWindowsOfTheNormalLayer) {
    const struct {
        const char* name;
        // In order of preference, as the window states them. The first known type decides and
        // later ones are not looked at: dock before normal is refused although normal alone is
        // accepted. Unknown names are skipped, and a list with no known name counts as a normal
        // window.
        QByteArrayList types;
        bool pickable;
    } cases[] = {
        {"no type at all", {}, true},
        {"normal", {"_NET_WM_WINDOW_TYPE_NORMAL"}, true},
        {"a Save dialog", {"_NET_WM_WINDOW_TYPE_DIALOG"}, true},
        {"a preferences window as utility", {"_NET_WM_WINDOW_TYPE_UTILITY"}, true},
        {"a torn-off toolbar", {"_NET_WM_WINDOW_TYPE_TOOLBAR"}, true},
        {"a splash screen", {"_NET_WM_WINDOW_TYPE_SPLASH"}, true},
        {"a panel", {"_NET_WM_WINDOW_TYPE_DOCK"}, false},
        {"the desktop", {"_NET_WM_WINDOW_TYPE_DESKTOP"}, false},
        {"a menu", {"_NET_WM_WINDOW_TYPE_MENU"}, false},
        {"a drop-down menu", {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"}, false},
        {"a context menu", {"_NET_WM_WINDOW_TYPE_POPUP_MENU"}, false},
        {"a combo box list", {"_NET_WM_WINDOW_TYPE_COMBO"}, false},
        {"a tooltip", {"_NET_WM_WINDOW_TYPE_TOOLTIP"}, false},
        {"a notification bubble", {"_NET_WM_WINDOW_TYPE_NOTIFICATION"}, false},
        {"a drag icon", {"_NET_WM_WINDOW_TYPE_DND"}, false},
        {"the preferred type decides: dialog before normal",
         {"_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_NORMAL"},
         true},
        {"the preferred type decides: dock before normal",
         {"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_NORMAL"},
         false},
        {"an unknown type is passed over for the next one",
         {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_TOOLTIP"},
         false},
        {"only unknown types: a normal window", {"_EXAMPLE_WINDOW_TYPE_CUSTOM"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::isApplicationWindowType(c.types), c.pickable) << c.name;
}
