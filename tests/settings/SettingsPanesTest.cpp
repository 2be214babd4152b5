// The General, Saving and Recording panes on Qt's offscreen platform: what each control shows for
// what is stored, and what it stores when a person changes it.
#include "settings/GeneralPane.h"
#include "settings/RecordingPane.h"
#include "settings/SavingPane.h"
#include "shell/Toast.h"
#include "store/Folders.h"
#include "store/LoginItem.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Finds a control by its object name and its class; a widget of that name but another type is not
// found. A miss is reported with the name, which tells the reader which control is gone.
template <typename T>
T* child(QWidget* pane, const char* name) {
    T* w = pane->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Writes the whole store as another process would.
void writeStore(const QByteArray& json) {
    // A new home may have no store folder yet, and opening the file does not create one.
    QDir().mkpath(QFileInfo(Prefs::storePath()).absolutePath());
    QFile f(Prefs::storePath());
    // ASSERT only returns from this helper and does not stop the calling test, though it does mark
    // that test as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json);
}

// Chooses an item of a pop-up the way a person does (activation, not a programmatic change).
void choose(QComboBox* box, int index) {
    // QComboBox emits activated() only for a person's choice. setCurrentIndex() alone would move
    // the item without that signal, and the signal alone would leave the old item showing, so both
    // are needed, in this order.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace

// Three values are compared: the field keeps the raw text, the store gets the cleaned one, and the
// example shows the name in use. They part ways for blanks, where three spaces are stored but the
// example falls back to "Orvindel".
TEST(SavingPane, PrefixIsStoredCleanedWhileTheFieldKeepsWhatWasTyped) {
    const struct {
        const char* typed;
        const char* stored;
        const char* exampleStart;
    } cases[] = {
        {"a/b:c", "a-b-c", "Example: a-b-c 20"},
        {"Shot", "Shot", "Example: Shot 20"},
        {"::", "--", "Example: -- 20"},
        {"   ", "   ", "Example: Orvindel 20"},  // blank is stored as typed and reads as the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The home comes before the pane, so that the pane reads and writes inside it. A new pair
        // for each case keeps one prefix from being typed after the previous one.
        TempHome home;
        SavingPane pane;
        QLineEdit* prefix = child<QLineEdit>(&pane, "filePrefix");
        QTest::keyClicks(prefix, c.typed);
        EXPECT_EQ(prefix->text(), c.typed);
        EXPECT_EQ(Prefs::value("filePrefix").toString(), c.stored);
        EXPECT_TRUE(child<QLabel>(&pane, "example")->text().startsWith(c.exampleStart))
            << child<QLabel>(&pane, "example")->text().toStdString();
    }
}

TEST(SavingPane, QualityIsStoredWithTwoDecimalsAndShownAsPercent) {
    const struct {
        int slider;  // thousandths
        double stored;
        const char* label;
    } cases[] = {{876, 0.88, "88%"}, {874, 0.87, "87%"}, {850, 0.85, "85%"}, {300, 0.3, "30%"}, {1000, 1.0, "100%"}};
    TempHome home;
    storePref("imageFormat", "jpeg");
    SavingPane pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        // QSlider signals only a real change, so each case has to differ from the one before it,
        // as they share one pane.
        child<QSlider>(&pane, "jpegQuality")->setValue(c.slider);
        // The fallback of -1 makes a missing or non-numeric value fail here; it matches no case.
        EXPECT_DOUBLE_EQ(Prefs::value("jpegQuality").toDouble(-1), c.stored);
        EXPECT_EQ(child<QLabel>(&pane, "qualityLabel")->text(), c.label);
    }
}

// Switching the format also changes the slider's enabled state and the example's extension, but
// must leave the stored quality alone.
TEST(SavingPane, FormatSwitchesTheSliderAndAStoredQualityIsShown) {
    TempHome home;
    storePref("jpegQuality", 0.85);
    SavingPane pane;
    QSlider* slider = child<QSlider>(&pane, "jpegQuality");
    QComboBox* format = child<QComboBox>(&pane, "imageFormat");
    EXPECT_EQ(child<QLabel>(&pane, "qualityLabel")->text(), "85%");
    // No format is stored, so the pane starts on PNG.
    EXPECT_EQ(format->currentIndex(), 0);
    EXPECT_FALSE(slider->isEnabled()) << "PNG has no quality";
    choose(format, 1);
    EXPECT_EQ(Prefs::value("imageFormat").toString(), "jpeg");
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(child<QLabel>(&pane, "example")->text().endsWith(".jpg"));
    choose(format, 0);
    EXPECT_EQ(Prefs::value("imageFormat").toString(), "png");
    EXPECT_FALSE(slider->isEnabled());
    // The quality slider was not touched: its value is not written over.
    EXPECT_DOUBLE_EQ(Prefs::value("jpegQuality").toDouble(-1), 0.85);
}

// A custom folder is shown only if it exists. "Elsewhere" was made and is shown; "Gone" was not,
// so its row shows the default under Videos.
TEST(SavingPane, FolderRowsShowTheFolderThatWillBeUsed) {
    TempHome home;
    const QString custom = home.file("Elsewhere");
    QDir().mkpath(custom);
    storePref("screenshotsPath", custom);
    storePref("recordingsPath", home.file("Gone"));  // never made, or deleted since
    SavingPane pane;
    QLabel* shots = child<QLabel>(&pane, "screenshotsPath");
    QLabel* recs = child<QLabel>(&pane, "recordingsPath");
    EXPECT_EQ(SavingPane::shownPath(shots), custom);
    EXPECT_EQ(SavingPane::shownPath(recs), home.file("Videos/Orvindel"));
    // The label must agree with the function that gives the recordings folder, not just with a
    // path spelled out here.
    EXPECT_EQ(SavingPane::shownPath(recs), Folders::recordings());

    // "Default" forgets the custom folder.
    pane.resetShots();
    // The key is removed and not overwritten with the default path, and the row changes without a
    // reload.
    EXPECT_FALSE(Prefs::contains("screenshotsPath"));
    EXPECT_EQ(SavingPane::shownPath(shots), home.file("Pictures/Orvindel"));
}

// Only the number 30 selects the first item. Another number, a missing key and the text "30" all
// end on 60 fps.
TEST(RecordingPane, FrameRateItemForWhatIsStoredAndWhatEachItemStores) {
    const struct {
        const char* name;
        const char* json;
        int item;
    } shown[] = {
        {"30 selects 30 fps", R"({"frameRate":30})", 0},           {"60 selects 60 fps", R"({"frameRate":60})", 1},
        {"24 selects 60 fps", R"({"frameRate":24})", 1},           {"absent selects 60 fps", "{}", 1},
        {"30 as text selects 60 fps", R"({"frameRate":"30"})", 1},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.name);
        TempHome home;
        // The pane reads the store when it is constructed, so the file has to be written first.
        writeStore(c.json);
        RecordingPane pane;
        EXPECT_EQ(child<QComboBox>(&pane, "frameRate")->currentIndex(), c.item);
    }
    TempHome home;
    RecordingPane pane;
    QComboBox* rate = child<QComboBox>(&pane, "frameRate");
    // A new pane starts on 60, so 30 is chosen first to make both choices real changes.
    choose(rate, 0);
    EXPECT_EQ(Prefs::value("frameRate").toInteger(-1), 30);
    choose(rate, 1);
    EXPECT_EQ(Prefs::value("frameRate").toInteger(-1), 60);
}

