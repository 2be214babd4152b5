/*
 * Drives the annotation canvas with synthetic mouse and key input and checks what ends up in its
 * document. The layout and Shift rules are tested as plain functions; the other tests send input
 * through CanvasDriver or call the canvas directly, then read back items, selection, undo history,
 * callbacks, cursor and stored settings. Positions are image pixels with the origin at the bottom
 * left, while stroke and text sizes are set in points, so at scale 2 a stroke of 5 becomes an item
 * width of 10. Each canvas is built after a TempHome of its own, because it takes its starting
 * sizes from the stored settings.
 */
#include "CanvasDriver.h"
#include "annotations/Renderer.h"
#include "store/Prefs.h"
#include "support/StoredPrefs.h"
#include "support/TempHome.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A 400 × 300 pixel capture at scale 2 (200 × 150 points) in a canvas 16 points larger on every
// side: shown at zoom 1, half a point per pixel.
struct Fixture {
    // The declaration order matters. Initialising drive calls makeCanvas, which fills canvas, so
    // canvas must already be constructed; declared after drive, it would be initialised over the
    // new view. Destruction runs the other way, so the canvas goes before its home.
    TempHome home;
    std::unique_ptr<CanvasView> canvas;
    CanvasDriver drive{*makeCanvas()};
    int beeps = 0;

    CanvasView* makeCanvas() {
        QImage base(400, 300, QImage::Format_ARGB32_Premultiplied);
        // The colours vary across the picture so that pixelating two different places gives
        // different patches, which the test of a moved pixelate box relies on.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) base.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, 128));
        canvas = std::make_unique<CanvasView>(base, 2.0);
        // 400 / 2 + 2 × 16 = 232 and 300 / 2 + 2 × 16 = 182: the smallest view that still shows
        // the capture at zoom 1.
        canvas->resize(232, 182);
        // The callback captures this, so a Fixture must stay where it was built.
        canvas->onBeep = [this] { ++beeps; };
        return canvas.get();
    }
    CanvasView& c() { return *canvas; }
    qsizetype count() const { return canvas->document().items().size(); }
};

// Gives null both for an index past the end and for an item of another kind, so one ASSERT_TRUE
// covers both. The pointer leads into the document's own list: fetch it again after an edit
// instead of keeping it.
template <typename K>
const K* kindAt(const CanvasView& c, int i) {
    return i < c.document().items().size() ? std::get_if<K>(&c.document().items()[i].kind) : nullptr;
}

TEST(CanvasLayoutRules, ZoomFitsNeverEnlargesAndNeverFallsBelowOnePercent) {
    Backdrop none;
    none.style = -1;
    Backdrop framed;
    framed.style = 1;
    framed.padding = 20;
    // The expected zoom is the smaller of (view − 32) / (pixels / scale + 2 × padding) over both
    // directions, held between 0.01 and 1. For the view 152 wide with padding 20 that is 120 / 240
    // = 0.5; for the last row 68 / 100000 is raised to 0.01.
    struct Row {
        const char* name;
        QSizeF view;
        QSize pixels;
        double scale;
        Backdrop backdrop;
        double zoom;
    } rows[] = {
        {"16 points larger on every side at scale 2 shows zoom 1", {232, 182}, {400, 300}, 2, none, 1},
        {"a far larger view never enlarges", {2000, 1500}, {400, 300}, 2, none, 1},
        {"too narrow shrinks by the width", {132, 400}, {400, 300}, 2, none, 0.5},
        {"too low shrinks by the height", {1000, 107}, {400, 300}, 2, none, 0.5},
        {"the backdrop's padding counts on both sides", {272, 222}, {400, 300}, 2, framed, 1},
        {"padding shrinks too", {152, 600}, {400, 300}, 2, framed, 0.5},
        {"a 1600 × 30000 image at scale 1 fits its height", {1000, 632}, {1600, 30000}, 1, none, 0.02},
        {"never below 1 %", {100, 100}, {1600, 100000}, 1, none, 0.01},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const CanvasLayout l = layoutInfo(r.view, r.pixels, r.scale, r.backdrop);
        EXPECT_NEAR(l.zoom, r.zoom, 1e-9);
        // f is canvas points per image pixel, so zoom 1 at scale 2 gives 0.5.
        EXPECT_NEAR(l.f, r.zoom / r.scale, 1e-9);
        // Centred on whole points.
        EXPECT_EQ(l.outer.x(), std::round(l.outer.x()));
        // Rounding the corner to whole points may move the centre by up to half a point, hence the
        // tolerance.
        EXPECT_NEAR(l.outer.center().x(), r.view.width() / 2, 0.5);
        EXPECT_NEAR(l.outer.center().y(), r.view.height() / 2, 0.5);
    }
}

