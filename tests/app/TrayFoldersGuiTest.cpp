// The tray's Open Screenshots Folder and Open Recordings Folder where the desktop has nothing to
// open a folder with (no xdg-open on the PATH, or xdg-open without a file manager): a toast says
// so instead of nothing happening.
#include "app/CaptureActions.h"
#include "app/TrayMenu.h"
#include "recording/Recorder.h"
#include "shell/Toast.h"
#include "store/Folders.h"
#include "support/StoredPrefs.h"
#include "support/TempHome.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Points both folder preferences at directories that exist, so a missing folder cannot be the
// cause, and triggers the real actions of a menu built by TrayMenu. The environment is narrowed in
// this process because the actions run in it, and the saved values are put back at the end.
TEST(TrayFoldersGui, OpeningAFolderWithNothingToOpenItSaysWhy) {
    TempHome home;
    QDir().mkpath(home.file("shots"));
    QDir().mkpath(home.file("movies"));
    QDir().mkpath(home.file("none"));
    storePref("screenshotsPath", home.file("shots"));
    storePref("recordingsPath", home.file("movies"));
    struct Saved {
        const char* name;
        QByteArray value;
    } saved[] = {{"PATH", qgetenv("PATH")}, {"XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS")},
                 {"XDG_CONFIG_DIRS", qgetenv("XDG_CONFIG_DIRS")}};
    // Both search paths lead to an existing but empty directory, so no desktop entry or default
    // application is found through them.
    qputenv("XDG_DATA_DIRS", home.file("none").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", home.file("none").toLocal8Bit());

    Recorder recorder;
    CaptureActions actions(&recorder);
    TrayMenu tray(actions);
    QMenu menu;
    tray.rebuildMenu(&menu);
    auto item = [&](const QString& title) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->text() == title) return a;
        return nullptr;
    };
    struct Case {
        const char* title;
        QString folder;
        bool xdgOpenOnPath;
    };
    const Case cases[] = {
        {"Open Screenshots Folder", Folders::screenshots(), false},
        {"Open Recordings Folder", Folders::recordings(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // PATH has to stay the first entry of saved, because its value is fetched here by index.
        qputenv("PATH", c.xdgOpenOnPath ? saved[0].value : home.file("none").toLocal8Bit());
        QAction* a = item(c.title);
        ASSERT_NE(a, nullptr);
        a->trigger();
        const QString said = "Cannot open " + c.folder + ": no application is set up to open it.";
        // No toast may be up yet, so the pointer is tested on each poll. The sentence includes the
        // folder, so a toast left from the first case cannot satisfy the second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Toast::current() && Toast::current()->accessibleName() == said; },
                                    8000))
            << "toast: " << (Toast::current() ? Toast::current()->accessibleName().toStdString() : "none");
    }
    for (const Saved& s : saved) qputenv(s.name, s.value);
}