// Values 0 to 2 match the item positions; one out of range, such as 7, is shown as the preview,
// just like a missing key.
TEST(GeneralPane, AfterCaptureItemForWhatIsStoredAndWhatEachItemStores) {
    const struct {
        const char* name;
        const char* json;
        int item;
    } shown[] = {
        {"0 is the preview", R"({"afterCapture":0})", 0},
        {"1 is the editor", R"({"afterCapture":1})", 1},
        {"2 is nothing", R"({"afterCapture":2})", 2},
        {"7 is the preview", R"({"afterCapture":7})", 0},
        {"absent is the preview", "{}", 0},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.name);
        TempHome home;
        writeStore(c.json);
        GeneralPane pane;
        EXPECT_EQ(child<QComboBox>(&pane, "afterCapture")->currentIndex(), c.item);
    }
    TempHome home;
    GeneralPane pane;
    // Starts with 2 because a new pane already shows 0. The -1 fallback below then tells a stored
    // 0 from a key that was never written.
    for (int item : {2, 1, 0}) {
        choose(child<QComboBox>(&pane, "afterCapture"), item);
        EXPECT_EQ(Prefs::value("afterCapture").toInteger(-1), item);
    }
}

// The panes were opened before another process changed two keys. Each control must write its own
// key alone; saving everything the pane holds would undo those changes.
TEST(GeneralPane, EachControlWritesOnlyItsOwnKey) {
    TempHome home;
    GeneralPane general;
    RecordingPane recording;
    // Another process changes other keys while the panes are open with the old values.
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    ASSERT_EQ(runOrvindel({"defaults", "write", "recordMic", "-bool", "true"}).exitCode, 0);
    // Both boxes start on, so one click stores false.
    child<QCheckBox>(&general, "copyToClipboard")->click();
    child<QCheckBox>(&recording, "showCursor")->click();
    choose(child<QComboBox>(&general, "afterCapture"), 1);
    const QJsonObject stored = Prefs::all();
    EXPECT_EQ(stored.value("copyToClipboard"), QJsonValue(false));
    EXPECT_EQ(stored.value("showCursor"), QJsonValue(false));
    EXPECT_EQ(stored.value("autoSave"), QJsonValue(true)) << "overwritten with the pane's stale value";
    EXPECT_EQ(stored.value("recordMic"), QJsonValue(true)) << "overwritten with the pane's stale value";
    // Two keys from the other process and three from the panes make five. A sixth would mean that
    // a control wrote more than its own value.
    EXPECT_EQ(stored.size(), 5) << QJsonDocument(stored).toJson().toStdString();

    // Shown again, the panes show what the other process stored.
    general.reload();
    recording.reload();
    EXPECT_TRUE(child<QCheckBox>(&general, "autoSave")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&recording, "recordMic")->isChecked());
}

