#include "editor/EditorToolbar.h"

#include "editor/EditorSizes.h"
#include "editor/StatusLabel.h"
#include "editor/ToolbarIcons.h"
#include "store/Prefs.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <cmath>

namespace {

// Describes one button of the tool picker. The tip holds untranslated source text, which buildUI
// passes through tr() for both the tooltip and the accessible name.
struct ToolSegment {
    Tool tool;
    const char* icon;
    const char* tip;
};

constexpr ToolSegment kSegments[] = {
    {Tool::arrow, "arrow", QT_TRANSLATE_NOOP("EditorToolbar", "Arrow (A)")},
    {Tool::rect, "rect", QT_TRANSLATE_NOOP("EditorToolbar", "Rectangle (R)")},
    {Tool::highlight, "highlight", QT_TRANSLATE_NOOP("EditorToolbar", "Highlight (H)")},
    {Tool::pixelate, "pixelate", QT_TRANSLATE_NOOP("EditorToolbar", "Blur / pixelate (B)")},
    {Tool::text, "text", QT_TRANSLATE_NOOP("EditorToolbar", "Text (T) — click on the image and type")},
    {Tool::step, "step", QT_TRANSLATE_NOOP("EditorToolbar", "Numbered step (N) — click to add 1, 2, 3…")},
    {Tool::pen, "pen", QT_TRANSLATE_NOOP("EditorToolbar", "Pen (P)")},
};

QString keyText(QKeyCombination key) { return QKeySequence(key).toString(QKeySequence::NativeText); }

// Builds a button without a parent; adding it to the row's layout gives it one. An empty title
// makes an icon-only button. NoFocus lets a click leave keyboard focus where it is, for example in
// a text being typed.
QToolButton* commandButton(const QString& icon, const QString& title, const QString& tip) {
    auto* b = new QToolButton;
    b->setIcon(ToolbarIcons::icon(icon));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    if (title.isEmpty()) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setText(title);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Set apart from the visible text, so the name remains when fitTitles reduces the button
        // to its icon.
        b->setAccessibleName(title);
    }
    return b;
}

// The picture is drawn once, with the palette and pixel ratio the label has at this moment, and is
// not redrawn when either changes.
QLabel* sizeIcon(const QString& name, const QString& accessible, const QString& tip) {
    auto* l = new QLabel;
    l->setPixmap(ToolbarIcons::drawn(name, 16, l->devicePixelRatioF(), l->palette().color(QPalette::PlaceholderText)));
    l->setAccessibleName(accessible);
    l->setToolTip(tip);
    return l;
}

// The sample of a line width in its pop-up item: a rounded bar 30 points long, at most 14 thick.
QIcon strokeSample(int width, const QColor& color, double dpr) {
    // The pixmap is sized in device pixels and then given the ratio, so the painting below works
    // in points. At a ratio of 2 it is 68 × 32 pixels, still addressed as 34 × 16.
    QPixmap pm(QSize(34, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The cap leaves a point free above and below: width 16 is drawn 14 thick from y = 1, while
    // width 3 is drawn 3 thick from y = 6.5. Half the thickness as corner radius gives round ends.
    const double t = std::min(double(width), 14.0);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(2, (16 - t) / 2, 30, t), t / 2, t / 2);
    p.fillPath(bar, color);
    return QIcon(pm);
}

// The room the status line keeps before titles give way: a word and its ellipsis at least, and
// the words of a failed save, which must be read whatever follows them.
int statusMinimum(const QFontMetrics& fm) {
    const QString failed = QCoreApplication::translate("ImageFiles", "Save failed: %1").section(": ", 0, 0);
    return std::max(48, fm.horizontalAdvance(failed) + fm.horizontalAdvance(QStringLiteral("…")));
}

// Reverses the "%1 pt" item text written by showTextSize and showStroke, so the suffix must stay
// the same in all three. The copy is needed because remove() changes the string in place. A text
// that is no number sets ok to false.
double parsePoints(const QString& title, bool* ok) { return QString(title).remove(" pt").toDouble(ok); }

}  // namespace

const QList<QColor>& EditorToolbar::swatchColors() {
    static const QList<QColor> colors = {QColor(255, 59, 48), QColor(255, 204, 0), QColor(52, 199, 89),
                                         QColor(0, 122, 255), QColor(Qt::black),   QColor(Qt::white)};
    return colors;
}

