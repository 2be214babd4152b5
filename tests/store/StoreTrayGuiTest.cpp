// The running tray with a store it cannot read: it keeps to the defaults, keeps working, and
// leaves what is there alone.
#include "support/TempHome.h"
#include "support/TrayInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

bool clipboardHasImage() {
    QProcess p;
    p.start("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().contains("image/png");
}

}  // namespace

// A pipe where the store should be once hung the tray on its first read, and every verb with it.
TEST(StoreInTray, PipeInPlaceOfTheStoreHoldsNothingUp) {
    TempHome home;
    const QString store = home.file(".config/orvindel/defaults.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    QProcess::execute("sh", {"-c", "printf placeholder | xclip -selection clipboard"});

    TrayInstance app;
    ASSERT_TRUE(app.ready);
    const ProcessResult full = runOrvindel({"full"});
    EXPECT_EQ(full.exitCode, 0) << full.err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(clipboardHasImage, 10000));  // copying to the clipboard is the default
    const ProcessResult write = runOrvindel({"defaults", "write", "autoSave", "-bool", "true"});
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_TRUE(write.err.contains(store)) << write.err.toStdString();
    EXPECT_EQ(runOrvindel({"quit"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.process.state() == QProcess::NotRunning; }, 8000));
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(store).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
