/*
 * Builds the popup of background controls and keeps three things in step: the panel's own copy in
 * backdrop_, the stored preferences and the editor behind onChange_. A user action lands in
 * pick(), customColor(), slid() or toggled(), which edit backdrop_ and then go through changed()
 * to save, redraw and report. refresh() works the other way and sets the controls from backdrop_.
 * Setting sliders and check boxes emits the same signals as a user's click, so refreshing_ is
 * raised meanwhile and slid() and toggled() return at once.
 */
#include "editor/BackdropPanel.h"

#include "editor/ToolbarIcons.h"
#include "shell/Toast.h"
#include "store/BackdropPrefs.h"
#include "store/Prefs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The fixed width and fixed-pitch font keep the row still while the number grows from "0 pt" to
// "160 pt" during a drag.
QLabel* valueLabel() {
    auto* l = new QLabel;
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    l->setFont(f);
    l->setForegroundRole(QPalette::PlaceholderText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFixedWidth(40);
    return l;
}

// The title and slider widths are fixed so that the rows line up under each other. The widgets get
// their parent only when the caller adds the row to the panel's layout.
QHBoxLayout* sliderRow(const QString& title, QSlider* slider, QLabel* value) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* name = new QLabel(title);
    name->setFixedWidth(60);
    slider->setFixedWidth(160);
    row->addWidget(name);
    row->addWidget(slider);
    row->addWidget(value);
    return row;
}

// Drops the fraction instead of rounding: 12.9 reads "12 pt".
QString points(double v) { return QString("%1 pt").arg(qint64(std::trunc(v))); }

}  // namespace

BackdropPanel::BackdropPanel(const Backdrop& backdrop, std::function<void(const Backdrop&)> onChange)
    : QFrame(nullptr, Qt::Popup), backdrop_(backdrop), onChange_(std::move(onChange)) {
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto* title = new QLabel(tr("Background"));
    QFont tf = title->font();
    tf.setPixelSize(13);
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    column->addWidget(title);

    // The tag is stored in the "style" property, where refresh() compares it with backdrop_.style:
    // -1 stands for no background, 0 and up for the index of a preset.
    const auto swatch = [this](int tag, const QIcon& icon, const QString& tip) {
        auto* b = new QToolButton;
        b->setIcon(icon);
        b->setIconSize(QSize(26, 26));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFixedSize(30, 30);
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("style", tag);
        connect(b, &QToolButton::clicked, this, [this, tag] { pick(tag); });
        swatchButtons_.append(b);
        return b;
    };
    // Added first, so it takes swatchButtons_[0] and preset i follows at i + 1.
    swatch(-1, ToolbarIcons::icon("none"), tr("No background"));
    const auto& presets = Backdrop::presets();
    for (int i = 0; i < int(presets.size()); ++i)
        swatch(i, QIcon(QPixmap::fromImage(Backdrop::swatch(presets[std::size_t(i)].colors, 26, devicePixelRatioF()))),
               presets[std::size_t(i)].name);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row1->setSpacing(6);
    row2->setSpacing(6);
    // The first row takes six buttons, "none" and presets 0 to 4; preset 5 and later go to the
    // second row, ahead of the colour well.
    for (int i = 0; i < swatchButtons_.size(); ++i) (i < 6 ? row1 : row2)->addWidget(swatchButtons_[i]);
    well_ = new QToolButton;
    well_->setToolTip(tr("Custom color"));
    well_->setFixedSize(30, 30);
    well_->setFocusPolicy(Qt::NoFocus);
    connect(well_, &QToolButton::clicked, this, [this] { chooseCustomColor(); });
    row2->addWidget(well_);
    row1->addStretch(1);
    row2->addStretch(1);
    column->addLayout(row1);
    column->addLayout(row2);

    padSlider_ = new QSlider(Qt::Horizontal);
    padSlider_->setRange(0, 160);
    radSlider_ = new QSlider(Qt::Horizontal);
    radSlider_->setRange(0, 40);
    // With tracking on, valueChanged fires during the drag and not just at its end, so the editor
    // follows the handle live.
    for (QSlider* s : {padSlider_, radSlider_}) {
        s->setTracking(true);
        connect(s, &QSlider::valueChanged, this, [this] { slid(); });
    }
    padLabel_ = valueLabel();
    radLabel_ = valueLabel();
    column->addLayout(sliderRow(tr("Padding"), padSlider_, padLabel_));
    column->addLayout(sliderRow(tr("Corners"), radSlider_, radLabel_));
    shadowBox_ = new QCheckBox(tr("Shadow"));
    autoBox_ = new QCheckBox(tr("Add this background to every new capture"));
    for (QCheckBox* c : {shadowBox_, autoBox_}) {
        c->setFocusPolicy(Qt::NoFocus);
        connect(c, &QCheckBox::toggled, this, [this] { toggled(); });
        column->addWidget(c);
    }
    // Must stay last: it touches the controls created above. It also shows the initial backdrop
    // without saving or reporting it.
    refresh();
}