TEST(CanvasLayoutRules, ToPixelTurnsTheViewUpsideDown) {
    Backdrop none;
    none.style = -1;
    const CanvasLayout l = layoutInfo({232, 182}, {400, 300}, 2, none);
    EXPECT_EQ(l.image, QRectF(16, 16, 200, 150));
    // With the image at y 16 to 166 and half a point per pixel, x is (canvas x − 16) × 2 and y is
    // (166 − canvas y) × 2. The point (0, 182) gives (-32, -32). The same rows are checked
    // backwards through toCanvas.
    struct Row {
        const char* name;
        QPointF canvas, pixel;
    } rows[] = {
        {"the image's top-left corner is its top row", {16, 16}, {0, 300}},
        {"its bottom-left corner is the pixel origin", {16, 166}, {0, 0}},
        {"its centre", {116, 91}, {200, 150}},
        {"outside the image is not clamped", {0, 182}, {-32, -32}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(l.toPixel(r.canvas), r.pixel);
        EXPECT_EQ(l.toCanvas(r.pixel), r.canvas);
    }
}

TEST(ShiftConstraints, AnglesSnapTo45DegreesAndBoxesBecomeSquares) {
    const QPointF s(100, 100);
    const auto polar = [&](double degrees, double length) {
        const double a = degrees * M_PI / 180;
        return s + length * QPointF(std::cos(a), std::sin(a));
    };
    // The angle goes to the nearest multiple of 45: -70 / 45 is about -1.56, which rounds to -2
    // and gives -90. The boundary between 0 and 45 is 22.5, so 22.6 goes up.
    struct Row {
        const char* name;
        double degrees, snapped;
    } angles[] = {{"30° becomes 45°", 30, 45},
                  {"20° becomes 0°", 20, 0},
                  {"-70° becomes -90°", -70, -90},
                  {"160° becomes 180°", 160, 180},
                  {"just past half way goes up", 22.6, 45}};
    for (const Row& r : angles) {
        SCOPED_TRACE(r.name);
        const QPointF p = snapTo45(s, polar(r.degrees, 50));
        EXPECT_NEAR(std::hypot(p.x() - s.x(), p.y() - s.y()), 50, 1e-9);
        // atan2 gives 180 or -180 for a point straight to the left, depending on the sign of the y
        // difference, so the 160° row also needs a result that is not a hair below the start.
        EXPECT_NEAR(std::atan2(p.y() - s.y(), p.x() - s.x()) * 180 / M_PI, r.snapped, 1e-9);
    }
    // The longer side sets the size and each direction keeps its sign. From (100, 100) to (40,
    // 120) the differences are -60 and 20, so the corner becomes (40, 160).
    struct Square {
        const char* name;
        QPointF p, corner;
    } squares[] = {{"up and right", {130, 110}, {130, 130}},
                   {"down and left", {90, 60}, {60, 60}},
                   {"left and up", {40, 120}, {40, 160}},
                   {"right and down", {105, 80}, {120, 80}}};
    for (const Square& q : squares) {
        SCOPED_TRACE(q.name);
        EXPECT_EQ(squareCorner(s, q.p), q.corner);
    }
}

TEST(CanvasDrawing, EachToolCreatesItsKindAndTooSmallDragsMakeNothing) {
    // kindIndex is the position of the kind in the item's variant, so reordering or inserting
    // kinds there changes these numbers.
    struct Row {
        const char* name;
        Tool tool;
        QPointF from, to;
        bool kept;
        int kindIndex;
    } rows[] = {
        {"arrow", Tool::arrow, {50, 50}, {200, 120}, true, 0},
        {"arrow 3 pixels long is dropped", Tool::arrow, {50, 50}, {53, 50}, false, 0},
        {"arrow 4 pixels long stays", Tool::arrow, {50, 50}, {54, 50}, true, 0},
        {"rectangle", Tool::rect, {60, 60}, {160, 140}, true, 1},
        {"rectangle of 2 pixels is dropped", Tool::rect, {60, 60}, {62, 62}, false, 1},
        {"rectangle of 3 × 3 pixels stays", Tool::rect, {60, 60}, {63, 63}, true, 1},
        {"highlight", Tool::highlight, {60, 60}, {160, 90}, true, 2},
        {"pixelate gets its patch", Tool::pixelate, {60, 60}, {160, 140}, true, 3},
        {"pen", Tool::pen, {60, 60}, {160, 140}, true, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new fixture per row lets the item count and the history start from zero.
        Fixture fx;
        fx.c().setTool(r.tool);
        fx.drive.drag(r.from, r.to);
        ASSERT_EQ(fx.count(), r.kept ? 1 : 0);
        // Kept or dropped, the drag must leave no unfinished shape behind, and a dropped one must
        // leave no undo entry either.
        EXPECT_FALSE(fx.c().current());
        EXPECT_EQ(fx.c().document().history().size(), r.kept ? 1 : 0);
        // A dropped drag has no item, so reading items()[0] below would be out of range.
        if (!r.kept) continue;
        const Annotation& a = fx.c().document().items()[0];
        EXPECT_EQ(int(a.kind.index()), r.kindIndex);
        EXPECT_EQ(a.width, 3 * 2.0);  // 3 points at scale 2
        EXPECT_EQ(a.color, QColor(255, 59, 48));
        if (const auto* px = kindAt<kind::Pixelate>(fx.c(), 0)) {
            EXPECT_FALSE(px->patch.isNull());
        }
        if (const auto* ar = kindAt<kind::Arrow>(fx.c(), 0)) {
            EXPECT_NEAR(ar->tail.x(), r.from.x(), 1e-9);
            EXPECT_NEAR(ar->tip.y(), r.to.y(), 1e-9);
        }
    }
}

TEST(CanvasDrawing, ShiftSnapsTheArrowAndSquaresTheBox) {
    Fixture fx;
    // The drag is 60 pixels long at 30°. Shift turns it to 45° and keeps its length, so the tip
    // lies 60 / √2, about 42.4 pixels, away in both directions.
    fx.drive.drag({100, 100}, {100 + 60 * std::cos(M_PI / 6), 100 + 60 * std::sin(M_PI / 6)}, Qt::ShiftModifier);
    const auto* ar = kindAt<kind::Arrow>(fx.c(), 0);
    ASSERT_TRUE(ar);
    EXPECT_NEAR(ar->tip.x() - 100, 60 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(ar->tip.y() - 100, 60 / std::sqrt(2.0), 0.01);
    fx.c().setTool(Tool::rect);
    // The differences are 40 and -20. The longer one wins, so the corner moves to (240, 160) and
    // the square reaches below the release point.
    fx.drive.drag({200, 200}, {240, 180}, Qt::ShiftModifier);
    const auto* box = kindAt<kind::Rect>(fx.c(), 1);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->rect, QRectF(200, 160, 40, 40));
}

TEST(CanvasEditing, ClickWithoutMovingKeepsTheHistoryAndDragMoves) {
    Fixture fx;
    fx.c().setTool(Tool::rect);
    fx.drive.drag({100, 100}, {200, 200});
    ASSERT_EQ(fx.c().document().history().size(), 1);
    // The rectangle tool is still active, yet a press on an existing edge selects that box instead
    // of starting another.
    fx.drive.click({100, 125});  // on the left edge, away from its handles
    EXPECT_EQ(fx.c().document().selected(), 0);
    EXPECT_EQ(fx.c().document().history().size(), 1);
    fx.drive.drag({100, 125}, {110, 115});
    EXPECT_EQ(fx.c().document().history().size(), 2);
    EXPECT_EQ(kindAt<kind::Rect>(fx.c(), 0)->rect, QRectF(110, 90, 100, 100));
    // A handle of the selection reshapes: the top-right corner (handle 4) outwards.
    fx.drive.drag({210, 190}, {250, 220});
    EXPECT_EQ(kindAt<kind::Rect>(fx.c(), 0)->rect, QRectF(110, 90, 140, 130));
}

TEST(CanvasEditing, MovedPixelateBoxTakesAFreshPatch) {
    Fixture fx;
    fx.c().setTool(Tool::pixelate);
    fx.drive.drag({40, 40}, {140, 120});
    const QImage before = kindAt<kind::Pixelate>(fx.c(), 0)->patch;
    // The press is at the middle of the box, since a pixelate box can be grabbed by its inside.
    // Moving by (160, 100) takes its corner from (40, 40) to (200, 140).
    fx.drive.drag({90, 80}, {250, 180});
    const auto* px = kindAt<kind::Pixelate>(fx.c(), 0);
    ASSERT_TRUE(px);
    EXPECT_EQ(px->rect, QRectF(200, 140, 100, 80));
    // The patch must equal one computed anew from the base picture at the new place. Carrying the
    // old patch along would show pixels from where the box used to be.
    EXPECT_EQ(px->patch, Renderer::pixelate(fx.c().document().base(), px->rect, 16).image);
    EXPECT_NE(px->patch, before);
    // A nudge recomputes it as well.
    fx.drive.key(Qt::Key_Left, Qt::ShiftModifier);
    px = kindAt<kind::Pixelate>(fx.c(), 0);
    EXPECT_EQ(px->rect.x(), 180);  // ten points at scale 2
    EXPECT_EQ(px->patch, Renderer::pixelate(fx.c().document().base(), QRectF(180, 140, 100, 80), 16).image);
}

TEST(CanvasSteps, PlacedMarkerHasOneUndoEntryAndMarkersRenumber) {
    Fixture fx;
    fx.c().setTool(Tool::step);
    fx.drive.click({50, 50});
    ASSERT_EQ(fx.count(), 1);
    EXPECT_EQ(fx.c().document().history().size(), 1);
    // The default text size 22 times 0.75 gives 16.5 points, or 33 pixels at scale 2.
    EXPECT_EQ(kindAt<kind::Step>(fx.c(), 0)->radius, 22 * 0.75 * 2);
    fx.c().undo();
    EXPECT_EQ(fx.count(), 0);

    // The centres are 100 pixels apart and the radius is 33, so no click touches an earlier marker
    // and selects it instead of placing a new one.
    for (QPointF p : {QPointF(50, 50), QPointF(150, 50), QPointF(250, 50)}) fx.drive.click(p);
    ASSERT_EQ(fx.count(), 3);
    EXPECT_EQ(kindAt<kind::Step>(fx.c(), 2)->number, 3);
    // This click hits the second marker and selects it; Backspace then removes it. The former
    // third marker moves to index 1 and must take number 2.
    fx.drive.click({150, 50});
    fx.drive.key(Qt::Key_Backspace);
    ASSERT_EQ(fx.count(), 2);
    EXPECT_EQ(kindAt<kind::Step>(fx.c(), 1)->number, 2);
    EXPECT_EQ(kindAt<kind::Step>(fx.c(), 1)->center, QPointF(250, 50));
    // One undo must bring back both the deleted marker and the old numbering.
    fx.c().undo();
    EXPECT_EQ(kindAt<kind::Step>(fx.c(), 2)->number, 3);
}

TEST(CanvasUndo, KeepsTwoHundredEntriesThenBeepsAndDeleteWithoutSelectionUndoes) {
    Fixture fx;
    fx.drive.drag({50, 50}, {200, 50});
    // The shaft runs along y 50 from x 50 to 200, so this click selects the arrow and the
    // recolourings below apply to it.
    fx.drive.click({120, 50});
    // The arrow and 200 recolourings: 201 changes.
    for (int i = 0; i < 200; ++i) fx.c().setColor(QColor(i, 0, 0));
    EXPECT_EQ(fx.c().document().history().size(), 200);
    // These undos use up the whole history and return the arrow to its first colour. None of them
    // may beep, as each still has an entry to take back.
    for (int i = 0; i < 200; ++i) fx.c().undo();
    ASSERT_EQ(fx.count(), 1);  // the arrow's own entry was the one dropped
    EXPECT_EQ(fx.c().document().items()[0].color, QColor(255, 59, 48));
    EXPECT_EQ(fx.beeps, 0);
    // With the history empty, undo changes nothing and beeps once.
    fx.c().undo();
    EXPECT_EQ(fx.beeps, 1);
    EXPECT_EQ(fx.count(), 1);

    fx.c().setTool(Tool::rect);
    fx.drive.drag({100, 100}, {200, 200});
    fx.drive.key(Qt::Key_Escape);  // deselects nothing; the new box was never selected
    ASSERT_EQ(fx.count(), 2);
    // With nothing selected, the call takes back the last change, which is the new box.
    fx.c().deleteSelected();
    EXPECT_EQ(fx.count(), 1);
}

TEST(CanvasKeys, ToolLettersWithoutCtrlAltOrSuper) {
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        Tool expected;
    } rows[] = {
        {"r picks the rectangle", Qt::Key_R, {}, Tool::rect},
        {"Shift+H still picks the highlight", Qt::Key_H, Qt::ShiftModifier, Tool::highlight},
        {"b picks pixelate", Qt::Key_B, {}, Tool::pixelate},
        {"t text", Qt::Key_T, {}, Tool::text},
        {"n steps", Qt::Key_N, {}, Tool::step},
        {"p pen", Qt::Key_P, {}, Tool::pen},
        {"Ctrl+R leaves the tool", Qt::Key_R, Qt::ControlModifier, Tool::arrow},
        {"Alt+R leaves the tool", Qt::Key_R, Qt::AltModifier, Tool::arrow},
        {"Super+R leaves the tool", Qt::Key_R, Qt::MetaModifier, Tool::arrow},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture fx;
        std::optional<Tool> told;
        fx.c().onToolChange = [&](Tool t) { told = t; };
        fx.drive.key(r.key, r.mods);
        EXPECT_EQ(fx.c().tool(), r.expected);
        // A new canvas starts with the arrow, so the rows expecting the arrow are those where no
        // change may be reported. A row that picks the arrow by its own letter would need another
        // condition here.
        EXPECT_EQ(told.has_value(), r.expected != Tool::arrow);
    }
}

TEST(CanvasSizes, ClampsStoreAndApplyToTheSelection) {
    Fixture fx;
    std::optional<double> stroke, text;
    fx.c().onStrokeChange = [&](double v) { stroke = v; };
    fx.c().onTextSizeChange = [&](double v) { text = v; };
    // Strokes are held between 1 and 30 and text sizes between 8 and 200. The setting and the
    // callback must both carry the held value, not the given one.
    struct Row {
        double given, stored;
    } strokes[] = {{0.5, 1}, {45, 30}, {7, 7}}, texts[] = {{4, 8}, {300, 200}, {40, 40}};
    for (const Row& r : strokes) {
        fx.c().setStrokeWidth(r.given);
        EXPECT_EQ(Prefs::value("strokeWidth").toDouble(0), r.stored);
        EXPECT_EQ(stroke, r.stored);
    }
    for (const Row& r : texts) {
        fx.c().setTextSize(r.given);
        EXPECT_EQ(Prefs::value("textSize").toDouble(0), r.stored);
        EXPECT_EQ(text, r.stored);
    }
    // A selected arrow takes the width; a selected marker the size, and reports it when picked.
    fx.drive.drag({50, 50}, {200, 50});
    fx.drive.click({120, 50});
    ASSERT_EQ(fx.c().document().selected(), 0);
    fx.c().setStrokeWidth(5);
    EXPECT_EQ(fx.c().document().items()[0].width, 10);
    fx.c().setTool(Tool::step);
    // The placed marker stays selected, so the next size change applies to it: 20 × 0.75 × 2 = 30
    // pixels.
    fx.drive.click({300, 200});
    fx.c().setTextSize(20);
    EXPECT_EQ(kindAt<kind::Step>(fx.c(), 1)->radius, 20 * 0.75 * 2);
    EXPECT_EQ(fx.c().activeTextSize(), 20);
    fx.drive.click({120, 50});
    EXPECT_EQ(stroke, 5);
}

// Sizes stored out of all reason (by hand, or `orvindel defaults write textSize -float 1e308`)
// reach a new editor as the largest the editor offers, and a text typed at that size is drawn.
TEST(CanvasSizes, HostileStoredSizesOpenAtTheLimits) {
    TempHome home;
    // The settings have to be stored before the canvas is constructed, since the checks below look
    // at what it opens with.
    storePref("textSize", 1e308);
    storePref("strokeWidth", -1e308);
    storePref("bd.auto", true);
    storePref("bd.padding", 10000);
    storePref("bd.radius", 1e308);
    QImage base(400, 300, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    CanvasView canvas(base, 2.0);
    canvas.resize(1200, 900);
    CanvasDriver drive(canvas);
    EXPECT_EQ(canvas.activeTextSize(), 200);
    // The limit is in points: 160 points are 320 pixels at scale 2, the amount added on each side
    // of the framed capture below.
    EXPECT_EQ(canvas.backdrop().padding, 160);
    EXPECT_EQ(canvas.backdrop().radius, 40);
    // The framed capture is the capture plus the largest padding the panel offers on each side.
    EXPECT_EQ(canvas.backdrop().apply(base, 2.0).size(), QSize(400 + 2 * 320, 300 + 2 * 320));

    canvas.setTool(Tool::text);
    drive.click({200, 150});
    ASSERT_TRUE(canvas.isTyping());
    canvas.textField()->setText("Big");
    (void)canvas.grab();  // paints the open text's frame at the stored size
    drive.key(Qt::Key_Return);
    ASSERT_EQ(canvas.document().items().size(), 1);
    EXPECT_EQ(kindAt<kind::Text>(canvas, 0)->size, 200 * 2);
    // Holding infinity to the range would give 30. The expected 3 shows that a value that is not
    // finite is replaced by the default instead.
    canvas.setStrokeWidth(INFINITY);
    EXPECT_EQ(Prefs::value("strokeWidth").toDouble(0), 3);  // the default, not a stored infinity
}

TEST(CanvasColour, RecolourChangesTheSelectionOrOnlyTheTypedText) {
    Fixture fx;
    fx.drive.drag({50, 50}, {200, 50});
    fx.drive.click({120, 50});
    // The arrow is selected, so recolouring it is a change of its own: one history entry for
    // drawing and one for the colour.
    fx.c().setColor(Qt::blue);
    EXPECT_EQ(fx.c().document().items()[0].color, QColor(Qt::blue));
    EXPECT_EQ(fx.c().document().history().size(), 2);
    fx.c().setTool(Tool::text);
    fx.drive.click({100, 200});
    ASSERT_TRUE(fx.c().isTyping());
    fx.c().textField()->setText("Hello");
    // While a text is open, the colour goes to that text although the arrow exists as well. The
    // arrow must stay blue, and the committed text must be green.
    fx.c().setColor(Qt::green);
    EXPECT_EQ(fx.c().document().items()[0].color, QColor(Qt::blue));
    fx.c().commitText();
    ASSERT_EQ(fx.count(), 2);
    EXPECT_EQ(fx.c().document().items()[1].color, QColor(Qt::green));
}

TEST(CanvasText, TypingCommittingCancellingAndEditing) {
    Fixture fx;
    fx.c().setTool(Tool::text);
    struct Row {
        const char* name;
        QString typed;
        int count;
    } blanks[] = {{"nothing typed", "", 0}, {"only spaces", "   ", 0}};
    // Return closes the field in both cases, but text without visible characters adds neither an
    // item nor an undo entry.
    for (const Row& r : blanks) {
        SCOPED_TRACE(r.name);
        fx.drive.click({100, 100});
        ASSERT_TRUE(fx.c().isTyping());
        fx.c().textField()->setText(r.typed);
        fx.drive.key(Qt::Key_Return);
        EXPECT_FALSE(fx.c().isTyping());
        EXPECT_EQ(fx.count(), r.count);
        EXPECT_TRUE(fx.c().document().history().isEmpty());
    }
    // A new text: placed so the click falls inside its line, one undo entry, selected.
    fx.drive.click({100, 100});
    QLineEdit* field = fx.c().textField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), "Type here…");
    const QFontMetricsF fm(field->font());
    // The field is as wide as its text, rounded up, plus 16. While it is empty the placeholder
    // sets the width, and each setText below must resize it.
    EXPECT_EQ(field->width(), int(std::ceil(fm.horizontalAdvance("Type here…"))) + 16);
    field->setText("Hello wide world of words");
    EXPECT_EQ(field->width(), int(std::ceil(fm.horizontalAdvance("Hello wide world of words"))) + 16);
    field->setText("Hello world");
    fx.drive.key(Qt::Key_Return);
    ASSERT_EQ(fx.count(), 1);
    const auto* t = kindAt<kind::Text>(fx.c(), 0);
    EXPECT_EQ(t->text, "Hello world");
    EXPECT_EQ(t->size, 44);
    // The origin lies 0.6 of the text size below the click: 100 − 26.4 = 73.6 for a size of 44
    // pixels.
    EXPECT_NEAR(t->origin.y(), 100 - 0.6 * 44, 1e-9);
    EXPECT_EQ(fx.c().document().selected(), 0);
    EXPECT_EQ(fx.c().document().history().size(), 1);

    // Escape over an existing text leaves it as it was.
    fx.drive.key(Qt::Key_Return);  // Return on the selected text edits it
    ASSERT_TRUE(fx.c().isTyping());
    EXPECT_EQ(fx.c().editingIndex(), 0);
    fx.c().textField()->setText("changed");
    fx.drive.key(Qt::Key_Escape);
    EXPECT_FALSE(fx.c().isTyping());
    EXPECT_EQ(kindAt<kind::Text>(fx.c(), 0)->text, "Hello world");
    EXPECT_EQ(fx.c().document().history().size(), 1);

    // Committed unchanged: still one entry. Changing the size while typing applies at once.
    fx.drive.key(Qt::Key_Return);
    // The size change is the one new entry, which makes two; the Return after it finds nothing
    // else changed and adds none. The stored size is 30 × 2 = 60 pixels.
    fx.c().setTextSize(30);
    fx.drive.key(Qt::Key_Return);
    EXPECT_EQ(fx.c().document().history().size(), 2);
    EXPECT_EQ(kindAt<kind::Text>(fx.c(), 0)->size, 60);

    // Emptied: removed, and one undo brings it back.
    fx.drive.key(Qt::Key_Return);
    // The Return above could reopen the text because committing left it selected. Committing it
    // empty deletes the item as one undoable change.
    fx.c().textField()->clear();
    fx.c().commitText();
    EXPECT_EQ(fx.count(), 0);
    fx.c().undo();
    ASSERT_EQ(fx.count(), 1);
    EXPECT_EQ(kindAt<kind::Text>(fx.c(), 0)->text, "Hello world");

    // Undo while typing cancels the typing only.
    fx.drive.click({300, 250});
    ASSERT_TRUE(fx.c().isTyping());
    fx.c().textField()->setText("dropped");
    // Undo first closes the open field. The history is left alone, so the committed text must
    // still be there.
    fx.c().undo();
    EXPECT_FALSE(fx.c().isTyping());
    EXPECT_EQ(fx.count(), 1);
}

}  // namespace