// The box stands for a file: checking it creates the autostart entry and unchecking it removes the
// entry.
TEST(GeneralPane, LaunchAtLoginFollowsTheAutostartEntry) {
    TempHome home;
    GeneralPane pane;
    QCheckBox* login = child<QCheckBox>(&pane, "login");
    EXPECT_FALSE(login->isChecked());
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(QFile::exists(home.file(".config/autostart/orvindel.desktop")));
    login->click();
    EXPECT_FALSE(login->isChecked());
    EXPECT_FALSE(QFile::exists(home.file(".config/autostart/orvindel.desktop")));
}

// The box shows one state while the entry already has the other. With the entry switched on
// elsewhere, the box is still off; a click checks it, and the entry must stay on. A handler that
// simply flipped the entry would switch it off under a checked box.
TEST(GeneralPane, AClickOnAStaleLoginBoxSetsWhatTheBoxThenShows) {
    for (const bool enabledElsewhere : {true, false}) {
        SCOPED_TRACE(enabledElsewhere ? "switched on elsewhere" : "switched off elsewhere");
        TempHome home;
        ASSERT_TRUE(LoginItem::setEnabled(!enabledElsewhere).ok());
        GeneralPane pane;
        QCheckBox* login = child<QCheckBox>(&pane, "login");
        // The pane has to start with the old state, or the change below would not make it
        // outdated.
        ASSERT_EQ(login->isChecked(), !enabledElsewhere);
        // Changed behind the pane's back (the tray menu), before the pane could show it.
        ASSERT_TRUE(LoginItem::setEnabled(enabledElsewhere).ok());
        login->click();
        EXPECT_EQ(login->isChecked(), enabledElsewhere);
        EXPECT_EQ(LoginItem::isEnabled(), login->isChecked()) << "the click did the opposite of what the box shows";
    }
}

