// The editor's row of controls: tools, colours, the two sizes, undo, the status line and the
// command buttons, left to right, over the canvas.
#include "editor/CanvasView.h"
#include "editor/EditorSizes.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "editor/StatusLabel.h"
#include "editor/ToolbarIcons.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Describes one button of the tool picker. The tip holds untranslated source text, which buildUI
// passes through tr() for both the tooltip and the accessible name.
struct ToolSegment {
    Tool tool;
    const char* icon;
    const char* tip;
};

// QT_TRANSLATE_NOOP marks the tips for extraction without translating them at static
// initialisation. Its context has to match the class whose tr() looks them up later, or the
// translations would not be found. The order here is the order of the buttons, and one tool must
// have the raw value 0 because buildUI checks button(0) at the start.
constexpr ToolSegment kSegments[] = {
    {Tool::arrow, "arrow", QT_TRANSLATE_NOOP("EditorWindowController", "Arrow (A)")},
    {Tool::rect, "rect", QT_TRANSLATE_NOOP("EditorWindowController", "Rectangle (R)")},
    {Tool::highlight, "highlight", QT_TRANSLATE_NOOP("EditorWindowController", "Highlight (H)")},
    {Tool::pixelate, "pixelate", QT_TRANSLATE_NOOP("EditorWindowController", "Blur / pixelate (B)")},
    {Tool::text, "text", QT_TRANSLATE_NOOP("EditorWindowController", "Text (T) — click on the image and type")},
    {Tool::step, "step", QT_TRANSLATE_NOOP("EditorWindowController", "Numbered step (N) — click to add 1, 2, 3…")},
    {Tool::pen, "pen", QT_TRANSLATE_NOOP("EditorWindowController", "Pen (P)")},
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

// Reverses the "%1 pt" item text written by showTextSize and showStroke, so the suffix must stay
// the same in all three. The copy is needed because remove() changes the string in place. A text
// that is no number sets ok to false.
double parsePoints(const QString& title, bool* ok) { return QString(title).remove(" pt").toDouble(ok); }

}  // namespace

const QList<QColor>& EditorWindowController::swatchColors() {
    // The position in this list is the index each swatch button hands to swatch(), so buttons and
    // colours stay matched when entries are added or moved.
    static const QList<QColor> colors = {QColor(255, 59, 48), QColor(255, 204, 0), QColor(52, 199, 89),
                                         QColor(0, 122, 255), QColor(Qt::black),   QColor(Qt::white)};
    return colors;
}