QColorDialog* BackdropPanel::colorDialog() const { return qobject_cast<QColorDialog*>(colorDialog_.data()); }

void BackdropPanel::chooseCustomColor() {
    // A popup closes when another window opens, and the dialog would die with it: the dialog
    // belongs to the editor window, and the panel outlives its closing until the dialog ends.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // close() would delete a panel that has this attribute, and the dialog's signals would then
    // have no receiver. The old value is kept to be put back when the dialog finishes.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    close();
    auto* dialog = new QColorDialog(backdrop_.customColor, owner);
    // The dialog deletes itself on closing; colorDialog_ is a QPointer, so colorDialog() then
    // returns null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(tr("Background Color"));
    colorDialog_ = dialog;
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& c) {
        if (c.isValid()) customColor(c);
    });
    connect(dialog, &QDialog::finished, this, [this, deleteOnClose] {
        setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        // A panel shown again in the meantime is kept, and the restored attribute deletes it at
        // its next close. A hidden one has no close left to trigger that, so it is deleted here,
        // deferred because its own slot is still running.
        if (deleteOnClose && !isVisible()) deleteLater();
    });
    dialog->open();
}

void BackdropPanel::setBackdrop(const Backdrop& backdrop) {
    backdrop_ = backdrop;
    refresh();
}

void BackdropPanel::refresh() {
    // Without the flag, setting the padding slider would call slid() before the radius slider is
    // updated. With a new radius of 20 and the slider still at 5, slid() would write 5 back into
    // backdrop_.
    refreshing_ = true;
    const QColor accent = palette().color(QPalette::Highlight);
    for (QToolButton* b : swatchButtons_) {
        const bool chosen = b->property("style").toInt() == backdrop_.style;
        b->setStyleSheet(chosen
                             ? QString("QToolButton { border: 2px solid %1; border-radius: 8px; }").arg(accent.name())
                             : QString("QToolButton { border: none; border-radius: 8px; }"));
    }
    well_->setStyleSheet(QString("QToolButton { background: %1; border: 1px solid palette(mid); border-radius: 8px; }")
                             .arg(backdrop_.customColor.name()));
    // The sliders hold whole numbers and clamp to their range, while backdrop_ keeps its exact
    // value. Moving either slider writes both slider values back.
    padSlider_->setValue(int(std::lround(backdrop_.padding)));
    radSlider_->setValue(int(std::lround(backdrop_.radius)));
    padLabel_->setText(points(backdrop_.padding));
    radLabel_->setText(points(backdrop_.radius));
    shadowBox_->setChecked(backdrop_.shadow);
    // Read from the preferences, not from backdrop_, so whoever changes this preference must do so
    // before refresh() runs.
    autoBox_->setChecked(Prefs::get(Prefs::Keys::autoBackdrop));
    // Padding, corners and shadow need a background to act on. The automatic box stays enabled,
    // because ticking it can bring a background back.
    const bool on = backdrop_.style >= 0;
    padSlider_->setEnabled(on);
    radSlider_->setEnabled(on);
    shadowBox_->setEnabled(on);
    refreshing_ = false;
}

// The callback comes last, when the store has been tried and the controls already agree with
// backdrop_.
void BackdropPanel::changed() {
    // An unwritable store still changes the editor, and says why it is not kept.
    Toast::showFailure(BackdropPrefs::of(backdrop_).save());
    refresh();
    if (onChange_) onChange_(backdrop_);
}

void BackdropPanel::pick(int style) {
    backdrop_.style = style;
    // No background and "add to every capture" exclude each other, so choosing none also clears
    // the preference. This precedes changed(), whose refresh() then unticks the box.
    if (style < 0) Toast::showFailure(Prefs::set(Prefs::Keys::autoBackdrop, false));
    changed();
}

// The colour stays in backdrop_ when a preset is picked later, so the well still shows it and the
// dialog opens on it again.
void BackdropPanel::customColor(const QColor& color) {
    backdrop_.customColor = color;
    backdrop_.style = Backdrop::kCustomStyle;
    changed();
}

void BackdropPanel::slid() {
    if (refreshing_) return;
    backdrop_.padding = padSlider_->value();
    backdrop_.radius = radSlider_->value();
    changed();
}

void BackdropPanel::toggled() {
    if (refreshing_) return;
    backdrop_.shadow = shadowBox_->isChecked();
    const bool automatic = autoBox_->isChecked();
    // Stored before changed(), since refresh() sets the box from the preference and would
    // otherwise flip it back.
    Toast::showFailure(Prefs::set(Prefs::Keys::autoBackdrop, automatic));
    // Ticking the box with style -1 leaves nothing to add, so the saved style is taken up, looked
    // up before changed() saves again.
    if (automatic && backdrop_.style < 0) backdrop_.style = BackdropPrefs::saved().style;
    changed();
}
