// The tray menu, the editor and the settings window in German, on the session's X server: every
// text is German and none is cut off (German runs about a third longer than English).
#include "app/AppDelegate.h"
#include "editor/BackdropPanel.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "scrollsession/ScrollCaptureSession.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutsPane.h"
#include "shell/HotKeys.h"
#include "shell/Translations.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QXmlStreamReader>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace {

// The English texts the German catalogue translates differently: none of them may be on screen.
const std::set<QString>& englishTexts() {
    static const std::set<QString> texts = [] {
        std::set<QString> found;
        QFile file(qEnvironmentVariable("ORV_SOURCE_DIR") + "/translations/orvindel_de.ts");
        if (!file.open(QIODevice::ReadOnly)) return found;
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == u"source") source = xml.readElementText();
            else if (xml.name() == u"translation" && xml.attributes().value("type").isEmpty()) {
                const QString german = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!german.isEmpty() && german != source) found.insert(source);
            }
        }
        return found;
    }();
    return texts;
}

QString plain(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

void expectGerman(const QString& text, const QString& where) {
    EXPECT_EQ(englishTexts().count(text), 0u)
        << "English on screen in " << where.toStdString() << ": " << text.toStdString();
}

// Every shown label, button, check box, list and tab under `root` has the room its text needs.
// `exempt` names widgets that cut their text by design (the editor's status line).
int expectNothingClipped(QWidget* root, const QString& where, const QStringList& exempt = {}) {
    int checked = 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || exempt.contains(w->objectName())) continue;
        const std::string trace = (where + " / " + w->metaObject()->className() + " " + w->objectName()).toStdString();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = plain(l->text());
            if (text.isEmpty()) continue;
            expectGerman(text, where);
            if (l->wordWrap())
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << trace << ": " << text.toStdString();
            else
                EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(text))
                    << trace << ": " << text.toStdString();
            ++checked;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            auto* tool = qobject_cast<QToolButton*>(b);
            if (b->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
                if (!b->toolTip().isEmpty()) expectGerman(b->toolTip(), where);
                continue;
            }
            expectGerman(b->text(), where);
            EXPECT_GE(b->width(), b->sizeHint().width()) << trace << ": " << b->text().toStdString();
            EXPECT_GE(b->height(), b->minimumSizeHint().height()) << trace << ": " << b->text().toStdString();
            ++checked;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i) expectGerman(c->itemText(i), where);
            EXPECT_GE(c->width(), c->sizeHint().width()) << trace << ": " << c->currentText().toStdString();
            ++checked;
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                expectGerman(t->tabText(i), where);
                const int needed = t->fontMetrics().horizontalAdvance(t->tabText(i)) +
                                   (t->tabIcon(i).isNull() ? 0 : t->iconSize().width());
                EXPECT_GE(t->tabRect(i).width(), needed) << trace << ": " << t->tabText(i).toStdString();
            }
            ++checked;
        }
    }
    return checked;
}

void saveArtefact(QWidget* w, const QString& name) {
    EXPECT_TRUE(w->grab().save(QDir(artifactsDir()).filePath(name))) << name.toStdString();
}

class German : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(Translations::install(QLocale(QLocale::German, QLocale::Germany)));
    }
    static void TearDownTestSuite() {
        (void)Translations::install(QLocale::c());
        QLocale::setDefault(QLocale::c());
    }
    void SetUp() override { storePref("playSound", false); }
    void TearDown() override {
        for (EditorWindowController* e : QList(EditorWindowController::openEditors())) e->window()->close();
        if (SettingsWindowController* s = SettingsWindowController::shared()) s->close();
        QTest::qWait(50);
    }

    // The tray menu as it opens, at the top left of the screen.
    std::unique_ptr<QMenu> openTrayMenu() {
        auto menu = std::make_unique<QMenu>();
        delegate_.tray().rebuildMenu(menu.get());
        menu->popup(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 40));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        return menu;
    }

    EditorWindowController* openEditor() {
        QImage image(1400, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor("#dfe6ee"));
        EditorWindowController* e = EditorWindowController::open(image, 1);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(e->window()));
        QTest::qWait(100);
        return e;
    }

    SettingsWindowController* openSettings() {
        SettingsWindowController::show();
        SettingsWindowController* s = SettingsWindowController::shared();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(s));
        return s;
    }

    TempHome home_;
    AppDelegate delegate_;
};

TEST_F(German, TrayMenuItemsAreGermanAndFit) {
    std::unique_ptr<QMenu> menu = openTrayMenu();
    int items = 0;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        expectGerman(a->text(), "tray menu");
        // A menu is as wide as its widest item with its key: any less and that item is cut.
        const int needed =
            menu->fontMetrics().horizontalAdvance(a->text() + "\t" + a->shortcut().toString(QKeySequence::NativeText));
        EXPECT_GE(menu->actionGeometry(a).width(), needed) << a->text().toStdString();
        ++items;
    }
    EXPECT_GE(items, 15);
    EXPECT_GE(menu->width(), menu->sizeHint().width());
    const QStringList texts = [&] {
        QStringList t;
        for (QAction* a : menu->actions()) t << a->text();
        return t;
    }();
    EXPECT_TRUE(texts.contains("Einstellungen …"));
    EXPECT_TRUE(texts.contains("Bereich / Fenster aufnehmen"));
    // Key names as Qt writes them in German.
    const QList<QAction*> actions = menu->actions();
    const auto quit =
        std::find_if(actions.begin(), actions.end(), [](const QAction* a) { return a->text() == "Orvindel beenden"; });
    ASSERT_NE(quit, actions.end());
    EXPECT_EQ((*quit)->shortcut().toString(QKeySequence::NativeText), "Strg+Q");
}