EditorToolbar::EditorToolbar(QWidget* parent) : QWidget(parent) {
    setObjectName("editorToolbar");
    setFixedHeight(int(EditorSizes::kToolbarHeight));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // A compact row: at the editor's smallest width (980 points) the status line keeps room.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    addTools();
    addColors();
    addSizes();
    addCommands();
    fitTitles();
}

void EditorToolbar::addTools() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    // One checkable segment per tool, in tool order.
    toolControl_ = new QButtonGroup(this);
    toolControl_->setExclusive(true);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    for (const ToolSegment& s : kSegments) {
        auto* b = new QToolButton;
        b->setCheckable(true);
        b->setIcon(ToolbarIcons::icon(s.icon));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(tr(s.tip));
        b->setAccessibleName(tr(s.tip));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(24, 26);
        toolControl_->addButton(b, rawValue(s.tool));
        segments->addWidget(b);
    }
    toolControl_->button(0)->setChecked(true);
    connect(toolControl_, &QButtonGroup::idClicked, this, [this](int id) {
        if (const auto tool = toolFromRaw(id)) emit toolChosen(*tool);
    });
    row->addLayout(segments);
    row->addSpacing(14 - 8);
}

void EditorToolbar::addColors() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (const QColor& c : swatchColors()) {
        auto* b = new QToolButton;
        b->setFixedSize(18, 18);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QString("QToolButton { background: %1; border: 1px solid palette(mid); border-radius: 9px; }")
                             .arg(c.name()));
        b->setToolTip(QString());
        connect(b, &QToolButton::clicked, this, [this, c] {
            showColor(c);
            emit colorChosen(c);
        });
        row->addWidget(b);
    }
    colorWell_ = new QToolButton;
    colorWell_->setToolTip(tr("Annotation color"));
    colorWell_->setFixedSize(26, 18);
    colorWell_->setFocusPolicy(Qt::NoFocus);
    connect(colorWell_, &QToolButton::clicked, this, [this] { pickColor(); });
    row->addWidget(colorWell_);
    row->addSpacing(14 - 8);
}

void EditorToolbar::pickColor() {
    auto* dialog = new QColorDialog(color_, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& c) {
        if (!c.isValid()) return;
        showColor(c);
        emit colorChosen(c);
    });
    dialog->open();
}

void EditorToolbar::addSizes() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    const QString strokeTip =
        tr("Line thickness for arrows, boxes and pen. Applies to the selected item and new ones.");
    strokePopup_ = new QComboBox;
    strokePopup_->setObjectName("strokeSize");
    strokePopup_->setToolTip(strokeTip);
    strokePopup_->setFocusPolicy(Qt::NoFocus);
    strokePopup_->setIconSize(QSize(34, 16));
    strokePopup_->setMaximumWidth(96);
    connect(strokePopup_, &QComboBox::activated, this, [this] {
        bool ok = false;
        const double v = parsePoints(strokePopup_->currentText(), &ok);
        if (ok) emit strokeChosen(v);
    });
    row->addWidget(sizeIcon("lineweight", tr("Line thickness"), strokeTip));
    row->addSpacing(4 - 8);
    row->addWidget(strokePopup_);
    row->addSpacing(12 - 8);

    const QString sizeTip = tr("Text & step-marker size (%1 / %2). Applies to the selected item and new ones.")
                                .arg(keyText(Qt::CTRL | Qt::Key_Plus), keyText(Qt::CTRL | Qt::Key_Minus));
    sizePopup_ = new QComboBox;
    sizePopup_->setObjectName("textSize");
    sizePopup_->setToolTip(sizeTip);
    sizePopup_->setFocusPolicy(Qt::NoFocus);
    connect(sizePopup_, &QComboBox::activated, this, [this] {
        bool ok = false;
        const double v = parsePoints(sizePopup_->currentText(), &ok);
        if (ok) emit textSizeChosen(v);
    });
    row->addWidget(sizeIcon("textsize", tr("Text size"), sizeTip));
    row->addSpacing(4 - 8);
    row->addWidget(sizePopup_);
    row->addSpacing(14 - 8);
}

