// The editor's document without a widget: each command, its undo step, the history's limit, drags,
// the selection and the numbering of step markers.
#include "annotations/AnnotationDocument.h"
#include "annotations/Renderer.h"

#include <QImage>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A 400 × 300 pixel capture at scale 2 (cells of pixelate boxes are 16 pixels).
QImage capture() {
    // The colour changes from pixel to pixel along both axes, so a pixelate patch can be told from
    // one taken elsewhere. On a flat image a patch left over from an item's old place would look
    // the same as a new one.
    QImage base(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) base.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, 128));
    return base;
}

// Colour and width are the same for whatever kind is passed in, so a test that changes one of them
// can compare with these known values: the undo tests expect exactly this colour back.
Annotation item(AnnotationKind k) { return Annotation{std::move(k), QColor(255, 59, 48), 6}; }

// One item of every kind, in Tool order: arrow, rect, highlight, pixelate, text, step, pen.
AnnotationDocument everyKind() {
    // Tests address these items by index, 0 for the arrow to 6 for the pen, so a new kind belongs
    // at the end or their indexes shift. The pixelate box starts with an empty patch that add()
    // fills. The text's 44 pixels and the marker's radius of 33 both stand for 22 points at scale
    // 2: 22 * 2 = 44 and 22 * 0.75 * 2 = 33.
    AnnotationDocument doc(capture(), 2.0);
    for (AnnotationKind k :
         {AnnotationKind{kind::Arrow{{20, 20}, {120, 60}}}, AnnotationKind{kind::Rect{{150, 20, 60, 40}}},
          AnnotationKind{kind::Highlight{{230, 20, 80, 20}}}, AnnotationKind{kind::Pixelate{{20, 100, 64, 48}, {}}},
          AnnotationKind{kind::Text{"Note", {150, 120}, 44}}, AnnotationKind{kind::Step{{260, 150}, 1, 33}},
          AnnotationKind{kind::Pen{{{300, 200}, {320, 230}, {350, 210}}}}})
        EXPECT_TRUE(doc.add(item(k)));
    return doc;
}

QList<int> stepNumbers(const AnnotationDocument& doc) {
    // Numbers come in list order, not by place on the image. The tool check has to come before
    // std::get, which throws for an item of another kind.
    QList<int> numbers;
    for (const Annotation& a : doc.items())
        if (a.tool() == Tool::step) numbers.append(std::get<kind::Step>(a.kind).number);
    return numbers;
}