TEST_F(German, EditorToolbarIsGermanAndFits) {
    EditorWindowController* editor = openEditor();
    QWidget* window = editor->window();
    EXPECT_TRUE(window->windowTitle().startsWith("Orvindel – "));
    // The status line cuts long messages by design; the two size lists hold "3 pt", "22 pt" in
    // every language, in the narrow width the toolbar gives them. Titles the window is too
    // narrow for (a small screen, scale 2) give way to their icons; shown ones must fit.
    expectNothingClipped(window, "editor", {"status", "strokeSize", "textSize"});

    QStringList titles;
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (!b->accessibleName().isEmpty()) titles << b->text();
    for (const char* title : {"Hintergrund", "Speichern", "Kopieren"})
        EXPECT_TRUE(titles.contains(title)) << title << " in " << titles.join(", ").toStdString();
    // The status line keeps room for its messages beside them, at every width the editor has.
    auto* status = window->findChild<QLabel*>("status");
    ASSERT_NE(status, nullptr);
    // A failed save's reason may be cut (the tooltip holds it); the words before it are not.
    const QString failed = QCoreApplication::translate("ImageFiles", "Save failed: %1").arg("—");
    expectGerman(failed, "editor status");
    for (const QString& message :
         {failed.section(": ", 0, 0), QCoreApplication::translate("EditorWindowController", "Copied to clipboard")}) {
        expectGerman(message, "editor status");
        EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(message)) << message.toStdString();
    }
}

TEST_F(German, EditorBackgroundPanelIsGermanAndFits) {
    EditorWindowController* editor = openEditor();
    editor->showBackdrop();
    BackdropPanel* panel = editor->backdropPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Title, the slider names in their fixed column, the two check boxes.
    EXPECT_GE(expectNothingClipped(panel, "background panel"), 5);
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
    panel->close();
}

// The scrolling capture's panel, also once its button says how to stop auto-scrolling (a much
// longer text in German than the one the panel was laid out for).
TEST_F(German, ScrollPanelIsGermanAndFits) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ScrollCaptureSession::start(screen, QRectF(200, 200, 400, 300));
    ScrollCaptureSession* session = ScrollCaptureSession::current();
    ASSERT_NE(session, nullptr);
    QWidget* panel = session->panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_GE(expectNothingClipped(panel, "scroll panel"), 3);
    // The status line cuts what does not fit; the first frame's advice and height must not be cut.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->statusText().contains("pt hoch"); }, 3000))
        << session->statusText().toStdString();
    QLabel* status = nullptr;
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (!l->text().isEmpty()) status = l;
    ASSERT_NE(status, nullptr);
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(session->statusText()))
        << session->statusText().toStdString();
    session->toggleAuto();
    EXPECT_TRUE(session->autoScroll()) << session->statusText().toStdString();  // XTest is there
    if (session->autoScroll()) {
        QTest::qWait(100);
        EXPECT_GE(expectNothingClipped(panel, "scroll panel, auto-scrolling"), 3);
        const QList<QPushButton*> buttons = panel->findChildren<QPushButton*>();
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                [](const QPushButton* b) { return b->text() == "Automatisches Scrollen beenden"; }));
        session->toggleAuto();
    }
    session->finish(false);
    EXPECT_TRUE(QTest::qWaitFor([] { return ScrollCaptureSession::current() == nullptr; }, 3000));
}

TEST_F(German, SettingsPanesAreGermanAndFit) {
    // A shortcut that cannot be had, so that the note naming it is on the Shortcuts pane too.
    HotKeys::setFailedShortcuts({ShortcutAction::ocr});
    SettingsWindowController* settings = openSettings();
    ASSERT_TRUE(settings->shortcuts()->heldNote()->text().startsWith("Strg+Umschalt+3 wird bereits"))
        << settings->shortcuts()->heldNote()->text().toStdString();
    QTabWidget* tabs = settings->tabs();
    ASSERT_EQ(tabs->count(), 4);
    const QStringList expected = {"Allgemein", "Speichern", "Tastenkürzel", "Aufzeichnung"};
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        EXPECT_EQ(tabs->tabText(i), expected[i]);
        tabs->setCurrentIndex(i);
        QTest::qWait(50);
        EXPECT_GT(expectNothingClipped(settings, tabs->tabText(i)), 3);
        // The window never cuts its panes: it is as large as the largest one needs.
        EXPECT_GE(settings->width(), settings->minimumSizeHint().width());
        EXPECT_GE(settings->height(), settings->minimumSizeHint().height());
    }
    HotKeys::setFailedShortcuts({});
}

TEST_F(German, ArtefactGermanScreenshots) {
    {
        std::unique_ptr<QMenu> menu = openTrayMenu();
        saveArtefact(menu.get(), "german-tray-menu.png");
    }
    EditorWindowController* editor = openEditor();
    saveArtefact(editor->window(), "german-editor.png");
    editor->showBackdrop();
    if (BackdropPanel* panel = editor->backdropPanel(); panel && QTest::qWaitForWindowExposed(panel)) {
        saveArtefact(panel, "german-editor-background.png");
        panel->close();
    }
    editor->window()->close();
    ScrollCaptureSession::start(QGuiApplication::primaryScreen(), QRectF(200, 200, 400, 300));
    if (ScrollCaptureSession* session = ScrollCaptureSession::current()) {
        if (QTest::qWaitForWindowExposed(session->panel())) saveArtefact(session->panel(), "german-scroll-panel.png");
        session->finish(false);
    }
    SettingsWindowController* settings = openSettings();
    for (int i = 0; i < settings->tabs()->count(); ++i) {
        settings->tabs()->setCurrentIndex(i);
        QTest::qWait(50);
        saveArtefact(settings, QString("german-settings-%1.png").arg(i + 1));
    }
}

}  // namespace
