#include "editor/EditorToolbar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The tool segments and swatches in the order they stand in the row.
QList<QToolButton*> buttonsSized(const EditorToolbar& bar, QSize size) {
    QList<QToolButton*> found;
    for (QToolButton* b : bar.findChildren<QToolButton*>())
        if (b->size() == size || b->minimumSize() == size) found.append(b);
    return found;
}

TEST(EditorToolbar, SignalsWhatIsChosenAndShowsStateWithoutSignalling) {
    EditorToolbar bar;
    QSignalSpy tools(&bar, &EditorToolbar::toolChosen);
    QSignalSpy colours(&bar, &EditorToolbar::colorChosen);
    QSignalSpy strokes(&bar, &EditorToolbar::strokeChosen);
    QSignalSpy sizes(&bar, &EditorToolbar::textSizeChosen);

    // Told: nothing is signalled back (the editor tells it what the canvas already has).
    bar.showTool(Tool::pen);
    bar.showColor(Qt::blue);
    bar.showStroke(5);
    bar.showTextSize(40);
    EXPECT_EQ(tools.count() + colours.count() + strokes.count() + sizes.count(), 0);
    const QList<QToolButton*> segments = buttonsSized(bar, QSize(24, 26));
    ASSERT_EQ(segments.size(), 7);
    EXPECT_TRUE(segments[rawValue(Tool::pen)]->isChecked());
    EXPECT_EQ(bar.strokePopup()->currentText(), "5 pt");
    EXPECT_EQ(bar.sizePopup()->currentText(), "40 pt");

    // Chosen: each control says what, in its own terms.
    segments[rawValue(Tool::step)]->click();
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools.takeFirst().at(0).value<Tool>(), Tool::step);
    const QList<QToolButton*> swatches = buttonsSized(bar, QSize(18, 18));
    ASSERT_EQ(swatches.size(), EditorToolbar::swatchColors().size());
    swatches[2]->click();
    ASSERT_EQ(colours.count(), 1);
    EXPECT_EQ(colours.takeFirst().at(0).value<QColor>(), EditorToolbar::swatchColors()[2]);
    bar.strokePopup()->setCurrentIndex(0);
    emit bar.strokePopup()->activated(0);
    ASSERT_EQ(strokes.count(), 1);
    EXPECT_EQ(strokes.takeFirst().at(0).toDouble(), bar.strokePopup()->itemText(0).remove(" pt").toDouble());
    bar.sizePopup()->setCurrentIndex(1);
    emit bar.sizePopup()->activated(1);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.takeFirst().at(0).toDouble(), bar.sizePopup()->itemText(1).remove(" pt").toDouble());
}

TEST(EditorToolbar, EachCommandButtonHasItsSignal) {
    EditorToolbar bar;
    bar.setPinAvailable(true);
    const struct {
        const char* tip;  // the start of the button's tooltip
        void (EditorToolbar::*signal)();
    } rows[] = {
        {"Undo", &EditorToolbar::undoClicked},
        {"Background", &EditorToolbar::backdropClicked},
        {"Hide private", &EditorToolbar::hidePrivateClicked},
        {"Copy text", &EditorToolbar::ocrClicked},
        {"Pin", &EditorToolbar::pinClicked},
        {"Save", &EditorToolbar::saveClicked},
        {"Copy to", &EditorToolbar::copyClicked},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tip);
        QToolButton* button = nullptr;
        for (QToolButton* b : bar.findChildren<QToolButton*>())
            if (b->toolTip().startsWith(r.tip)) button = b;
        ASSERT_TRUE(button);
        QSignalSpy spy(&bar, r.signal);
        button->click();
        EXPECT_EQ(spy.count(), 1);
    }
}

}  // namespace