// Each row edits a fresh document holding all seven items, and the whole list is compared before
// and after. A new command needs only a row here, provided that it changes something and adds
// exactly one step.
TEST(AnnotationDocumentUndo, EachCommandIsOneStepAndItsUndoRestoresExactlyTheItemsBefore) {
    struct Row {
        const char* name;
        std::function<void(AnnotationDocument&)> edit;
    } rows[] = {
        {"adding an arrow",
         [](AnnotationDocument& d) {
             d.add(item(kind::Arrow{{5, 5}, {60, 90}}));
         }},
        {"adding a pixelate box",
         [](AnnotationDocument& d) {
             d.add(item(kind::Pixelate{{200, 200, 50, 40}, {}}));
         }},
        {"replacing the text",
         [](AnnotationDocument& d) {
             d.replace(4, item(kind::Text{"Other", {10, 10}, 30}));
         }},
        {"recolouring the box", [](AnnotationDocument& d) { d.recolour(1, Qt::blue); }},
        {"the pen's stroke width", [](AnnotationDocument& d) { EXPECT_TRUE(d.setStrokeWidth(6, 12)); }},
        {"the text's size", [](AnnotationDocument& d) { EXPECT_TRUE(d.setTextSize(4, 40)); }},
        {"the marker's size", [](AnnotationDocument& d) { EXPECT_TRUE(d.setTextSize(5, 40)); }},
        {"nudging the pixelate box", [](AnnotationDocument& d) { d.nudge(3, 20, -10); }},
        {"removing the highlight", [](AnnotationDocument& d) { d.remove(2); }},
        {"adding redactions",
         [](AnnotationDocument& d) {
             // Two boxes from one call must still count as a single step, so one undo removes
             // both.
             EXPECT_EQ(d.addRedactions({{200, 60, 40, 20}, {10, 250, 90, 30}}, Qt::black, 6), 2);
         }},
        {"moving the arrow",
         [](AnnotationDocument& d) {
             // The two drags add up to (15, -20), but the history gains one step for the whole
             // gesture. One step per dragBy() would fail the size check below.
             d.beginMove(0);
             d.dragBy(10, 10);
             d.dragBy(5, -30);
             d.endDrag();
         }},
        {"reshaping the box by its top-right corner",
         [](AnnotationDocument& d) {
             // The box spans (150, 20) to (210, 60), and handle 4 is its corner at the largest x
             // and y, here (210, 60). Both targets lie outward of it, so the box grows.
             d.beginReshape(1, 4);
             d.dragHandleTo({240, 90});
             d.dragHandleTo({260, 100});
             d.endDrag();
         }},
        {"placing a marker without dragging it",
         [](AnnotationDocument& d) {
             // placeStep() adds the marker and leaves a drag open, so endDrag() must follow.
             // Unlike a move that goes nowhere, this still counts as a step because the marker is
             // new.
             d.placeStep(item(kind::Step{{100, 250}, 1, 33}));
             d.endDrag();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AnnotationDocument doc = everyKind();
        // A copy of the list, not a reference to it: it has to outlive the edit unchanged to serve
        // for both comparisons.
        const QList<Annotation> before = doc.items();
        const qsizetype steps = doc.history().size();
        r.edit(doc);
        // Without this check an edit that did nothing would pass the comparison after the undo.
        EXPECT_NE(doc.items(), before);
        EXPECT_EQ(doc.history().size(), steps + 1);
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(doc.items(), before);
        EXPECT_EQ(doc.history().size(), steps);
    }
}

TEST(AnnotationDocumentUndo, KeepsTheLast200StepsThenHasNothingLeft) {
    // Each recolouring uses a different colour, i from 0 to 199, so none of them repeats the
    // colour before it.
    AnnotationDocument doc(capture(), 2.0);
    ASSERT_TRUE(doc.add(item(kind::Arrow{{20, 20}, {120, 60}})));
    // The arrow and 200 recolourings: 201 steps, of which the first is dropped.
    for (int i = 0; i < 200; ++i) doc.recolour(0, QColor(i, 0, 0));
    EXPECT_EQ(doc.history().size(), AnnotationDocument::kHistoryLimit);
    // Counts the limit a second time, by use: 200 undos must succeed, which ties the constant to
    // the number in the test's name.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(doc.undo()) << i;
    ASSERT_EQ(doc.items().size(), 1);
    // The oldest step kept is the first recolouring, so undoing it brings back the colour the
    // arrow was added with.
    EXPECT_EQ(doc.items()[0].color, QColor(255, 59, 48));
    // The step that was dropped is the one that added the arrow. Nothing can undo it any more, so
    // the arrow stays in the list.
    EXPECT_FALSE(doc.undo());
    EXPECT_EQ(doc.items().size(), 1);
}

TEST(AnnotationDocumentUndo, AnEditAfterAnUndoIsTakenBackToTheUndoneState) {
    AnnotationDocument doc(capture(), 2.0);
    const Annotation a = item(kind::Arrow{{20, 20}, {120, 60}});
    const Annotation b = item(kind::Rect{{150, 20, 60, 40}});
    const Annotation c = item(kind::Highlight{{230, 20, 80, 20}});
    doc.add(a);
    doc.add(b);
    // Takes back the box only. The next add() then builds on a list holding just the arrow, and
    // the history must lead back through that state.
    ASSERT_TRUE(doc.undo());
    doc.add(c);
    EXPECT_EQ(doc.items(), (QList<Annotation>{a, c}));
    EXPECT_EQ(doc.history().size(), 2);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.items(), QList<Annotation>{a});  // the undone box does not come back
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.items().isEmpty());
    EXPECT_FALSE(doc.undo());
}

