/*
 * Checks where captures are stored and how a file gets a name nobody else has. The folder tests
 * set or remove the stored path in a temporary home and look at which folder comes back. The
 * naming tests hand a claim function to the code under test: it returns 0 once the name is taken,
 * or an errno value that decides between trying the next number and giving up.
 */
#include "store/Folders.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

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
        // nullopt removes the key, while an empty QString is stored as a value; both must lead to
        // the default.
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
        if (c.stored) storePref("screenshotsPath", *c.stored);
        else removePref("screenshotsPath");
        EXPECT_EQ(QDir(Folders::screenshots()).absolutePath(), QDir(c.expected).absolutePath());
    }
    EXPECT_FALSE(QFileInfo::exists(home.file("gone")));  // a custom folder is never created
}

TEST(Folders, DeletedDefaultFolderIsRecreated) {
    TempHome home;
    const QString folder = Folders::recordings();
    EXPECT_EQ(folder, home.file("Videos/Orvindel"));
    // The first call made the folder, so the second call has to create it again rather than rely
    // on an earlier check.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(QFileInfo(Folders::recordings()).isDir());
}

TEST(Folders, TimestampShape) {
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d$)").match(Folders::timestamp()).hasMatch());
}

namespace {
// The simplest exclusive claim: creating the file.
int createNew(const QByteArray& path) {
    // O_EXCL makes looking and creating one step: an existing name fails with EEXIST, which sends
    // the caller on to the next number.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}
}  // namespace

TEST(Folders, ClaimUniqueTakesTheFirstFreeName) {
    TempHome home;
    const QString dir = home.path();
    auto claim = [&](const QString& name) { return Folders::claimUnique(dir, name, createNew); };
    // The rows build on each other: each claim leaves its file in place, so the second "Shot.png"
    // finds the first and becomes "Shot 2.png".
    struct Case {
        const char* name;
        QString fileName;
        QString expected;
    } cases[] = {
        {"a free name is taken as it is", "Shot.png", "Shot.png"},
        {"a taken name gets 2 before the extension", "Shot.png", "Shot 2.png"},
        {"then 3", "Shot.png", "Shot 3.png"},
        {"a name without extension gets the number at the end", "noext", "noext"},
        {"and again", "noext", "noext 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> r = claim(c.fileName);
        ASSERT_TRUE(r) << r.error().toStdString();
        EXPECT_EQ(*r, dir + "/" + c.expected);
        EXPECT_TRUE(QFileInfo(*r).isFile());
    }
}

TEST(Folders, ClaimUniqueStopsOnARealError) {
    TempHome home;
    // The missing folder gives ENOENT, not EEXIST. No other number could help, so the search must
    // end with that error.
    const Result<QString> r = Folders::claimUnique(home.file("missing"), "Shot.png", createNew);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().contains("No such file")) << r.error().toStdString();
}

// Many threads claiming the same name at once each end with a name of their own: the claim
// itself is the check, so there is no moment between looking and taking.
TEST(Folders, MoveNoReplaceNeverReplacesUnderRace) {
    TempHome home;
    const QString dir = home.path();
    constexpr int kWriters = 16;
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own slot, so no lock is
    // needed.
    std::vector<QString> claimed(kWriters);
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            const QByteArray temp = QFile::encodeName(dir + QString("/.temp%1").arg(i));
            QFile f(QFile::decodeName(temp));
            // A thread cannot end the test from here; its slot stays empty and opening that name
            // fails in the loop at the end.
            if (!f.open(QIODevice::WriteOnly)) return;
            f.write(QByteArray::number(i));
            f.close();
            const Result<QString> r = Folders::claimUnique(
                dir, "Same.png", [&](const QByteArray& path) { return Folders::moveNoReplace(temp, path); });
            if (r) claimed[i] = *r;
        });
    }
    for (std::thread& t : threads) t.join();
    const QStringList files = QDir(dir).entryList({"Same*.png"}, QDir::Files);
    // The temporaries start with ".temp" and are not counted. One writer gets "Same.png" and the
    // others move on to numbered names, which makes 16 files.
    EXPECT_EQ(files.size(), kWriters);
    for (int i = 0; i < kWriters; ++i) {
        QFile f(claimed[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(f.readAll(), QByteArray::number(i));  // each writer's own bytes under its own name
    }
}
