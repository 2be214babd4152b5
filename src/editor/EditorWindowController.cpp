/*
 * Runs one editor: it joins a canvas and a toolbar in a window and carries out what the toolbar's
 * signals and the Ctrl keys ask for. Toolbar choices go to the canvas, and the canvas reports its
 * own changes back through callbacks, so the controls show the canvas's state. Copying, saving and
 * pinning share one rendering path, which commits text being typed first. Text recognition and the
 * privacy scan finish later through callbacks, so a closed editor stays alive until the last of
 * them has reported, then deletes itself.
 */
#include "editor/EditorWindowController.h"

#include "annotations/Backdrop.h"
#include "annotations/Renderer.h"
#include "editor/BackdropPanel.h"
#include "editor/CanvasView.h"
#include "editor/EditorSizes.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorWindow.h"
#include "editor/Log.h"
#include "platform/Clipboard.h"
#include "platform/Memory.h"
#include "recognition/OCR.h"
#include "recognition/PrivacyScanner.h"
#include "shell/Screens.h"
#include "shell/Toast.h"
#include "store/BackdropPrefs.h"
#include "store/Folders.h"
#include "store/ImageFiles.h"
#include "store/Prefs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Plain pointers that own nothing: open() adds an editor, and closed() or the destructor takes it
// out.
QList<EditorWindowController*>& editors() {
    static QList<EditorWindowController*> list;
    return list;
}

}  // namespace

const QList<EditorWindowController*>& EditorWindowController::openEditors() { return editors(); }

// The caller gets a pointer but no ownership: the editor deletes itself some time after its window
// closes, so a pointer kept longer needs a QPointer.
EditorWindowController* EditorWindowController::open(const QImage& image, double scale, PinHandler pinHandler) {
    qCDebug(lcEditor, "editor for a %dx%d capture at scale %g", image.width(), image.height(), scale);
    auto* editor = new EditorWindowController(image, scale, std::move(pinHandler));
    editors().append(editor);
    EditorWindow* w = editor->window();
    w->show();
    w->raise();
    w->activateWindow();
    editor->canvas()->setFocus(Qt::OtherFocusReason);
    editor->flash(tr("Tip: drag items to move · drag the dots to resize · double-click text to edit"));
    return editor;
}