namespace {

TEST(CanvasCursor, FollowsWhatIsUnderThePointer) {
    Fixture fx;
    fx.c().setTool(Tool::rect);
    fx.drive.drag({100, 100}, {200, 200});
    // The handles belong to a selected item, so the resize rows below need this selection.
    fx.drive.click({100, 125});  // selects the box
    // Sends a move with no button held straight to the canvas. sendEvent returns after the event
    // is handled, so the cursor can be read at once, and the real pointer does not matter.
    const auto hover = [&](QPointF pixel) {
        const QPointF pos = fx.drive.at(pixel);
        QMouseEvent e(QEvent::MouseMove, pos, fx.c().mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&fx.c(), &e);
        return fx.c().cursor().shape();
    };
    // The box spans 100 to 200 both ways and y runs upwards, so its top edge is at y 200. The last
    // point is 10 canvas points left of the image, still within the widget.
    struct Row {
        const char* name;
        QPointF at;
        Qt::CursorShape shape;
    } rows[] = {
        {"empty image with a drawing tool", {300, 60}, Qt::CrossCursor},
        {"over the box's edge", {100, 125}, Qt::OpenHandCursor},
        {"the top edge's middle handle resizes vertically", {150, 200}, Qt::SizeVerCursor},
        {"the right edge's middle handle resizes horizontally", {200, 150}, Qt::SizeHorCursor},
        {"a corner handle", {200, 200}, Qt::CrossCursor},
        {"outside the image", {-20, 150}, Qt::ArrowCursor},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(hover(r.at), r.shape);
    }
    fx.c().setTool(Tool::text);
    EXPECT_EQ(hover({300, 60}), Qt::IBeamCursor);
}

}  // namespace

namespace {

TEST(CanvasKeys, HeldArrowKeyNudgesOnEveryRepeatWithItsOwnUndoStep) {
    Fixture fx;
    fx.c().setTool(Tool::rect);
    fx.drive.drag({100, 100}, {200, 200});
    fx.drive.click({100, 125});
    ASSERT_EQ(fx.c().document().selected(), 0);
    for (int i = 0; i < 25; ++i) {
        // The first press is a real one and the other 24 are marked as repeats, as when a key is
        // held down.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), /*autorep=*/i > 0);
        QApplication::sendEvent(&fx.c(), &e);
    }
    EXPECT_EQ(kindAt<kind::Rect>(fx.c(), 0)->rect, QRectF(100, 150, 100, 100));  // 25 points up at scale 2
    // One entry for drawing the box and one for each of the 25 nudges. The undo below takes back a
    // single nudge of 2 pixels, from 150 to 148.
    EXPECT_EQ(fx.c().document().history().size(), 26);
    fx.c().undo();
    EXPECT_EQ(kindAt<kind::Rect>(fx.c(), 0)->rect, QRectF(100, 148, 100, 100));
}

}  // namespace
