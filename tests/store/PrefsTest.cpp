/*
 * Checks the preference store from the outside: JSON goes into the file at Prefs::storePath(),
 * either as raw bytes or through the Prefs write calls, and comes back through the typed reads.
 * Every test creates a TempHome before it touches a path, because the store's location follows the
 * home and config folder in force at the time of the call. The earlier tests cover fallbacks,
 * limits and name building. The later ones put damaged, blocked, linked or unreadable things at
 * the store's path and check that reads still give defaults and that nothing already there is
 * lost.
 */
#include "store/Prefs.h"
#include "support/StoredPrefs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <QSet>

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Goes round Prefs so that a test can store text no Prefs call would write, such as cut-off JSON.
// The folder is made first because QFile does not create parent folders. The file is closed, and
// so flushed, when f goes out of scope, which is why callers can read at once. A failed ASSERT
// here leaves only this helper, not the test that called it.
void writeStore(const QByteArray& text) {
    QDir().mkpath(QFileInfo(Prefs::storePath()).absolutePath());
    QFile f(Prefs::storePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// One row of the table below. Returning QVariant lets integer, real, flag and text accessors share
// a single loop; enum results are cast to int so that they fit in it.
struct ReadCase {
    const char* name;
    const char* json;                // the stored document
    std::function<QVariant()> read;  // the accessor under test
    QVariant expected;
};

}  // namespace

// Shows two different ways of handling a bad number. A setting with a fixed set of choices falls
// back to its default, so frameRate 24 reads 60, while a measured one is moved to its nearest
// limit, so strokeWidth 500 reads 30. A value of the wrong JSON type is not converted: jpegQuality
// "0.5" reads 0.9. The colour is not clamped either: 16777216 is 0xFFFFFF plus one and gives the
// default.
TEST(Prefs, TypedReadsFallBackToDefaults) {
    const ReadCase cases[] = {
        {"absent afterCapture is preview", "{}", [] { return int(Prefs::afterCapture()); }, int(AfterCapture::preview)},
        {"afterCapture 1 is editor", R"({"afterCapture":1})", [] { return int(Prefs::afterCapture()); },
         int(AfterCapture::editor)},
        {"afterCapture 2 is nothing", R"({"afterCapture":2})", [] { return int(Prefs::afterCapture()); },
         int(AfterCapture::nothing)},
        {"afterCapture 7 is preview", R"({"afterCapture":7})", [] { return int(Prefs::afterCapture()); },
         int(AfterCapture::preview)},
        {"afterCapture as text is preview", R"({"afterCapture":"1"})", [] { return int(Prefs::afterCapture()); },
         int(AfterCapture::preview)},
        {"playSound as text reads true", R"({"playSound":"no"})", [] { return Prefs::value("playSound").toBool(true); },
         true},
        {"copyToClipboard as number reads true", R"({"copyToClipboard":0})",
         [] { return Prefs::value("copyToClipboard").toBool(true); }, true},
        {"stored false is false", R"({"autoSave":false})", [] { return Prefs::value("autoSave").toBool(true); }, false},
        {"frameRate 24 reads 60", R"({"frameRate":24})", [] { return Prefs::frameRate(); }, 60},
        {"frameRate 30 reads 30", R"({"frameRate":30})", [] { return Prefs::frameRate(); }, 30},
        {"frameRate 30.5 reads 60", R"({"frameRate":30.5})", [] { return Prefs::frameRate(); }, 60},
        {"imageFormat JPEG in capitals is png", R"({"imageFormat":"JPEG"})", [] { return int(Prefs::imageFormat()); },
         int(ImageFormat::png)},
        {"imageFormat jpeg is jpeg", R"({"imageFormat":"jpeg"})", [] { return int(Prefs::imageFormat()); },
         int(ImageFormat::jpeg)},
        {"prefix of spaces is Orvindel", R"({"filePrefix":"   "})", [] { return Prefs::filePrefix(); }, "Orvindel"},
        {"prefix is trimmed", R"({"filePrefix":"  Shot  "})", [] { return Prefs::filePrefix(); }, "Shot"},
        {"prefix as number is Orvindel", R"({"filePrefix":5})", [] { return Prefs::filePrefix(); }, "Orvindel"},
        {"jpegQuality as text is 0.9", R"({"jpegQuality":"0.5"})", [] { return Prefs::get(Prefs::Keys::jpegQuality); }, 0.9},
        {"jpegQuality integer is taken", R"({"jpegQuality":1})", [] { return Prefs::get(Prefs::Keys::jpegQuality); }, 1.0},
        {"strokeWidth 0 reads the thinnest, 1", R"({"strokeWidth":0})", [] { return Prefs::get(Prefs::Keys::strokeWidth); }, 1.0},
        {"strokeWidth 500 reads the widest, 30", R"({"strokeWidth":500})",
         [] { return Prefs::get(Prefs::Keys::strokeWidth); }, 30.0},
        {"textSize -4 reads the smallest, 8", R"({"textSize":-4})", [] { return Prefs::get(Prefs::Keys::textSize); }, 8.0},
        {"jpegQuality 0.1 reads the panel's least, 0.3", R"({"jpegQuality":0.1})",
         [] { return Prefs::get(Prefs::Keys::jpegQuality); }, 0.3},
        {"bd.padding 10000 reads the panel's most, 160", R"({"bd.padding":10000})",
         [] { return Prefs::get(Prefs::Keys::backdropPadding); }, 160.0},
        {"bd.radius 1e308 reads 40", R"({"bd.radius":1e308})", [] { return Prefs::get(Prefs::Keys::backdropRadius); }, 40.0},
        {"bd.style -5 reads none, -1", R"({"bd.style":-5})", [] { return int(Prefs::get(Prefs::Keys::backdropStyle)); }, -1},
        {"bd.custom above 0xFFFFFF is the default colour", R"({"bd.custom":16777216})",
         [] { return int(Prefs::get(Prefs::Keys::backdropColor)); }, 0x1E293B},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each row, so nothing the previous row stored or caused can reach this
        // one.
        TempHome home;
        writeStore(c.json);
        // The accessor runs only here, after the row's document is on disk; that is why the table
        // holds functions and not values.
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST(Prefs, ScreenshotNameFollowsPrefixAndFormat) {
    TempHome home;
    // Nothing is stored yet, so both the prefix and the extension come from defaults. The time is
    // written with dots, and the anchors rule out anything before or after the name.
    EXPECT_TRUE(QRegularExpression(R"(^Orvindel \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d\.png$)")
                    .match(Prefs::screenshotName())
                    .hasMatch())
        << Prefs::screenshotName().toStdString();
    ASSERT_TRUE(Prefs::setValue("imageFormat", "jpeg").ok());
    ASSERT_TRUE(Prefs::setValue("filePrefix", " Bug report ").ok());
    // The stored prefix has a space at each end, and the name must start directly with "Bug". The
    // format "jpeg" gives the extension ".jpg", so the two spellings are not interchangeable.
    EXPECT_TRUE(QRegularExpression(R"(^Bug report \d{4}-.*\.jpg$)").match(Prefs::screenshotName()).hasMatch())
        << Prefs::screenshotName().toStdString();
}

TEST(Prefs, WritesKeepTypesAndOtherKeys) {
    TempHome home;
    ASSERT_TRUE(Prefs::setValue("autoSave", true).ok());
    ASSERT_TRUE(Prefs::setValue("afterCapture", 2).ok());
    ASSERT_TRUE(Prefs::setValue("jpegQuality", 0.75).ok());
    ASSERT_TRUE(Prefs::setValue("screenshotsPath", "/x").ok());
    // Adding a key and removing it again rewrites the store around the other three, which the
    // reads below then check.
    ASSERT_TRUE(Prefs::remove("screenshotsPath").ok());
    // The fallback is the opposite of the stored value, so a lost key would show up as false.
    EXPECT_TRUE(Prefs::value("autoSave").toBool(false));
    EXPECT_EQ(Prefs::afterCapture(), AfterCapture::nothing);
    EXPECT_DOUBLE_EQ(Prefs::get(Prefs::Keys::jpegQuality), 0.75);
    EXPECT_FALSE(Prefs::contains("screenshotsPath"));
    EXPECT_EQ(QFileInfo(Prefs::storePath()).absolutePath(), home.file(".config/orvindel"));
}

TEST(Prefs, ChangeByAnotherWriterIsSeenAtOnce) {
    TempHome home;
    ASSERT_TRUE(Prefs::setValue("frameRate", 30).ok());
    // This read gives Prefs the chance to hold on to the first document; without it the test could
    // not catch a stale copy.
    EXPECT_EQ(Prefs::frameRate(), 30);
    // Same size, same second: only the replaced file tells the two documents apart.
    QFile f(Prefs::storePath() + ".new");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(QJsonObject{{"frameRate", 60}}).toJson(QJsonDocument::Indented));
    f.close();
    // QFile::rename does not replace an existing file, so the old store has to go first.
    ASSERT_TRUE(QFile::remove(Prefs::storePath()));
    ASSERT_TRUE(QFile::rename(Prefs::storePath() + ".new", Prefs::storePath()));
    EXPECT_EQ(Prefs::frameRate(), 60);
}

TEST(Prefs, DamagedFileIsMovedAsideAndDefaultsUsed) {
    TempHome home;
    // The text stops in the middle of "true", as a half-finished write would leave it.
    writeStore("{\"autoSave\": tru");
    // The first read is what finds the damage and moves the file, so the folder is listed only
    // after it.
    EXPECT_FALSE(Prefs::value("autoSave").toBool(false));
    EXPECT_EQ(Prefs::frameRate(), 60);
    const QStringList aside = QDir(QFileInfo(Prefs::storePath()).absolutePath()).entryList({"defaults.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(Prefs::storePath()).absolutePath() + "/" + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"autoSave\": tru"));  // nothing the user had is lost
    EXPECT_FALSE(Prefs::takeNotice().isEmpty());
    EXPECT_TRUE(Prefs::takeNotice().isEmpty());  // said once
    // The damaged file has left the store's path, so a write can start a new store there.
    ASSERT_TRUE(Prefs::setValue("autoSave", true).ok());
    EXPECT_TRUE(Prefs::value("autoSave").toBool(false));
}

// Two damaged files found in the same second each get a name of their own: the second never
// replaces the first.
TEST(Prefs, EachDamagedFileIsKeptUnderItsOwnName) {
    TempHome home;
    const QDir folder(QFileInfo(Prefs::storePath()).absolutePath());
    for (const char* text : {"{first", "{second"}) {
        writeStore(text);
        // The read moves the damaged file away. The next round depends on that: otherwise
        // writeStore would truncate the first file and its text would be gone.
        EXPECT_EQ(Prefs::frameRate(), 60);
        EXPECT_FALSE(QFileInfo::exists(Prefs::storePath()));
    }
    // Sorted by name, and the last check takes the final entry as the most recent move. Names
    // given within one second therefore have to sort in the order they were made.
    const QStringList aside = folder.entryList({"defaults.json.corrupt-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(aside.size(), 2);
    QSet<QByteArray> kept;
    for (const QString& name : aside) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept.insert(f.readAll());
    }
    // Compared as a set, since what matters here is that both texts survive, not which name holds
    // which.
    EXPECT_EQ(kept, (QSet<QByteArray>{"{first", "{second"}));
    EXPECT_TRUE(Prefs::takeNotice().contains(folder.filePath(aside.last())));  // names the file it really moved to
}

// The stored text is cleaned when it is read. Slashes and colons become hyphens, each control
// character or line separator becomes one space, and the ends are trimmed last. Spaces are not
// merged: in the escape-sequence row, the two neighbouring characters between "b" and "c" leave
// two spaces. Dots stay, so "../Escaped" reads "..-Escaped", which no longer names a folder.
TEST(Prefs, FilePrefixIsNeverAPath) {
    TempHome home;
    struct Case {
        const char* name;
        QString stored;
        QString prefix;
    } cases[] = {
        {"a plain prefix stays", "Bug 42", "Bug 42"},
        {"a parent folder cannot be reached", "../Escaped", "..-Escaped"},
        {"an absolute path becomes a name", "/tmp/x", "-tmp-x"},
        {"colons go as in the settings pane", "a:b", "a-b"},
        {"blank gives the default", "  ", "Orvindel"},
        {"a line break is not kept", "Bug\n42", "Bug 42"},
        {"tabs and carriage returns are not kept", "\tBug\r42\t", "Bug 42"},
        {"other control characters are not kept", QString::fromUtf8("a\x1b[31mb\x7f\u0085c\u2028d"), "a [31mb  c d"},
        {"only control characters give the default", "\n\t\r", "Orvindel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Prefs::setValue("filePrefix", c.stored).ok());
        EXPECT_EQ(Prefs::filePrefix(), c.prefix);
        EXPECT_FALSE(Prefs::screenshotName().contains('/'));
        EXPECT_FALSE(Prefs::screenshotName().contains('\n') || Prefs::screenshotName().contains('\t'));
    }
}

TEST(Prefs, UnwritableStoreFailsWithoutLosingValues) {
    TempHome home;
    // Stored while the folder is still writable; this is the value the failed writes must leave
    // alone.
    ASSERT_TRUE(Prefs::setValue("autoSave", true).ok());
    // The folder of the store replaced by a file: no write can succeed, whoever runs the test.
    qputenv("XDG_CONFIG_HOME", home.file("blocked").toLocal8Bit());
    QFile blocker(home.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Every kind of write fails, each saying which file and why.
    const Status writes[] = {Prefs::setValue("autoSave", false), Prefs::set(Prefs::Keys::autoSave, false),
                             Prefs::remove("autoSave"), Prefs::reset(Prefs::Keys::filePrefix)};
    for (const Status& s : writes) {
        // The error has to name the blocked path, which also shows that the store's location is
        // worked out again after the environment changes.
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(home.file("blocked"))) << s.error().toStdString();
    }
    qputenv("XDG_CONFIG_HOME", home.file(".config").toLocal8Bit());
    // Back at the first folder, true must still be there. The failed calls tried to set it to
    // false and to remove it, and the fallback is false, so any loss would show.
    EXPECT_TRUE(Prefs::value("autoSave").toBool(false));
}

// Something other than a readable file where the store should be: the defaults are read, the user
// is told once which file and why, and no write replaces it (whatever it was is still there after).
TEST(Prefs, StoreThatCannotBeReadIsNeverWrittenOver) {
    const struct Case {
        const char* name;
        std::function<bool(const QString&)> make;  // puts the obstacle at the store's path
        // Matched as a plain substring of the messages, so rewording them in Prefs can break these
        // rows.
        const char* why;                           // what the notice and the refusals must say
    } cases[] = {
        {"a folder", [](const QString& p) { return QDir().mkpath(p + "/inside"); }, "folder"},
        {"a pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, "pipe"},
        {"a device", [](const QString& p) { return QFile::link("/dev/zero", p); }, "device"},
        {"a link to nothing", [](const QString& p) { return QFile::link(p + ".gone", p); }, "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = Prefs::storePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(c.make(path));
        struct stat before {};
        // lstat looks at the link itself, not at what it points to. That matters for the device
        // and the dangling link, which are both symbolic links here.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);

        EXPECT_EQ(Prefs::frameRate(), 60);  // a pipe must not hold this up
        EXPECT_FALSE(Prefs::get(Prefs::Keys::autoSave));
        EXPECT_TRUE(Prefs::all().isEmpty());
        const QString notice = Prefs::takeNotice();
        EXPECT_TRUE(notice.contains(path) && notice.contains(c.why)) << notice.toStdString();
        EXPECT_EQ(Prefs::frameRate(), 60);
        EXPECT_TRUE(Prefs::takeNotice().isEmpty());  // said once, however often it is read
        // Asking for readability still reports the error after the notice has been taken; the two
        // are independent.
        const Status read = Prefs::readable();
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error().contains(path)) << read.error().toStdString();

        const Status writes[] = {Prefs::setValue("playSound", false), Prefs::set(Prefs::Keys::frameRate, 30),
                                 Prefs::remove("filePrefix"), Prefs::reset(Prefs::Keys::filePrefix)};
        for (const Status& s : writes) {
            EXPECT_FALSE(s.ok());
            EXPECT_TRUE(s.error().contains(path) && s.error().contains(c.why)) << s.error().toStdString();
        }
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
        // Type and inode are checked together, because a file system may give a freed inode number
        // to a new file.
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(after.st_ino, before.st_ino);

        // Once it is out of the way, the store works again.
        ASSERT_TRUE(QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? QDir(path).removeRecursively()
                                                                            : QFile::remove(path));
        // The obstacle's removal is noticed within the same process, with no restart or reload
        // call.
        EXPECT_TRUE(Prefs::readable().ok());
        ASSERT_TRUE(Prefs::setValue("frameRate", 30).ok());
        EXPECT_EQ(Prefs::frameRate(), 30);
    }
}

// A store kept elsewhere and linked in (as people keep their settings in one folder) is read and
// written through the link, which stays.
TEST(Prefs, LinkedStoreIsWrittenThroughTheLink) {
    TempHome home;
    const QString path = Prefs::storePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QString target = home.file("dotfiles-defaults.json");
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(R"({"frameRate": 30})");
    t.close();
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_EQ(Prefs::frameRate(), 30);
    ASSERT_TRUE(Prefs::setValue("playSound", false).ok());
    // Writing a new file and renaming it over this path would have turned the link into a regular
    // file.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // Opens the target by its own path, so the check does not depend on the link or on Prefs.
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QJsonObject kept = QJsonDocument::fromJson(t.readAll()).object();
    EXPECT_EQ(kept.value("frameRate").toInt(), 30);
    // Compared as a JSON value because toBool() would also give false for a key that was never
    // written.
    EXPECT_EQ(kept.value("playSound"), QJsonValue(false));
}

// Whatever is stored under a key, by hand or with `orvindel defaults write`, its typed read is a
// value the program can use: a number inside the key's limits (or its default), a flag or text of
// the key's type. The tray sizes captures and text with these values.
TEST(Prefs, EveryKeyReadsInsideItsLimitsWhateverIsStored) {
    // Several of these catch careless conversions. 9223372036854775807.0 cannot be held exactly by
    // a double and rounds up to 2^63, one more than qint64 can hold, so a range check must come
    // before any cast. 4294967296 is 2^32, which becomes 0 if cut to 32 bits and could then pass
    // for a sensible value.
    const QJsonValue hostile[] = {
        1e308, -1e308, 1e19, -1e19,                         // beyond every limit, and beyond 64 bits
        9223372036854775807.0, -9223372036854775808.0,      // the ends of 64 bits
        4294967296.0, 10000, -10000, -1, -0.0, 0.5, 1e-308,  // past 32 bits, far out, signs, fractions
        QJsonValue(QJsonValue::Null), "NaN", "1e308", "",   // not numbers
        true, false, QJsonArray{1, 2}, QJsonObject{{"k", 1}},  // other types
    };
    TempHome home;
    for (const QJsonValue& v : hostile) {
        // The value is wrapped in an array because a QJsonDocument holds only an array or an
        // object at its top.
        SCOPED_TRACE(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString());
        // The loops go over the key lists in Prefs::Keys, so a new key is covered only once it is
        // in the list for its type.
        for (const Prefs::IntKey* key : Prefs::Keys::allInt) {
            SCOPED_TRACE(key->name);
            storePref(key->name, v);
            const qint64 read = Prefs::get(*key);
            // An integer key may have a default outside its own limits, so the fallback is
            // accepted separately.
            EXPECT_TRUE((read >= key->min && read <= key->max) || read == key->fallback) << read;
        }
        for (const Prefs::RealKey* key : Prefs::Keys::allReal) {
            SCOPED_TRACE(key->name);
            storePref(key->name, v);
            const double read = Prefs::get(*key);
            // Stricter than for integers: the default is also what a non-number gives, so it must
            // itself lie between min and max.
            EXPECT_TRUE(read >= key->min && read <= key->max) << read;
        }
        for (const Prefs::BoolKey* key : Prefs::Keys::allBool) {
            SCOPED_TRACE(key->name);
            storePref(key->name, v);
            // Flags are not converted from numbers or text: 0.5 and "NaN" both give the key's
            // default.
            EXPECT_EQ(Prefs::get(*key), v.isBool() ? v.toBool() : key->fallback);
        }
        for (const Prefs::TextKey* key : Prefs::Keys::allText) {
            SCOPED_TRACE(key->name);
            storePref(key->name, v);
            // The typed read returns stored text unchanged; trimming and replacing characters is
            // left to accessors such as filePrefix.
            EXPECT_EQ(Prefs::get(*key), v.isString() ? v.toString() : QString(key->fallback));
        }
    }
    // The accessors built on them stay inside what they promise.
    storePref("afterCapture", 1e308);
    // Far below any rate, yet the result is the default 60 and not the lower choice, 30.
    storePref("frameRate", -1e308);
    // An array that contains "jpeg" is not the text "jpeg", so the format stays png.
    storePref("imageFormat", QJsonArray{"jpeg"});
    storePref("filePrefix", 1e308);
    EXPECT_EQ(Prefs::afterCapture(), AfterCapture::preview);
    EXPECT_EQ(Prefs::frameRate(), 60);
    EXPECT_EQ(Prefs::imageFormat(), ImageFormat::png);
    EXPECT_EQ(Prefs::filePrefix(), "Orvindel");
}
