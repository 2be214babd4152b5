#include "editor/EditorToolbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QHash>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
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

// The toolbar as the editor holds it: the top row of a window that is resized.
struct ToolbarWindow {
    QWidget window;
    EditorToolbar* bar = new EditorToolbar;
    ToolbarWindow() {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(bar);
        column->addStretch(1);
        bar->setPinAvailable(true);
        bar->showTextSize(22);
        bar->showStroke(4);
        window.show();
    }
    void resize(int width) {
        window.resize(width, 300);
        QApplication::processEvents();
    }
    QStringList titled() const {
        QStringList titles;
        for (const char* name : {"Background", "Pin", "Save", "Copy"})
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                if (b->text() == name && b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) titles.append(name);
        return titles;
    }
    QWidget* status() const { return bar->findChild<QWidget*>("status"); }
};

TEST(EditorToolbar, StatusLineGivesWayBeforeButtonsLoseTitles) {
    ToolbarWindow w;
    const struct {
        int width;
        QStringList titled;
        bool statusShown;
    } rows[] = {
        {1400, {"Background", "Pin", "Save", "Copy"}, true},
        {1180, {"Background", "Pin", "Save", "Copy"}, true},
        // Titles go one at a time, Background's first, Copy's last, each only when the status
        // line is down to room for the first words of a failure. Below 1120 titles remain.
        {1100, {"Pin", "Save", "Copy"}, true},
        {1060, {"Pin", "Save", "Copy"}, true},
        {1020, {"Save", "Copy"}, true},
        {990, {"Copy"}, true},
        {950, {}, true},
        // Too narrow even for icons and those words: the line goes rather than show a stump.
        {920, {}, false},
    };
    for (const auto& r : rows)
        // A message changes nothing: the buttons do not jump while one shows.
        for (const QString& message : {QString(), QString("Save failed: the folder cannot be written")}) {
            SCOPED_TRACE(QString("%1 wide, «%2»").arg(r.width).arg(message).toStdString());
            w.bar->showStatus(message);
            w.resize(r.width);
            ASSERT_EQ(w.bar->width(), r.width);
            EXPECT_EQ(w.titled(), r.titled);
            EXPECT_EQ(w.status()->isVisible(), r.statusShown);
            if (r.statusShown) {
                EXPECT_GE(w.status()->width(), w.status()->fontMetrics().horizontalAdvance("Save failed"));
            }
            // Whatever the width, nothing is pushed out of the row or over its neighbour.
            int right = 0;
            QList<QWidget*> shown;
            for (QWidget* c : w.bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (c->isVisible()) shown.append(c);
            std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
            for (QWidget* c : shown) {
                EXPECT_GE(c->x(), right) << c->metaObject()->className();
                right = c->geometry().right() + 1;
            }
            EXPECT_LE(right, r.width);
        }
    // Wide again, every title is back.
    w.bar->showStatus(QString());
    w.resize(1400);
    EXPECT_EQ(w.titled(), QStringList({"Background", "Pin", "Save", "Copy"}));
}

// The colour most pixels of a picture have.
QColor dominant(const QImage& image) {
    QHash<QRgb, int> counts;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) ++counts[rgb.pixel(x, y)];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best)) best = it.key();
    return QColor(best);
}

TEST(EditorToolbar, BackgroundButtonIsTintedWithTheAccentWhileOn) {
    ToolbarWindow w;
    w.resize(1400);
    const QColor accent = w.bar->palette().color(QPalette::Highlight);
    QToolButton* button = w.bar->backdropButton();
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        w.bar->showBackdropOn(on);
        QApplication::processEvents();
        EXPECT_EQ(button->isChecked(), on);
        const QColor face = dominant(button->grab().toImage());
        if (on) {
            // The accent's hue, not a shade of grey.
            EXPECT_GT(face.hsvSaturation(), accent.hsvSaturation() / 2) << face.name().toStdString();
            EXPECT_LE(std::abs(face.hsvHue() - accent.hsvHue()), 12) << face.name().toStdString();
        } else {
            EXPECT_LT(face.hsvSaturation(), 40) << face.name().toStdString();
        }
    }
}

TEST(EditorToolbar, SizePopupShowsEveryEntryUncut) {
    ToolbarWindow w;
    w.resize(1400);
    QComboBox* popup = w.bar->sizePopup();
    // 22 is on the list; the others are added after it, up to the largest size a text can have.
    for (double size : {22.0, 112.0, 128.0, 200.0}) {
        SCOPED_TRACE(size);
        w.bar->showTextSize(size);
        QApplication::processEvents();
        QStyleOptionComboBox opt;
        opt.initFrom(popup);
        opt.editable = false;
        opt.frame = popup->hasFrame();
        const QRect field = popup->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, popup);
        const QFontMetrics fm(popup->font());
        for (int i = 0; i < popup->count(); ++i) {
            SCOPED_TRACE(popup->itemText(i).toStdString());
            EXPECT_GE(field.width(), fm.horizontalAdvance(popup->itemText(i)));
        }
    }
}

}  // namespace