// A choice that cannot be stored returns to the item last shown, which reload() has to update too.
// Here the pane opens on 0, shows 1 after the reload and is refused 2, so it must end on 1.
TEST(GeneralPane, ARefusedChoiceGoesBackToWhatWasShownLast) {
    TempHome home;
    GeneralPane pane;
    QComboBox* after = child<QComboBox>(&pane, "afterCapture");
    ASSERT_EQ(after->currentIndex(), 0);
    // Another process stores the editor; the pane shows it.
    ASSERT_EQ(runOrvindel({"defaults", "write", "afterCapture", "-int", "1"}).exitCode, 0);
    pane.reload();
    ASSERT_EQ(after->currentIndex(), 1);
    // The store's folder can no longer be written: a file takes its place.
    ASSERT_TRUE(QDir(home.file(".config/orvindel")).removeRecursively());
    QFile blocker(home.file(".config/orvindel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The box already shows 2 when the write is refused, so the pane has to move it back itself.
    choose(after, 2);
    EXPECT_EQ(after->currentIndex(), 1) << "went back to an item shown before the reload";
}

TEST(GeneralPane, RefusedLoginChangeSnapsBackWithTheReason) {
    TempHome home;
    // The autostart folder cannot be made: a file holds its name.
    QDir().mkpath(home.file(".config"));
    QFile blocker(home.file(".config/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The pane gets a parent window because the alert is looked up among that window's children.
    QWidget window;
    auto* pane = new GeneralPane(&window);
    window.show();
    QCheckBox* login = child<QCheckBox>(pane, "login");
    login->click();
    EXPECT_FALSE(login->isChecked()) << "the checkbox claims an entry that does not exist";
    EXPECT_FALSE(LoginItem::isEnabled());
    // The click has returned while the alert is still open, so the pane shows it without waiting
    // for an answer. That is what lets the test inspect it here and close it at the end.
    auto* alert = window.findChild<QMessageBox*>("loginError");
    ASSERT_NE(alert, nullptr) << "the refusal was not shown";
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), "Orvindel could not be set to launch at login.");
    // The reason has to mention the autostart path that could not be made, not just say that
    // something failed.
    EXPECT_TRUE(alert->informativeText().contains("autostart")) << alert->informativeText().toStdString();
    alert->close();
}

// Covers both kinds of control: the check box flips back and the pop-up returns to its first item
// when the store cannot be written.
TEST(GeneralPane, AValueThatCannotBeWrittenIsNotShownAsSet) {
    TempHome home;
    GeneralPane pane;
    // The store's folder cannot be made: a file holds its name.
    QDir().mkpath(home.file(".config"));
    QFile blocker(home.file(".config/orvindel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QCheckBox* autoSave = child<QCheckBox>(&pane, "autoSave");
    autoSave->click();
    EXPECT_FALSE(autoSave->isChecked()) << "shows a setting that was not saved";
    // Stops the test when there is no toast, since the next check reads from it.
    ASSERT_NE(Toast::current(), nullptr) << "the failure was not shown";
    // The toast says why, naming the folder that could not be made.
    EXPECT_TRUE(Toast::current()->accessibleName().contains(home.file(".config/orvindel")))
        << Toast::current()->accessibleName().toStdString();
    QComboBox* after = child<QComboBox>(&pane, "afterCapture");
    choose(after, 2);
    EXPECT_EQ(after->currentIndex(), 0);
    // The refused choice left nothing behind, so the setting still reads as the default.
    EXPECT_EQ(Prefs::afterCapture(), AfterCapture::preview);
}
