// Editors and pins made through the tray program's links, on the offscreen platform: each keeps
// offering the other, round and round, and what the links handed out does nothing once they
// are gone.
#include "app/WindowLinks.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "pin/PinWindow.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage pattern() {
    QImage img(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 2, y * 3, 90));
    return img;
}

// The editor that `open` brings up, once it is there.
EditorWindowController* newEditor(const std::function<void()>& open) {
    const qsizetype before = EditorWindowController::openEditors().size();
    open();
    if (!QTest::qWaitFor([&] { return EditorWindowController::openEditors().size() > before; }, 2000)) return nullptr;
    return EditorWindowController::openEditors().last();
}

// The pin that `make` puts up, if it made one.
PinWindow* newPin(const std::function<void()>& make) {
    const qsizetype before = PinWindow::pins().size();
    make();
    return PinWindow::pins().size() > before ? PinWindow::pins().last() : nullptr;
}

}  // namespace

TEST(WindowLinks, PinsAndEditorsKeepOpeningEachOtherUntilTheLinksGo) {
    TempHome home;
    storePref("bd.auto", false);
    const QImage image = pattern();
    auto links = std::make_unique<WindowLinks>();

    // A pin as a tile's pin button makes it, without a place: "Edit…" opens an editor on it.
    PinWindow* fromTile = links->pin(image, 2.0, std::nullopt);
    ASSERT_NE(fromTile, nullptr);
    EditorWindowController* editor = newEditor([&] { fromTile->edit(); });
    ASSERT_NE(editor, nullptr) << "the pin's Edit… opened no editor";
    EXPECT_EQ(editor->finishedImage(), image);

    // That editor's Pin makes a pin of its finished image, whose Edit… works again.
    PinWindow* fromEditor = newPin([&] { editor->pin(); });
    ASSERT_NE(fromEditor, nullptr) << "the editor's Pin made no pin";
    EXPECT_EQ(fromEditor->image(), image);
    EXPECT_EQ(fromEditor->scale(), 2.0);
    EditorWindowController* again = newEditor([&] { fromEditor->edit(); });
    ASSERT_NE(again, nullptr) << "the second pin's Edit… opened no editor";
    PinWindow* last = newPin([&] { again->pin(); });
    ASSERT_NE(last, nullptr);

    // With the links gone, Edit… still closes the pin but opens nothing.
    links.reset();
    const qsizetype editors = EditorWindowController::openEditors().size();
    last->edit();
    EXPECT_FALSE(PinWindow::pins().contains(last));
    QTest::qWait(50);
    EXPECT_EQ(EditorWindowController::openEditors().size(), editors);

    for (EditorWindowController* e : QList(EditorWindowController::openEditors())) e->window()->close();
    for (PinWindow* p : QList(PinWindow::pins())) p->dismiss();
    QTest::qWait(10);
}