void EditorToolbar::addCommands() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    auto* undoButton = commandButton("undo", {}, tr("Undo (%1)").arg(keyText(Qt::CTRL | Qt::Key_Z)));
    connect(undoButton, &QToolButton::clicked, this, &EditorToolbar::undoClicked);
    row->addWidget(undoButton);

    // Spare width goes to the status line, which also gives way first when the row is narrow.
    status_ = new StatusLabel;
    status_->setObjectName("status");
    row->addWidget(status_, 1);

    backdropButton_ =
        commandButton("background", tr("Background"),
                      tr("Background color, padding & shadow (%1 toggles)").arg(keyText(Qt::CTRL | Qt::Key_B)));
    backdropButton_->setCheckable(true);
    connect(backdropButton_, &QToolButton::toggled, this, [this] { tintBackdropButton(); });
    connect(backdropButton_, &QToolButton::clicked, this, &EditorToolbar::backdropClicked);
    auto* hideButton = commandButton("hide", {},
                                     tr("Hide private info — blurs emails, phone & card numbers, keys, passwords (%1)")
                                         .arg(keyText(Qt::CTRL | Qt::Key_R)));
    connect(hideButton, &QToolButton::clicked, this, &EditorToolbar::hidePrivateClicked);
    auto* ocrButton =
        commandButton("ocr", {}, tr("Copy text from image — OCR (%1)").arg(keyText(Qt::CTRL | Qt::Key_T)));
    connect(ocrButton, &QToolButton::clicked, this, &EditorToolbar::ocrClicked);
    pinButton_ =
        commandButton("pin", tr("Pin"), tr("Pin on top of all windows (%1)").arg(keyText(Qt::CTRL | Qt::Key_P)));
    connect(pinButton_, &QToolButton::clicked, this, &EditorToolbar::pinClicked);
    auto* saveButton =
        commandButton("save", tr("Save"),
                      tr("Save to Pictures/Orvindel (%1) · Save As… (%2)")
                          .arg(keyText(Qt::CTRL | Qt::Key_S), keyText(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    connect(saveButton, &QToolButton::clicked, this, &EditorToolbar::saveClicked);
    auto* copyButton =
        commandButton("copy", tr("Copy"), tr("Copy to clipboard (%1)").arg(keyText(Qt::CTRL | Qt::Key_C)));
    connect(copyButton, &QToolButton::clicked, this, &EditorToolbar::copyClicked);
    for (QToolButton* b : {backdropButton_, hideButton, ocrButton, pinButton_, saveButton, copyButton}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(b);
    }
    titledButtons_ = {backdropButton_, pinButton_, saveButton, copyButton};
}

void EditorToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTitles();
}

void EditorToolbar::fitTitles() {
    // The status line gives way first: it shrinks (its messages cut, their tooltips whole) down to
    // room for a failure's first words before a button loses its title. Then titles go one at a time from the
    // left, so that Save and Copy keep theirs longest; their tooltips still name them. Whether a
    // message shows does not matter, so the buttons do not change under a passing message.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // What each title adds, measured once: this runs on every resize, and restyling the buttons to
    // measure them would lay out and repaint the row each time.
    if (titleWidths_.isEmpty())
        for (QToolButton* b : titledButtons_) {
            const Qt::ToolButtonStyle was = b->toolButtonStyle();
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            const int titled = b->sizeHint().width();
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            titleWidths_.append(titled - b->sizeHint().width());
            b->setToolButtonStyle(was);
        }
    int saved = 0;    // every shown title
    int current = 0;  // the titles shown now, taken out of the row's widths below
    QList<int> savings;
    for (int i = 0; i < titledButtons_.size(); ++i) {
        const bool visible = titledButtons_[i]->isVisibleTo(this);
        savings.append(visible ? titleWidths_[i] : 0);
        saved += savings.last();
        if (visible && titledButtons_[i]->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) current += savings.last();
    }
    row->invalidate();
    // The row at its natural widths with no titles (the status line has none of its own). A hidden
    // status line takes its spacing with it; counted as shown, the outcome does not depend on the
    // width before.
    const bool shown = status_->isVisibleTo(this);
    const int compact = row->minimumSize().width() - current + (shown ? 0 : row->spacing());
    const int natural = row->sizeHint().width() - current + (shown ? 0 : row->spacing());
    int excess = natural + saved + statusMinimum(status_->fontMetrics()) - width();
    for (int i = 0; i < titledButtons_.size(); ++i) {
        Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon;
        if (excess > 0) {
            excess -= savings[i];
            style = Qt::ToolButtonIconOnly;
        }
        if (titledButtons_[i]->toolButtonStyle() != style) titledButtons_[i]->setToolButtonStyle(style);
    }
    // Narrower still, a cut failure would say nothing: the line is not shown at all.
    status_->setVisible(excess <= 0);
    row->invalidate();
    if (compact != compactWidth_) {
        compactWidth_ = compact;
        updateGeometry();
    }
}

void EditorToolbar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        titleWidths_.clear();
        if (!titledButtons_.isEmpty()) fitTitles();
    }
}

