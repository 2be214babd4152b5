#include "store/Folders.h"
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(Folders, ScreenshotsFolderChoice) {
    TempHome home;
    const QString defaultFolder = home.file("Pictures/Orvindel");
    QDir().mkpath(home.file("custom"));
    QFile file(home.file("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        const char* name;
        std::optional<QString> stored;
        QString expected;
    } cases[] = {
        {"absent path gives the default", std::nullopt, defaultFolder},
        {"empty path gives the default", QString(), defaultFolder},
        {"existing folder is used", home.file("custom"), home.file("custom")},
        {"a file falls back to the default", home.file("plain-file"), defaultFolder},
        {"a vanished folder falls back", home.file("gone"), defaultFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) Prefs::setString("screenshotsPath", *c.stored);
        else Prefs::remove("screenshotsPath");
        EXPECT_EQ(QDir(Folders::screenshots()).absolutePath(), QDir(c.expected).absolutePath());
    }
    EXPECT_FALSE(QFileInfo::exists(home.file("gone")));  // a custom folder is never created
}

TEST(Folders, DeletedDefaultFolderIsRecreated) {
    TempHome home;
    const QString folder = Folders::recordings();
    EXPECT_EQ(folder, home.file("Videos/Orvindel"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(QFileInfo(Folders::recordings()).isDir());
}

TEST(Folders, TimestampShape) {
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d$)").match(Folders::timestamp()).hasMatch());
}

TEST(Folders, UniquePathNeverReplaces) {
    TempHome home;
    const QString dir = home.path();
    auto touch = [&](const QString& name) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(Folders::uniquePath(dir, "Shot.png"), dir + "/Shot.png");
    touch("Shot.png");
    EXPECT_EQ(Folders::uniquePath(dir, "Shot.png"), dir + "/Shot 2.png");
    touch("Shot 2.png");
    EXPECT_EQ(Folders::uniquePath(dir, "Shot.png"), dir + "/Shot 3.png");
    touch("noext");
    EXPECT_EQ(Folders::uniquePath(dir, "noext"), dir + "/noext 2");
}