// Builds the window's contents once and wires both directions: controls call the controller's
// methods, and the canvas reports back through its callbacks. The canvas and window must already
// exist, and each control is stored in its member before the method that fills it is called.
void EditorWindowController::buildUI(double toolbarH) {
    auto* content = new QVBoxLayout(window_.get());
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    auto* band = new QWidget;
    band->setObjectName("editorToolbar");
    band->setFixedHeight(int(toolbarH));
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::Window);
    // A compact row: at the editor's smallest width (980 points) the status line keeps room.
    QFont small = band->font();
    small.setPixelSize(12);
    band->setFont(small);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);

    // Tool picker: one checkable segment per tool, in tool order.
    toolControl_ = new QButtonGroup(band);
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
        // The button's id is the tool's raw value, which lets toolChanged turn a click into a tool
        // and the canvas callback find the button for a tool.
        toolControl_->addButton(b, rawValue(s.tool));
        segments->addWidget(b);
    }
    toolControl_->button(0)->setChecked(true);
    // idClicked answers user clicks and not setChecked(), so the canvas callback below can check a
    // button without coming back here.
    connect(toolControl_, &QButtonGroup::idClicked, this, [this](int id) { toolChanged(id); });
    row->addLayout(segments);
    // The row already puts 8 points between widgets, so adding 6 makes a gap of 14.
    row->addSpacing(14 - 8);

    // The canvas and window callbacks are plain functions that Qt does not disconnect when the
    // controller is destroyed. They hold this guarded pointer, which then reads null, whereas the
    // connect() calls end with their context object.
    QPointer<EditorWindowController> self = this;
    canvas_->onToolChange = [self](Tool t) {
        if (self && self->toolControl_->button(rawValue(t))) self->toolControl_->button(rawValue(t))->setChecked(true);
    };
    canvas_->onEscape = [self] {
        if (self) self->window_->close();
    };

    // A radius of 9 on an 18-point square makes each swatch a circle.
    for (int i = 0; i < swatchColors().size(); ++i) {
        auto* b = new QToolButton;
        b->setFixedSize(18, 18);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QString("QToolButton { background: %1; border: 1px solid palette(mid); border-radius: 9px; }")
                             .arg(swatchColors()[i].name()));
        b->setToolTip(QString());
        connect(b, &QToolButton::clicked, this, [this, i] { swatch(i); });
        row->addWidget(b);
    }

    auto* well = new QToolButton;
    well->setToolTip(tr("Annotation color"));
    well->setFixedSize(26, 18);
    well->setFocusPolicy(Qt::NoFocus);
    // Stored before the next call, because colorChanged paints the well through this member.
    colorWell_ = well;
    colorChanged(canvas_->color());
    connect(well, &QToolButton::clicked, this, [this] {
        // The dialog opens with the canvas's colour at the time of the click. open() returns at
        // once, so the dialog deletes itself on closing. colorSelected is sent on acceptance,
        // which means cancelling leaves the colour alone.
        auto* dialog = new QColorDialog(canvas_->color(), window_.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& c) { colorChanged(c); });
        dialog->open();
    });
    row->addWidget(well);
    row->addSpacing(14 - 8);

    const QString strokeTip =
        tr("Line thickness for arrows, boxes and pen. Applies to the selected item and new ones.");
    strokePopup_ = new QComboBox;
    strokePopup_->setObjectName("strokeSize");
    strokePopup_->setToolTip(strokeTip);
    strokePopup_->setFocusPolicy(Qt::NoFocus);
    strokePopup_->setIconSize(QSize(34, 16));
    strokePopup_->setMaximumWidth(96);
    canvas_->onStrokeChange = [self](double v) {
        if (self) self->showStroke(v);
    };
    showStroke(canvas_->strokePoints());
    // activated is sent when the user picks an entry, even the current one, and not when
    // showStroke refills the list.
    connect(strokePopup_, &QComboBox::activated, this, [this] { strokePicked(); });
    row->addWidget(sizeIcon("lineweight", tr("Line thickness"), strokeTip));
    // A negative spacer takes 4 off the row's 8, which keeps the icon close to its pop-up.
    row->addSpacing(4 - 8);
    row->addWidget(strokePopup_);
    row->addSpacing(12 - 8);

    const QString sizeTip = tr("Text & step-marker size (%1 / %2). Applies to the selected item and new ones.")
                                .arg(keyText(Qt::CTRL | Qt::Key_Plus), keyText(Qt::CTRL | Qt::Key_Minus));
    sizePopup_ = new QComboBox;
    sizePopup_->setObjectName("textSize");
    sizePopup_->setToolTip(sizeTip);
    sizePopup_->setFocusPolicy(Qt::NoFocus);
    sizePopup_->setMaximumWidth(72);
    canvas_->onTextSizeChange = [self](double v) {
        if (self) self->showTextSize(v);
    };
    showTextSize(canvas_->textPointSize());
    connect(sizePopup_, &QComboBox::activated, this, [this] { sizePicked(); });
    row->addWidget(sizeIcon("textsize", tr("Text size"), sizeTip));
    row->addSpacing(4 - 8);
    row->addWidget(sizePopup_);
    row->addSpacing(14 - 8);

    auto* undoButton = commandButton("undo", {}, tr("Undo (%1)").arg(keyText(Qt::CTRL | Qt::Key_Z)));
    connect(undoButton, &QToolButton::clicked, this, [this] { undo(); });
    row->addWidget(undoButton);

    // Spare width goes to the status line, which also gives way first when the row is narrow.
    status_ = new StatusLabel;
    status_->setObjectName("status");
    row->addWidget(status_, 1);

    backdropButton_ =
        commandButton("background", tr("Background"),
                      tr("Background color, padding & shadow (%1 toggles)").arg(keyText(Qt::CTRL | Qt::Key_B)));
    backdropButton_->setCheckable(true);
    connect(backdropButton_, &QToolButton::clicked, this, [this] {
        tintBackdropButton();  // the check mark shows the canvas, not the click
        showBackdrop();
    });
    auto* hideButton = commandButton("hide", {},
                                     tr("Hide private info — blurs emails, phone & card numbers, keys, passwords (%1)")
                                         .arg(keyText(Qt::CTRL | Qt::Key_R)));
    connect(hideButton, &QToolButton::clicked, this, [this] { hidePrivate(); });
    auto* ocrButton =
        commandButton("ocr", {}, tr("Copy text from image — OCR (%1)").arg(keyText(Qt::CTRL | Qt::Key_T)));
    connect(ocrButton, &QToolButton::clicked, this, [this] { ocr(); });
    auto* pinButton =
        commandButton("pin", tr("Pin"), tr("Pin on top of all windows (%1)").arg(keyText(Qt::CTRL | Qt::Key_P)));
    connect(pinButton, &QToolButton::clicked, this, [this] { pin(); });
    // onPin is read here once, so it has to be set before buildUI runs for the button to show.
    pinButton->setVisible(bool(onPin));  // no pins in this program: no button
    auto* saveButton =
        commandButton("save", tr("Save"),
                      tr("Save to Pictures/Orvindel (%1) · Save As… (%2)")
                          .arg(keyText(Qt::CTRL | Qt::Key_S), keyText(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    connect(saveButton, &QToolButton::clicked, this, [this] { save(); });
    auto* copyButton =
        commandButton("copy", tr("Copy"), tr("Copy to clipboard (%1)").arg(keyText(Qt::CTRL | Qt::Key_C)));
    connect(copyButton, &QToolButton::clicked, this, [this] { copyImage(); });
    for (QToolButton* b : {backdropButton_, hideButton, ocrButton, pinButton, saveButton, copyButton}) {
        // Fixed sizes keep the buttons from being squeezed or stretched, leaving the status line
        // to absorb changes in width.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(b);
    }
    // These are the buttons created with a title. The other commands have no text to show and are
    // left out of fitTitles.
    titledButtons_ = {backdropButton_, pinButton, saveButton, copyButton};
    window_->onResize = [self] {
        if (self) self->fitTitles();
    };

    content->addWidget(band);
    // The toolbar's height is fixed, so the stretch gives the canvas all remaining height.
    content->addWidget(canvas_, 1);
}

void EditorWindowController::fitTitles() {
    // Below this width the titled buttons leave the status line no room for a message ("Save
    // failed" must be seen): they show their icons alone, their tooltips still name them.
    constexpr int kTitlesFrom = 1120;
    // A width of 1119 shows icons alone and 1120 shows the titles again.
    const Qt::ToolButtonStyle style =
        window_->width() >= kTitlesFrom ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton* b : titledButtons_)
        if (b->toolButtonStyle() != style) b->setToolButtonStyle(style);
}

// Runs for a click in the tool picker. Text being typed is kept rather than dropped, and the
// selection is cleared after that commit so that none carries over to the new tool. An id that
// matches no tool changes nothing except the focus.
void EditorWindowController::toolChanged(int id) {
    if (const auto tool = toolFromRaw(id)) {
        canvas_->setTool(*tool);
        canvas_->commitText();
        canvas_->clearSelection();
        // Checks the matching button through the same callback the canvas uses for its tool keys.
        if (canvas_->onToolChange) canvas_->onToolChange(*tool);
    }
    // Focus can go to the canvas without asking isTyping(), since the commit above has ended any
    // typing; the tool keys then work at once.
    canvas_->setFocus(Qt::OtherFocusReason);
}

// An index outside the list is ignored. The canvas applies the colour to the text being typed or
// to the selection, and the well is repainted to match.
void EditorWindowController::swatch(int index) {
    if (index < 0 || index >= swatchColors().size()) return;
    const QColor c = swatchColors()[index];
    canvas_->setColor(c);
    if (colorWell_)
        colorWell_->setStyleSheet(
            QString("QToolButton { background: %1; border: 1px solid palette(mid); border-radius: 4px; }")
                .arg(c.name()));
    // While a text is open the focus stays put, so the user can change colour in the middle of a
    // word and go on typing.
    if (!canvas_->isTyping()) canvas_->setFocus(Qt::OtherFocusReason);
}

// Serves both the first painting of the well and the colour dialog. An invalid colour is dropped
// before it reaches the canvas, and focus is left alone.
void EditorWindowController::colorChanged(const QColor& color) {
    if (!color.isValid()) return;
    canvas_->setColor(color);
    if (colorWell_)
        colorWell_->setStyleSheet(
            QString("QToolButton { background: %1; border: 1px solid palette(mid); border-radius: 4px; }")
                .arg(color.name()));
}

// Rebuilds the list on each call because a size outside the ladder gets an entry of its own: 20
// appears between 18 and 22 and is selected at index 4. The next call drops that entry unless it
// is still the current size.
void EditorWindowController::showTextSize(double points) {
    const EditorSizes::Menu m = EditorSizes::menuFor(EditorSizes::textSizes(), points);
    // Clearing, filling and selecting would each report an index change; the blocker silences the
    // pop-up until the method returns.
    const QSignalBlocker quiet(sizePopup_);
    sizePopup_->clear();
    for (int s : m.sizes) sizePopup_->addItem(QString("%1 pt").arg(s));
    sizePopup_->setCurrentIndex(m.selected);
}

void EditorWindowController::showStroke(double points) {
    const EditorSizes::Menu m = EditorSizes::menuFor(EditorSizes::strokeSizes(), points);
    const QSignalBlocker quiet(strokePopup_);
    strokePopup_->clear();
    // Read on every refill, so the samples take the text colour of the palette in force at that
    // time.
    const QColor ink = strokePopup_->palette().color(QPalette::ButtonText);
    for (int s : m.sizes)
        strokePopup_->addItem(strokeSample(s, ink, strokePopup_->devicePixelRatioF()), QString("%1 pt").arg(s));
    strokePopup_->setCurrentIndex(m.selected);
}

// The number comes from the entry's text, not its index, because an extra size shifts the
// positions: "22 pt" gives 22 wherever it stands.
void EditorWindowController::sizePicked() {
    bool ok = false;
    const double v = parsePoints(sizePopup_->currentText(), &ok);
    if (ok) canvas_->setTextSize(v);
    if (!canvas_->isTyping()) canvas_->setFocus(Qt::OtherFocusReason);
}

// The counterpart of sizePicked for line widths. The ladder's 1 to 16 points lie within the
// canvas's limits of 1 to 30, so a ladder entry is applied unchanged.
void EditorWindowController::strokePicked() {
    bool ok = false;
    const double v = parsePoints(strokePopup_->currentText(), &ok);
    if (ok) canvas_->setStrokeWidth(v);
    // Focus goes back to the canvas for its keys, unless a text is open and needs the keyboard.
    if (!canvas_->isTyping()) canvas_->setFocus(Qt::OtherFocusReason);
}
