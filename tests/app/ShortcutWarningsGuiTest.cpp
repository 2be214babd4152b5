// The tray program started as a person starts it from a terminal, with a shortcut it cannot have:
// what its standard error says about it.
#include "app/InstanceChannel.h"
#include "shell/Shortcut.h"
#include "support/HeldByAnotherClient.h"
#include "support/TempHome.h"
#include "support/TrayInstance.h"

#include <QTest>

#include <optional>

#include <gtest/gtest.h>

TEST(TrayShortcuts, OneThatCannotBeHadIsSaidOnceOnStandardError) {
    const struct {
        const char* name;
        const char* heldElsewhere;     // the key another X client holds with Ctrl+Shift, if any
        std::optional<Shortcut> area;  // what "Capture area / window" is bound to, if not its default
        const char* line;
    } cases[] = {
        {"held by another program", "3", std::nullopt,
         "orvindel: The shortcut Ctrl+Shift+3 of “Copy text from area (OCR)” cannot be had (another program holds "
         "it) and is left out; the other shortcuts work. Choose another one in Settings."},
        {"the keys of an earlier action", nullptr, Shortcut{18, 0x1200, "1"},
         "orvindel: The shortcut Ctrl+Shift+1 of “Capture area / window” is left out: “Capture full screen” already "
         "uses it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        std::optional<HeldByAnotherClient> other;
        if (c.heldElsewhere) {
            other.emplace(c.heldElsewhere);
            ASSERT_GT(other->keycode(), 0);
        }
        if (c.area) {
            ASSERT_TRUE(Shortcut::save(c.area, ShortcutAction::area).ok());
        }
        TrayInstance app;
        ASSERT_TRUE(app.ready);
        // Opening the settings registers every shortcut again: nothing new to say.
        ASSERT_EQ(runOrvindel({"settings"}).exitCode, 0);
        ASSERT_TRUE(InstanceChannel::forward("quit", 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.process.state() == QProcess::NotRunning; }, 8000));
        const QStringList lines = QString::fromUtf8(app.process.readAllStandardError()).split('\n');
        EXPECT_EQ(lines.filter("The shortcut").size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(c.line)) << lines.join('\n').toStdString();
    }
}
