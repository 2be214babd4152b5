/*
 * Checks the preference store from outside: a test puts a document in place, as raw JSON text or
 * through the setters, and then asks the typed accessors what they make of it. Every test builds a
 * TempHome before it touches the store, because the store's path follows the environment. The
 * cases cover values of the wrong type or range, file names built from the prefix, changes made by
 * another writer, damaged files and failed writes.
 */
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Makes the folder first, since a fresh TempHome is empty and the open would fail without it. A
// failed assertion ends only this helper, not the test that called it. The text is complete on
// disk once `f` closes on return, so an accessor called next reads all of it.
void writeStore(const QByteArray& text) {
    QDir().mkpath(QFileInfo(Prefs::storePath()).absolutePath());
    QFile f(Prefs::storePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

struct ReadCase {
    const char* name;
    const char* json;                // the stored document
    // A callable rather than a value, because it must run after writeStore() has put this row's
    // document in place.
    std::function<QVariant()> read;  // the accessor under test
    // Enum results are cast to int on both sides, so the QVariant comparison is between plain
    // numbers.
    QVariant expected;
};

}  // namespace

TEST(Prefs, TypedReadsFallBackToDefaults) {
    // The wrong-type rows are picked so that a silent conversion would show: the number 0 turned
    // into a boolean would be false, so the default there is true, and the text "0.5" must give
    // 0.9. A number that is not allowed falls back instead of being rounded: 30.5 gives 60, not
    // 30.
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
        {"playSound as text reads true", R"({"playSound":"no"})", [] { return Prefs::boolean("playSound", true); },
         true},
        {"copyToClipboard as number reads true", R"({"copyToClipboard":0})",
         [] { return Prefs::boolean("copyToClipboard", true); }, true},
        {"stored false is false", R"({"autoSave":false})", [] { return Prefs::boolean("autoSave", true); }, false},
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
        {"jpegQuality as text is 0.9", R"({"jpegQuality":"0.5"})", [] { return Prefs::jpegQuality(); }, 0.9},
        {"jpegQuality integer is taken", R"({"jpegQuality":1})", [] { return Prefs::jpegQuality(); }, 1.0},
        {"strokeWidth 0 reads 3", R"({"strokeWidth":0})", [] { return Prefs::strokeWidth(); }, 3.0},
        {"textSize -4 reads 22", R"({"textSize":-4})", [] { return Prefs::textSize(); }, 22.0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each row, so that no row sees the document of the row before.
        TempHome home;
        writeStore(c.json);
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST(Prefs, ScreenshotNameFollowsPrefixAndFormat) {
    TempHome home;
    // Only the shape can be checked, as the time comes from the clock. The time part is written
    // with dots, not colons.
    EXPECT_TRUE(QRegularExpression(R"(^Orvindel \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d\.png$)")
                    .match(Prefs::screenshotName())
                    .hasMatch())
        << Prefs::screenshotName().toStdString();
    // The stored word is "jpeg" but the extension is "jpg", and the spaces around the prefix must
    // not reach the name.
    ASSERT_TRUE(Prefs::setString("imageFormat", "jpeg"));
    ASSERT_TRUE(Prefs::setString("filePrefix", " Bug report "));
    EXPECT_TRUE(QRegularExpression(R"(^Bug report \d{4}-.*\.jpg$)").match(Prefs::screenshotName()).hasMatch())
        << Prefs::screenshotName().toStdString();
}

TEST(Prefs, WritesKeepTypesAndOtherKeys) {
    TempHome home;
    ASSERT_TRUE(Prefs::setBool("autoSave", true));
    ASSERT_TRUE(Prefs::setInt("afterCapture", 2));
    ASSERT_TRUE(Prefs::setDouble("jpegQuality", 0.75));
    ASSERT_TRUE(Prefs::setString("screenshotsPath", "/x"));
    ASSERT_TRUE(Prefs::remove("screenshotsPath"));
    // The values read back differ from the fallbacks (true against false, 2 against preview, 0.75
    // against 0.9), so a key lost by a later write would show.
    EXPECT_TRUE(Prefs::boolean("autoSave", false));
    EXPECT_EQ(Prefs::afterCapture(), AfterCapture::nothing);
    EXPECT_DOUBLE_EQ(Prefs::jpegQuality(), 0.75);
    EXPECT_FALSE(Prefs::contains("screenshotsPath"));
    EXPECT_EQ(QFileInfo(Prefs::storePath()).absolutePath(), home.file(".config/orvindel"));
}

TEST(Prefs, ChangeByAnotherWriterIsSeenAtOnce) {
    TempHome home;
    ASSERT_TRUE(Prefs::setInt("frameRate", 30));
    // This read comes before the replacement on purpose: a store that remembered the 30 would give
    // it again at the end.
    EXPECT_EQ(Prefs::frameRate(), 30);
    // Same size, same second: only the replaced file tells the two documents apart.
    QFile f(Prefs::storePath() + ".new");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(QJsonObject{{"frameRate", 60}}).toJson(QJsonDocument::Indented));
    f.close();
    // QFile::rename() does not overwrite, so the old document has to go first.
    ASSERT_TRUE(QFile::remove(Prefs::storePath()));
    ASSERT_TRUE(QFile::rename(Prefs::storePath() + ".new", Prefs::storePath()));
    EXPECT_EQ(Prefs::frameRate(), 60);
}

TEST(Prefs, DamagedFileIsMovedAsideAndDefaultsUsed) {
    TempHome home;
    writeStore("{\"autoSave\": tru");
    // The first read meets the cut-off JSON. The second one must still give a default and must not
    // produce another file aside, hence the count of one below.
    EXPECT_FALSE(Prefs::boolean("autoSave", false));
    EXPECT_EQ(Prefs::frameRate(), 60);
    const QStringList aside = QDir(QFileInfo(Prefs::storePath()).absolutePath()).entryList({"defaults.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(Prefs::storePath()).absolutePath() + "/" + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"autoSave\": tru"));  // nothing the user had is lost
    EXPECT_FALSE(Prefs::takeNotice().isEmpty());
    EXPECT_TRUE(Prefs::takeNotice().isEmpty());  // said once
    // After the damaged file is out of the way, the store must accept writes again.
    ASSERT_TRUE(Prefs::setBool("autoSave", true));
    EXPECT_TRUE(Prefs::boolean("autoSave", false));
}

// Two damaged files found in the same second each get a name of their own: the second never
// replaces the first.
TEST(Prefs, EachDamagedFileIsKeptUnderItsOwnName) {
    TempHome home;
    const QDir folder(QFileInfo(Prefs::storePath()).absolutePath());
    // The read in each round moves the damaged file away, so the next writeStore() starts a new
    // one instead of overwriting it.
    for (const char* text : {"{first", "{second"}) {
        writeStore(text);
        EXPECT_EQ(Prefs::frameRate(), 60);
        EXPECT_FALSE(QFileInfo::exists(Prefs::storePath()));
    }
    const QStringList aside = folder.entryList({"defaults.json.corrupt-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(aside.size(), 2);
    // Compared as a set, so the test does not depend on which name got which text.
    QSet<QByteArray> kept;
    for (const QString& name : aside) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept.insert(f.readAll());
    }
    EXPECT_EQ(kept, (QSet<QByteArray>{"{first", "{second"}));
    EXPECT_TRUE(Prefs::takeNotice().contains(folder.filePath(aside.last())));  // names the file it really moved to
}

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
    };
    // One home serves all rows, because each setString() replaces the prefix stored before. Each
    // slash or colon becomes one dash: "/tmp/x" has two slashes and gives "-tmp-x".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Prefs::setString("filePrefix", c.stored));
        EXPECT_EQ(Prefs::filePrefix(), c.prefix);
        EXPECT_FALSE(Prefs::screenshotName().contains('/'));
    }
}

TEST(Prefs, UnwritableStoreFailsWithoutLosingValues) {
    TempHome home;
    ASSERT_TRUE(Prefs::setBool("autoSave", true));
    // The folder of the store replaced by a file: no write can succeed, whoever runs the test.
    qputenv("XDG_CONFIG_HOME", home.file("blocked").toLocal8Bit());
    QFile blocker(home.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Prefs::setBool("autoSave", false));
    // Back to the folder that holds the first document.
    qputenv("XDG_CONFIG_HOME", home.file(".config").toLocal8Bit());
    // False is both the refused value and the fallback here, so true can only come from the
    // document written at the start.
    EXPECT_TRUE(Prefs::boolean("autoSave", false));
}