TEST(AnnotationDocumentCommands, SizesApplyOnlyToTheKindsThatHaveThem) {
    struct Row {
        int index;
        const char* kind;
        bool stroke, text;
    } rows[] = {{0, "arrow", true, false},     {1, "rect", true, false}, {2, "highlight", false, false},
                {3, "pixelate", false, false}, {4, "text", false, true}, {5, "step", false, true},
                {6, "pen", true, false}};
    // A fresh document per row keeps the indexes and the step count independent of the rows
    // before.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        AnnotationDocument doc = everyKind();
        const QList<Annotation> before = doc.items();
        const qsizetype steps = doc.history().size();
        EXPECT_EQ(doc.setStrokeWidth(r.index, 9), r.stroke);
        // 30 points differ from the 22 that the text and the marker start with, so a setter that
        // accepts the value also has something to change and to record.
        EXPECT_EQ(doc.setTextSize(r.index, 30), r.text);
        // Each setter that applies adds one step and a refused one adds none: the arrow gains 1,
        // the highlight 0.
        EXPECT_EQ(doc.history().size(), steps + int(r.stroke) + int(r.text));
        // What the controls show is what was set, in points.
        const Annotation& a = doc.items()[r.index];
        // A kind without the property reports no value at all rather than zero, so a control can
        // tell the two apart.
        EXPECT_EQ(doc.strokeWidthOf(a), r.stroke ? std::optional<double>(9) : std::nullopt);
        EXPECT_EQ(doc.textSizeOf(a), r.text ? std::optional<double>(30) : std::nullopt);
        if (!r.stroke && !r.text) {
            EXPECT_EQ(doc.items(), before);
        }
    }
    AnnotationDocument doc = everyKind();
    doc.setTextSize(4, 30);
    doc.setTextSize(5, 30);
    EXPECT_EQ(std::get<kind::Text>(doc.items()[4].kind).size, 60);  // 30 points at scale 2
    // The radius is three quarters of the size in points, times the scale: 30 * 0.75 * 2 = 45
    // pixels.
    EXPECT_EQ(std::get<kind::Step>(doc.items()[5].kind).radius, 30 * 0.75 * 2);
}

TEST(AnnotationDocumentCommands, AnIndexThatNamesNoItemChangesNothing) {
    const std::function<void(AnnotationDocument&, int)> edits[] = {
        [](AnnotationDocument& d, int i) { d.replace(i, item(kind::Arrow{})); },
        [](AnnotationDocument& d, int i) { d.recolour(i, Qt::blue); },
        [](AnnotationDocument& d, int i) { EXPECT_FALSE(d.setStrokeWidth(i, 4)); },
        [](AnnotationDocument& d, int i) { EXPECT_FALSE(d.setTextSize(i, 40)); },
        [](AnnotationDocument& d, int i) { d.nudge(i, 5, 5); },
        [](AnnotationDocument& d, int i) { d.remove(i); },
    };
    // One below the first index and one past the last: the seven items have indexes 0 to 6, so 7
    // catches a bound that is off by one.
    for (int index : {-1, 7}) {
        for (const auto& edit : edits) {
            // Made anew for each edit and index, so a stray change by one edit cannot hide in the
            // next comparison.
            AnnotationDocument doc = everyKind();
            const QList<Annotation> before = doc.items();
            const qsizetype steps = doc.history().size();
            edit(doc, index);
            EXPECT_EQ(doc.items(), before) << index;
            EXPECT_EQ(doc.history().size(), steps) << index;
        }
    }
}

TEST(AnnotationDocumentCommands, APixelateBoxWithoutAPatchIsNotAdded) {
    AnnotationDocument doc(capture(), 2.0);
    // The rectangle starts at (500, 400), wholly outside the 400 × 300 capture, so there are no
    // pixels to make a patch from. add() reports false and records no step.
    EXPECT_FALSE(doc.add(item(kind::Pixelate{{500, 400, 50, 50}, {}})));
    EXPECT_TRUE(doc.items().isEmpty());
    EXPECT_TRUE(doc.history().isEmpty());
    ASSERT_TRUE(doc.add(item(kind::Pixelate{{40, 40, 100, 80}, {}})));
    const auto& px = std::get<kind::Pixelate>(doc.items()[0].kind);
    // The item was passed in without a patch, so the one found here was made by add(), with the
    // 16-pixel cells of scale 2.
    EXPECT_EQ(px.patch, Renderer::pixelate(doc.base(), QRectF(40, 40, 100, 80), 16).image);
}

