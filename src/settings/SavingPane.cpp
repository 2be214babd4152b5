/*
 * Lets the person choose folders, image format, JPEG quality and file-name prefix, storing each
 * change at once. Every handler writes to Prefs and then calls refresh(), which redraws the
 * dependent parts (paths, quality label, example name, whether the slider is enabled) from storage
 * rather than from the controls. After a failed write those parts therefore still show what is
 * really stored. reload() additionally brings the format, slider and prefix field into line with
 * storage.
 */
#include "settings/SavingPane.h"

#include "settings/SettingsValues.h"
#include "store/Folders.h"
#include "store/Prefs.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

// The slider works in thousandths so that it can land between two stored values (0.876 is
// stored as 0.88).
constexpr int kSliderScale = 1000;

QLabel* pathRow(const char* name) {
    auto* l = new QLabel();
    l->setObjectName(name);
    l->setFixedWidth(220);
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The label's text may be shortened, so the full path is kept in the "path" property, where
// shownPath() reads it, and in the tooltip.
void showPath(QLabel* l, const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    l->setProperty("path", native);
    l->setToolTip(native);
    // The end of a path (the folder's own name) says most: elide in the middle.
    const int room = l->contentsRect().width() - 2 * l->margin() - 6;
    // The floor of 60 pixels keeps some of the path readable even if the computed room is tiny or
    // negative.
    l->setText(l->fontMetrics().elidedText(native, Qt::ElideMiddle, qMax(room, 60)));
}

QPushButton* button(const QString& title, const char* name) {
    auto* b = new QPushButton(title);
    b->setObjectName(name);
    // In a QDialog, push buttons are auto-default, and Return in the prefix field could then press
    // one of these and open a folder chooser.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

SavingPane::SavingPane(QWidget* parent) : Pane(parent) {
    shotsPath_ = pathRow("screenshotsPath");
    QPushButton* chooseShots = button(tr("Choose…"), "chooseScreenshots");
    QPushButton* defaultShots = button(tr("Default"), "defaultScreenshots");
    connect(chooseShots, &QPushButton::clicked, this, &SavingPane::chooseShots);
    connect(defaultShots, &QPushButton::clicked, this, &SavingPane::resetShots);
    row(tr("Screenshots:"), {shotsPath_, chooseShots, defaultShots});

    recsPath_ = pathRow("recordingsPath");
    QPushButton* chooseRecs = button(tr("Choose…"), "chooseRecordings");
    QPushButton* defaultRecs = button(tr("Default"), "defaultRecordings");
    connect(chooseRecs, &QPushButton::clicked, this, &SavingPane::chooseRecs);
    connect(defaultRecs, &QPushButton::clicked, this, &SavingPane::resetRecs);
    row(tr("Recordings:"), {recsPath_, chooseRecs, defaultRecs});
    spacer();

    // refresh() runs before the result is returned, and it reads the stored format. If the write
    // fails, the slider's enabled state still follows the old format, and popup() then moves the
    // box back to match.
    format_ = popup({tr("PNG (best quality)"), tr("JPEG (smaller files)")},
                    Prefs::imageFormat() == ImageFormat::jpeg ? 1 : 0, [this](int i) {
                        const bool written = reportWrite(Prefs::set(Prefs::Keys::imageFormat, i == 1 ? "jpeg" : "png"));
                        refresh();
                        return written;
                    });
    format_->setObjectName("imageFormat");
    row(tr("Image format:"), {format_});

    quality_ = new QSlider(Qt::Horizontal);
    quality_->setObjectName("jpegQuality");
    quality_->setFixedWidth(180);
    // In thousandths this is 0.30 to 1.00; an arrow key moves by 0.01 and a page step by 0.05.
    quality_->setRange(300, 1000);
    quality_->setSingleStep(10);
    quality_->setPageStep(50);
    // Set before valueChanged is connected, so opening the pane writes nothing, even when the
    // slider clamps a stored value outside its range. Rounding keeps a product just under a whole
    // thousandth from losing a step.
    quality_->setValue(int(std::lround(Prefs::get(Prefs::Keys::jpegQuality) * kSliderScale)));
    connect(quality_, &QSlider::valueChanged, this, &SavingPane::qualityChanged);
    qualityLabel_ = new QLabel();
    qualityLabel_->setObjectName("qualityLabel");
    // Room for the widest text, so the label does not change width as the percentage gains or
    // loses a digit.
    qualityLabel_->setMinimumWidth(qualityLabel_->fontMetrics().horizontalAdvance("100%") + 4);
    row(tr("JPEG quality:"), {quality_, qualityLabel_});
    spacer();

    prefix_ = new QLineEdit(Prefs::get(Prefs::Keys::filePrefix));
    prefix_->setObjectName("filePrefix");
    prefix_->setFixedWidth(220);
    prefix_->setPlaceholderText("Orvindel");
    // textEdited fires only for the person's own edits, so the setText() in reload() does not
    // store the prefix again.
    connect(prefix_, &QLineEdit::textEdited, this, &SavingPane::prefixChanged);
    row(tr("File name:"), {prefix_});
    example_ = new QLabel();
    example_->setObjectName("example");
    makeSecondary(example_);
    row("", {example_});
    note(tr("Copying to the clipboard always uses full-quality PNG."));
    // Must come last: refresh() uses the path labels, slider, quality label and example label,
    // whose pointers are null until they are built above.
    refresh();
}

void SavingPane::reload() {
    select(format_, Prefs::imageFormat() == ImageFormat::jpeg ? 1 : 0);
    // Without the blocker, setValue() would reach qualityChanged() and write during a reload. The
    // comparisons below work on rounded and cleaned values: a slider at 876 matches a stored 0.88
    // and does not jump to 880, and a typed "a/b" matches a stored "a-b" and is not replaced under
    // the cursor.
    const QSignalBlocker quiet(quality_);
    // The slider stays where it was dragged while that is what is stored.
    if (SettingsValues::roundedQuality(double(quality_->value()) / kSliderScale) != Prefs::get(Prefs::Keys::jpegQuality))
        quality_->setValue(int(std::lround(Prefs::get(Prefs::Keys::jpegQuality) * kSliderScale)));
    // The field keeps what was typed while that is what is stored.
    if (SettingsValues::cleanPrefix(prefix_->text()) != Prefs::get(Prefs::Keys::filePrefix))
        prefix_->setText(Prefs::get(Prefs::Keys::filePrefix));
    refresh();
}

void SavingPane::refresh() {
    showPath(shotsPath_, Folders::screenshots());
    showPath(recsPath_, Folders::recordings());
    quality_->setEnabled(Prefs::imageFormat() == ImageFormat::jpeg);
    qualityLabel_->setText(SettingsValues::qualityText(Prefs::get(Prefs::Keys::jpegQuality)));
    example_->setText(tr("Example: %1").arg(Prefs::screenshotName()));
}

QString SavingPane::shownPath(const QLabel* pathRow) { return pathRow->property("path").toString(); }

// The callback runs later, once a folder is confirmed. Its write result needs no handling here,
// since refresh() shows whichever folder is in force.
void SavingPane::chooseShots() {
    pickFolder(Folders::screenshots(), [this](const QString& folder) {
        reportWrite(Prefs::set(Prefs::Keys::screenshotsPath, folder));
        refresh();
    });
}

void SavingPane::chooseRecs() {
    pickFolder(Folders::recordings(), [this](const QString& folder) {
        reportWrite(Prefs::set(Prefs::Keys::recordingsPath, folder));
        refresh();
    });
}

// Removes the person's choice instead of storing a default path; refresh() then shows the folder
// that Folders::screenshots() falls back to.
void SavingPane::resetShots() {
    reportWrite(Prefs::reset(Prefs::Keys::screenshotsPath));
    refresh();
}

void SavingPane::resetRecs() {
    reportWrite(Prefs::reset(Prefs::Keys::recordingsPath));
    refresh();
}

void SavingPane::pickFolder(const QString& current, std::function<void(const QString&)> chosen) {
    QWidget* w = window();
    if (!w || !w->isWindow()) return;
    auto* dialog = new QFileDialog(w, tr("Choose a Folder"), current);
    dialog->setObjectName("folderPicker");
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, tr("Use This Folder"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Cancelling emits no fileSelected, so nothing is stored. With `this` as context, the
    // connection ends with the pane, and the callbacks that captured it cannot run afterwards.
    // cleanPath() tidies the folder, turning "/a/b/../c" into "/a/c".
    connect(dialog, &QFileDialog::fileSelected, this, [chosen = std::move(chosen)](const QString& folder) {
        if (!folder.isEmpty()) chosen(QDir::cleanPath(folder));
    });
    dialog->open();
}

// Runs for each value the slider passes while dragged, so the percentage follows the movement: 876
// is stored as 0.88 and shown as 88%.
void SavingPane::qualityChanged(int sliderValue) {
    reportWrite(Prefs::set(Prefs::Keys::jpegQuality, SettingsValues::roundedQuality(double(sliderValue) / kSliderScale)));
    refresh();
}

// The field itself is left alone so that typing is not disturbed; the cleaned prefix shows up in
// the example name instead.
void SavingPane::prefixChanged(const QString& typed) {
    reportWrite(Prefs::set(Prefs::Keys::filePrefix, SettingsValues::cleanPrefix(typed)));
    refresh();
}