// The canvas must exist before buildUI(), which reads its colour and sizes for the toolbar and
// puts it in the window's layout.
EditorWindowController::EditorWindowController(const QImage& image, double scale, PinHandler pinHandler)
    : onPin(std::move(pinHandler)), window_(new EditorWindow) {
    canvas_ = new CanvasView(image, scale);
    const double s = canvas_->pixelScale();
    const BackdropPrefs saved = BackdropPrefs::saved();
    // Padding counts on both sides, so a saved padding of 40 asks for 80 more; a negative style
    // means no backdrop and adds nothing.
    const double extra = Prefs::get(Prefs::Keys::autoBackdrop) && saved.style >= 0 ? 2 * saved.padding : 0;
    QScreen* screen = Screens::underMouse();
    const QSizeF visible = screen ? QSizeF(screen->availableGeometry().size()) : QSizeF(1920, 1080);
    // The rules' 980-point minimum is wider than a small screen at scale 2 (960 points): the
    // window never starts larger than the screen's free area, nor insists on more.
    const QSize content =
        EditorSizes::initialContentSize(image.size(), s, extra, visible).toSize().boundedTo(visible.toSize());
    window_->setWindowTitle(tr("Orvindel — %1 × %2 px").arg(image.width()).arg(image.height()));
    window_->setMinimumSize(QSize(940, 240).boundedTo(visible.toSize()));
    window_->resize(content);
    // The window's handlers hold a QPointer, which turns null once the controller is gone, so a
    // late call does nothing.
    QPointer<EditorWindowController> self = this;
    window_->commandHandler = [self](const QString& key, bool shift) {
        return self ? self->command(key, shift) : false;
    };
    window_->onClose = [self] {
        if (self) self->closed();
    };
    buildUI();
    tintBackdropButton();
    if (screen) {
        // Centred in the free area: a 1200 × 800 window on a 1920 × 1080 area at the origin lands
        // at (360, 140).
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

EditorWindowController::~EditorWindowController() {
    // Does nothing after closed() has removed the entry; it matters for a controller deleted
    // without its window being closed.
    editors().removeOne(this);
    // The window's buffers (backing store, the view's cached underlay) go first; what they leave
    // in the allocator's heap is given back, so opening and closing editors does not ratchet up.
    window_.reset();
    platform::releaseFreedMemory();
}

// Runs inside the window's close event, so the controller, which owns that window, must not be
// deleted on the spot; deleteLater() waits for the event loop. With tasks still running,
// taskFinished() does it instead. `closed_` makes a second close harmless.
void EditorWindowController::closed() {
    if (closed_) return;
    closed_ = true;
    editors().removeOne(this);
    if (popover_) popover_->close();
    if (runningTasks_ == 0) deleteLater();
}

// Must be called exactly once for each increment of `runningTasks_`. If the window closes during
// one scan, closed() sees a count of 1 and leaves the editor alone; the scan's end brings it to 0
// here and deletes it.
void EditorWindowController::taskFinished() {
    --runningTasks_;
    if (closed_ && runningTasks_ == 0) deleteLater();
}

void EditorWindowController::buildUI() {
    auto* content = new QVBoxLayout(window_.get());
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    toolbar_ = new EditorToolbar;
    content->addWidget(toolbar_);
    // The stretch of 1 gives the canvas all the spare height; the layout also makes both widgets
    // children of the window, which then deletes them.
    content->addWidget(canvas_, 1);
    toolbar_->showColor(canvas_->color());
    toolbar_->showStroke(canvas_->strokePoints());
    toolbar_->showTextSize(canvas_->textPointSize());
    toolbar_->setPinAvailable(bool(onPin));  // no pins in this program: no button
    wireToolbar();
}

void EditorWindowController::wireToolbar() {
    EditorToolbar* bar = toolbar_;
    // Connections with `this` as their context end with the controller, so these lambdas can use
    // it directly.
    connect(bar, &EditorToolbar::toolChosen, this, &EditorWindowController::toolChosen);
    connect(bar, &EditorToolbar::colorChosen, this, [this](const QColor& c) {
        canvas_->setColor(c);
        refocusCanvas();
    });
    connect(bar, &EditorToolbar::strokeChosen, this, [this](double points) {
        canvas_->setStrokeWidth(points);
        refocusCanvas();
    });
    connect(bar, &EditorToolbar::textSizeChosen, this, [this](double points) {
        canvas_->setTextSize(points);
        refocusCanvas();
    });
    connect(bar, &EditorToolbar::undoClicked, this, &EditorWindowController::undo);
    connect(bar, &EditorToolbar::backdropClicked, this, [this] {
        tintBackdropButton();  // the check mark shows the canvas, not the click
        showBackdrop();
    });
    connect(bar, &EditorToolbar::hidePrivateClicked, this, &EditorWindowController::hidePrivate);
    connect(bar, &EditorToolbar::ocrClicked, this, &EditorWindowController::ocr);
    connect(bar, &EditorToolbar::pinClicked, this, &EditorWindowController::pin);
    connect(bar, &EditorToolbar::saveClicked, this, &EditorWindowController::save);
    connect(bar, &EditorToolbar::copyClicked, this, &EditorWindowController::copyImage);

    // The canvas callbacks are plain functions that nothing disconnects, so they check a QPointer
    // instead.
    QPointer<EditorWindowController> self = this;
    canvas_->onToolChange = [self](Tool t) {
        if (self) self->toolbar_->showTool(t);
    };
    canvas_->onEscape = [self] {
        // Goes through the window's close event, so Escape cleans up just as any other close does.
        if (self) self->window_->close();
    };
    canvas_->onStrokeChange = [self](double v) {
        if (self) self->toolbar_->showStroke(v);
    };
    canvas_->onTextSizeChange = [self](double v) {
        if (self) self->toolbar_->showTextSize(v);
    };
}

// Committing and deselecting end work begun with the previous tool. The callback is then called by
// hand so that the toolbar ends up showing the chosen tool whatever the earlier steps reported.
// Focus can move unconditionally here, since no text is left in typing.
void EditorWindowController::toolChosen(Tool tool) {
    canvas_->setTool(tool);
    canvas_->commitText();
    canvas_->clearSelection();
    if (canvas_->onToolChange) canvas_->onToolChange(tool);
    canvas_->setFocus(Qt::OtherFocusReason);
}

// Gives the keyboard back to the canvas after a click on a control, except during typing: a new
// colour or size must not take the focus from the text field.
void EditorWindowController::refocusCanvas() {
    if (!canvas_->isTyping()) canvas_->setFocus(Qt::OtherFocusReason);
}

QString EditorWindowController::statusText() const { return toolbar_ ? toolbar_->status() : QString(); }

// Shows a message for three seconds. The token keeps an old timer from wiping a newer message:
// with one sent at 0 s and another at 2 s, the timer at 3 s finds the token changed and leaves the
// text, and the one at 5 s clears it.
void EditorWindowController::flash(const QString& message) {
    const int token = ++statusToken_;
    toolbar_->showStatus(message);
    QPointer<EditorWindowController> self = this;
    QTimer::singleShot(3000, this, [self, token] {
        if (self && self->statusToken_ == token) self->toolbar_->showStatus(QString());
    });
}

// Commits first, because text still in the field is not yet among the document's items and would
// be absent from the picture. The backdrop goes on last, around the rendered items. Calling this
// therefore ends any typing.
QImage EditorWindowController::finishedImage() {
    canvas_->commitText();
    return canvas_->backdrop().apply(Renderer::render(canvas_->document().base(), canvas_->document().items()),
                                     canvas_->pixelScale());
}

void EditorWindowController::copyImage() {
    const QImage image = finishedImage();
    // PNG bytes carry the point size (72 × scale pixels per inch), which a plain image would lose.
    auto mime = std::make_unique<QMimeData>();
    mime->setData("image/png", ImageFiles::pngData(image, canvas_->pixelScale()));
    const Status copied = platform::clipboard().set(std::move(mime));
    flash(copied ? tr("Copied to clipboard") : tr("Not copied: %1").arg(copied.error()));
}

void EditorWindowController::save() { reportSave(ImageFiles::write(finishedImage(), canvas_->pixelScale())); }

void EditorWindowController::reportSave(const ImageFiles::Written& written) {
    const QString report = ImageFiles::saveReport(written);
    flash(report);
    // A failure also gets a toast, as the status line is emptied again after three seconds.
    if (!written) Toast::show(report);
}

void EditorWindowController::saveAs() {
    canvas_->commitText();
    const bool jpeg = Prefs::imageFormat() == ImageFormat::jpeg;
    const QString png = tr("PNG image (*.png)"), jpg = tr("JPEG image (*.jpg *.jpeg)");
    auto* dialog = new QFileDialog(window_.get(), tr("Save As"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The first filter is the one preselected, so the preferred format leads; the suffix is added
    // to a name typed without one.
    dialog->setNameFilters(jpeg ? QStringList{jpg, png} : QStringList{png, jpg});
    dialog->setDefaultSuffix(jpeg ? "jpg" : "png");
    dialog->setDirectory(Folders::screenshots());
    dialog->selectFile(Prefs::screenshotName());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<EditorWindowController> self = this;
    // Cancelling never emits this signal, so nothing is written. The picture is rendered only now,
    // when a file has been chosen.
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString& file) {
        if (!self || file.isEmpty()) return;
        self->reportSave(ImageFiles::write(self->finishedImage(), self->canvas_->pixelScale(), file));
    });
    // Returns at once; being window-modal, the dialog blocks input to the editor's window until it
    // closes.
    dialog->open();
}

void EditorWindowController::pin() {
    if (!onPin) return;
    // Rendered before the layout is read, so the rectangle belongs to the canvas with its text
    // committed.
    const QImage image = finishedImage();
    const QRectF outer = canvas_->layoutInfo().outer;
    // `outer` is relative to the canvas: with the canvas at (100, 150) on the screen and `outer`
    // starting at (20, 30), the pin gets (120, 180) and the size of `outer`. This has to be read
    // before the window closes.
    const QRectF global(QPointF(canvas_->mapToGlobal(QPoint(0, 0))) + outer.topLeft(), outer.size());
    onPin(image, canvas_->pixelScale(), global);
    window_->close();
}

void EditorWindowController::ocr() {
    flash(tr("Recognizing text…"));
    canvas_->commitText();
    if (const Status ready = OCR::available(OCR::settings()); !ready) {
        flash(tr("Text recognition cannot run: %1").arg(ready.error()));
        return;
    }
    // Reads the picture with its annotations but without the backdrop, which holds no text of the
    // capture.
    const QImage image = Renderer::render(canvas_->document().base(), canvas_->document().items());
    // Counted before the call, so the count is right however soon the callback comes.
    ++runningTasks_;
    QPointer<EditorWindowController> self = this;
    OCR::recognize(image, this, [self](const Result<QString>& read) {
        if (!self) return;
        const QString text = read ? *read : QString();
        if (!read) {
            self->flash(tr("Text recognition cannot run: %1").arg(read.error()));
        } else if (text.isEmpty()) {
            self->flash(tr("No text found"));
        } else {
            auto mime = std::make_unique<QMimeData>();
            mime->setText(text);
            const Status copied = platform::clipboard().set(std::move(mime));
            // Blank lines are left out of the count only: "a\n\nb\n" reports 2 lines, while the
            // clipboard gets the text unchanged.
            const qsizetype lines = text.split('\n', Qt::SkipEmptyParts).size();
            self->flash(copied ? tr("Copied %n line(s) of text", nullptr, int(lines))
                               : tr("Text found, but not copied: %1").arg(copied.error()));
        }
        self->taskFinished();
    });
}

void EditorWindowController::hidePrivate() {
    // One scan at a time; a second request is dropped until the callback resets the flag.
    if (scanning_) return;
    // A scan that cannot read the image must not report that nothing is private.
    if (const Status ready = OCR::available(PrivacyScanner::settings()); !ready) {
        flash(tr("Text recognition cannot run: %1").arg(ready.error()));
        return;
    }
    // Set only after the check above, since an early return would leave it on and block later
    // scans.
    scanning_ = true;
    flash(tr("Looking for private info…"));
    ++runningTasks_;
    QPointer<EditorWindowController> self = this;
    // Scans the bare capture, not the annotated picture, so the findings do not depend on what is
    // drawn over it.
    PrivacyScanner::scan(canvas_->document().base(), this, [self](const QList<PrivacyFinding>& findings) {
        if (!self) return;
        self->scanning_ = false;
        QList<QRectF> rects;
        for (const PrivacyFinding& f : findings) rects.append(f.rect);
        // The number added tells the last two messages apart: findings with nothing added mean
        // they were covered before.
        const int added = self->canvas_->addRedactions(rects);
        if (findings.isEmpty()) self->flash(tr("No private info found"));
        else if (added == 0) self->flash(tr("Private info is already hidden"));
        else
            self->flash(tr("%1 · %2 to undo")
                            .arg(PrivacyScanner::summary(findings),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText)));
        self->taskFinished();
    });
}

void EditorWindowController::undo() { canvas_->undo(); }

// A negative style means off: style 2 becomes -1, and -1 becomes the saved style. The other
// backdrop settings stay as they are, and an open panel is given the same values so it agrees with
// the canvas.
void EditorWindowController::toggleBackdrop() {
    Backdrop b = canvas_->backdrop();
    b.style = b.style < 0 ? BackdropPrefs::saved().style : -1;
    canvas_->setBackdrop(b);
    tintBackdropButton();
    if (popover_) popover_->setBackdrop(b);
    flash(b.style >= 0 ? tr("Background on") : tr("Background off"));
}

// The button works as a switch: a click while the panel is visible closes it, otherwise a new
// panel is built from the canvas's current backdrop. Each change in the panel goes straight to the
// canvas.
void EditorWindowController::showBackdrop() {
    if (popover_ && popover_->isVisible()) {
        popover_->close();
        return;
    }
    QPointer<EditorWindowController> self = this;
    auto* panel = new BackdropPanel(canvas_->backdrop(), [self](const Backdrop& b) {
        if (!self) return;
        self->canvas_->setBackdrop(b);
        self->tintBackdropButton();
    });
    // Changing the parent alone would reset the window flags and embed the panel in the editor;
    // passing its own flags keeps them.
    panel->setParent(window_.get(), panel->windowFlags());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    popover_ = panel;
    // The size must be settled before the position, which is worked out from the panel's width.
    panel->adjustSize();
    // Under the button, inside the screen: the toolbar is at the top of the window.
    const QToolButton* button = toolbar_->backdropButton();
    const QPoint below = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
    QPoint at(below.x() - panel->width() / 2, below.y() + 4);
    if (QScreen* screen = button->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the panel on the screen: 300 wide under a button centred at x 1850, it would start
        // at 1700 and is moved to 1619 when the area ends at 1919. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow, when the panel
        // is wider than the area.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - panel->width())));
    }
    panel->move(at);
    panel->show();
}

void EditorWindowController::textSizeUp() { canvas_->setTextSize(EditorSizes::textSizeUp(canvas_->activeTextSize())); }

void EditorWindowController::textSizeDown() {
    canvas_->setTextSize(EditorSizes::textSizeDown(canvas_->activeTextSize()));
}

// Returns whether the key was used; on false the window passes the event on. Only "s" looks at
// Shift: plain Ctrl+S saves at once, with Shift it opens the dialog.
bool EditorWindowController::command(const QString& key, bool shift) {
    static const QStringList textKeys = {"c", "v", "x", "a", "z"};
    // During typing these keys belong to the text field; the others, such as save or close, still
    // work.
    if (canvas_->isTyping() && textKeys.contains(key)) return false;
    if (key == "c") copyImage();
    else if (key == "s" && !shift) save();
    else if (key == "s") saveAs();
    else if (key == "z") canvas_->undo();
    else if (key == "w") window_->close();
    else if (key == "p") pin();
    else if (key == "t") ocr();
    else if (key == "r") hidePrivate();
    else if (key == "b") toggleBackdrop();
    else if (key == "=" || key == "+") textSizeUp();
    else if (key == "-") textSizeDown();
    else return false;
    return true;
}

// Reads the canvas rather than the button, so it must be called after each change of the backdrop.
void EditorWindowController::tintBackdropButton() {
    if (toolbar_) toolbar_->showBackdropOn(canvas_->backdrop().style >= 0);
}