TEST(AnnotationDocumentPicking, TheTopmostItemWinsAndTheSkippedOneIsLeftOut) {
    AnnotationDocument doc(capture(), 2.0);
    doc.add(item(kind::Highlight{{100, 100, 100, 50}}));
    doc.add(item(kind::Highlight{{150, 120, 100, 50}}));
    // The boxes overlap from (150, 120) to (200, 150), and (160, 130) lies in both. The later item
    // is on top and wins; naming it as the one to skip uncovers item 0.
    EXPECT_EQ(doc.itemAt({160, 130}, 4), 1);
    EXPECT_EQ(doc.itemAt({160, 130}, 4, 1), 0);
    EXPECT_EQ(doc.itemAt({110, 110}, 4), 0);
    EXPECT_EQ(doc.itemAt({20, 20}, 4), std::nullopt);
    // The top-right corner of the lower box is its handle 4, within the tolerance only.
    EXPECT_EQ(doc.handleAt(0, {203, 150}, 4), 4);
    EXPECT_EQ(doc.handleAt(0, {206, 150}, 4), std::nullopt);
    // Item 5 does not exist, and asking for its handle gives no handle.
    EXPECT_EQ(doc.handleAt(5, {203, 150}, 4), std::nullopt);
}

TEST(AnnotationDocumentDrags, ADragIsOneStepOrNoneWhenNothingMoved) {
    AnnotationDocument doc = everyKind();
    const QList<Annotation> before = doc.items();
    const qsizetype steps = doc.history().size();
    // Pressed and released without moving: a click that selects.
    doc.beginMove(1);
    // Ending a drag that moved nothing leaves no step, so a plain click does not use up an undo.
    doc.endDrag();
    EXPECT_EQ(doc.history().size(), steps);
    EXPECT_EQ(doc.items(), before);
    EXPECT_FALSE(doc.drag());

    // A reshape always starts from the item as it was, however often the handle moved.
    doc.beginReshape(1, 4);
    // Compares addresses: dragged() points at the item inside the document's list, not at a copy.
    EXPECT_EQ(doc.dragged(), &doc.items()[1]);
    doc.dragHandleTo({300, 100});
    doc.dragHandleTo({240, 90});
    // The handle went to (300, 100) and then back to (240, 90). The result must equal one resize
    // of the original box to the last point, with no trace of the first.
    EXPECT_EQ(doc.items()[1], Renderer::resized(before[1], 4, {240, 90}, 8));
    doc.endDrag();
    EXPECT_EQ(doc.history().size(), steps + 1);
    EXPECT_FALSE(doc.dragged());

    // A moved pixelate box shows the pixels of its new place.
    doc.beginMove(3);
    doc.dragBy(100, 50);
    doc.endDrag();
    const auto& px = std::get<kind::Pixelate>(doc.items()[3].kind);
    // (20, 100) moved by (100, 50) gives (120, 150); the size stays. The patch has to be made
    // again from there, or the box would show the pixels of its old place.
    EXPECT_EQ(px.rect, QRectF(120, 150, 64, 48));
    EXPECT_EQ(px.patch, Renderer::pixelate(doc.base(), px.rect, 16).image);
    // One step for the reshape and one for the move; the click before them added none.
    EXPECT_EQ(doc.history().size(), steps + 2);
}