QSize EditorToolbar::minimumSizeHint() const {
    // Titles come and go with the width, so the row can be as narrow as its icons alone.
    return {compactWidth_, int(EditorSizes::kToolbarHeight)};
}

// ---- What the controls show ----

void EditorToolbar::showTool(Tool tool) {
    if (QAbstractButton* b = toolControl_->button(rawValue(tool))) b->setChecked(true);
}

void EditorToolbar::showColor(const QColor& color) {
    color_ = color;
    colorWell_->setStyleSheet(
        QString("QToolButton { background: %1; border: 1px solid palette(mid); border-radius: 4px; }")
            .arg(color.name()));
}

void EditorToolbar::showStroke(double points) {
    const EditorSizes::Menu m = EditorSizes::menuFor(EditorSizes::strokeSizes(), points);
    const QSignalBlocker quiet(strokePopup_);
    strokePopup_->clear();
    const QColor ink = strokePopup_->palette().color(QPalette::ButtonText);
    for (int s : m.sizes)
        strokePopup_->addItem(strokeSample(s, ink, strokePopup_->devicePixelRatioF()), QString("%1 pt").arg(s));
    strokePopup_->setCurrentIndex(m.selected);
}

void EditorToolbar::showTextSize(double points) {
    const EditorSizes::Menu m = EditorSizes::menuFor(EditorSizes::textSizes(), points);
    const QSignalBlocker quiet(sizePopup_);
    sizePopup_->clear();
    for (int s : m.sizes) sizePopup_->addItem(QString("%1 pt").arg(s));
    sizePopup_->setCurrentIndex(m.selected);
    fitSizePopup();
}

void EditorToolbar::fitSizePopup() {
    // As wide as its longest entry, and never narrower than the largest size a text may have, so
    // that the row does not shift when a size off the list is added.
    QStringList texts = {QString("%1 pt").arg(qint64(Prefs::Keys::textSize.max))};
    for (int i = 0; i < sizePopup_->count(); ++i) texts.append(sizePopup_->itemText(i));
    const QFontMetrics fm(sizePopup_->font());
    int text = 0;
    for (const QString& t : texts) text = std::max(text, fm.horizontalAdvance(t));
    QStyleOptionComboBox opt;
    opt.initFrom(sizePopup_);
    opt.editable = false;
    opt.frame = sizePopup_->hasFrame();
    const QSize need = sizePopup_->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, fm.height()), sizePopup_);
    if (sizePopup_->minimumWidth() != need.width()) sizePopup_->setFixedWidth(need.width());
}

void EditorToolbar::showBackdropOn(bool on) {
    backdropButton_->setChecked(on);
    tintBackdropButton();
}

void EditorToolbar::tintBackdropButton() {
    // The style draws a checked button a shade darker than its face; a face of the accent colour
    // makes "on" plain to see.
    QPalette pal = palette();
    if (backdropButton_->isChecked()) {
        const QColor accent = pal.color(QPalette::Highlight);
        pal.setColor(QPalette::Button, accent.lighter(115));
        pal.setColor(QPalette::ButtonText, pal.color(QPalette::HighlightedText));
    }
    backdropButton_->setPalette(pal);
}

void EditorToolbar::showStatus(const QString& message) {
    status_->setText(message);
    // A long message (a failed save with its reason) is cut in the row; the tooltip keeps it whole.
    status_->setToolTip(message);
    status_->update();
}

QString EditorToolbar::status() const { return status_->text(); }

void EditorToolbar::setPinAvailable(bool available) {
    pinButton_->setVisible(available);
    fitTitles();
}