TEST(AnnotationDocumentSelection, CommandsThatRemoveItemsClearItAndOthersKeepIt) {
    struct Row {
        const char* name;
        std::function<void(AnnotationDocument&)> edit;
        bool cleared;
    } rows[] = {
        {"recolour", [](AnnotationDocument& d) { d.recolour(1, Qt::blue); }, false},
        {"nudge", [](AnnotationDocument& d) { d.nudge(1, 2, 2); }, false},
        {"stroke width", [](AnnotationDocument& d) { d.setStrokeWidth(1, 9); }, false},
        {"add",
         [](AnnotationDocument& d) {
             d.add(item(kind::Arrow{{5, 5}, {60, 90}}));
         },
         false},
        {"remove", [](AnnotationDocument& d) { d.remove(2); }, true},
        {"redactions that add a box",
         [](AnnotationDocument& d) {
             d.addRedactions({{200, 60, 40, 20}}, Qt::black, 6);
         },
         true},
        {"redactions that add nothing",
         [](AnnotationDocument& d) {
             // This is exactly the rectangle of the pixelate box already there, so it counts as
             // covered, no item is added and the selection stays.
             d.addRedactions({{20, 100, 64, 48}}, Qt::black, 6);
         },
         false},
        {"undo", [](AnnotationDocument& d) { d.undo(); }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AnnotationDocument doc = everyKind();
        doc.select(1);
        r.edit(doc);
        EXPECT_EQ(doc.selected(), r.cleared ? std::nullopt : std::optional<int>(1));
    }
}

TEST(AnnotationDocumentSteps, MarkersAreNumberedInListOrderAfterEveryCommand) {
    AnnotationDocument doc(capture(), 2.0);
    for (QPointF p : {QPointF(50, 50), QPointF(150, 50), QPointF(250, 50)}) {
        // The 99 is a number no marker should keep: the document numbers markers itself and
        // ignores what the item brings.
        doc.placeStep(item(kind::Step{p, 99, 33}));
        doc.endDrag();
    }
    EXPECT_EQ(stepNumbers(doc), (QList<int>{1, 2, 3}));
    doc.add(item(kind::Arrow{{20, 20}, {120, 60}}));
    doc.add(item(kind::Step{{300, 100}, 42, 33}));
    EXPECT_EQ(stepNumbers(doc), (QList<int>{1, 2, 3, 4}));
    // The list is marker, marker, marker, arrow, marker. Removing index 1 moves the marker at
    // (250, 50) up to index 1, where it becomes number 2, and the one after the arrow becomes 3.
    doc.remove(1);
    EXPECT_EQ(stepNumbers(doc), (QList<int>{1, 2, 3}));
    EXPECT_EQ(std::get<kind::Step>(doc.items()[1].kind).center, QPointF(250, 50));
    doc.undo();
    // The undo has to bring back the numbers as well as the marker.
    EXPECT_EQ(stepNumbers(doc), (QList<int>{1, 2, 3, 4}));
}

TEST(AnnotationDocumentRedactions, CoveredAndOutsideRectanglesAddNothingAndOneUndoRemovesAll) {
    AnnotationDocument doc(capture(), 2.0);
    const QColor red(255, 59, 48);
    // The third rectangle lies outside the 400 × 300 capture, so the count returned is 2 and not
    // the 3 asked for.
    EXPECT_EQ(doc.addRedactions({QRectF(10, 10, 100, 40), QRectF(150, 150, 80, 30), QRectF(500, 500, 50, 50)}, red, 6),
              2);
    EXPECT_EQ(doc.items().size(), 2);
    EXPECT_EQ(doc.history().size(), 1);
    // 80 % inside an existing box: nothing; 70 %: a new box.
    EXPECT_EQ(doc.addRedactions({QRectF(30, 10, 100, 40)}, red, 6), 0);
    EXPECT_EQ(doc.addRedactions({QRectF(40, 10, 100, 40)}, red, 6), 1);
    EXPECT_EQ(doc.addRedactions({QRectF(-100, -100, 50, 50)}, red, 6), 0);
    // Four calls, two steps: those that added no box left no trace in the history.
    EXPECT_EQ(doc.history().size(), 2);
    doc.undo();
    EXPECT_EQ(doc.items().size(), 2);
    doc.undo();
    EXPECT_EQ(doc.items().size(), 0);
    // Cells grow with the rectangle's height: a 60-pixel-tall box has 30-pixel cells.
    doc.addRedactions({QRectF(0, 0, 120, 60)}, red, 6);
    // The 30 is half of the 60-pixel height, in place of the 16 used for a box added by hand at
    // this scale.
    EXPECT_EQ(std::get<kind::Pixelate>(doc.items()[0].kind).patch,
              Renderer::pixelate(doc.base(), QRectF(0, 0, 120, 60), 30).image);
    EXPECT_EQ(doc.items()[0].color, red);
    EXPECT_EQ(doc.items()[0].width, 6);
}

}  // namespace
