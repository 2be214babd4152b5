#pragma once

#include "store/ImageFiles.h"

#include "annotations/Tool.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

#include "editor/BackdropPanel.h"

class CanvasView;
class EditorToolbar;
class EditorWindow;

// One editor: a window in which one captured image is annotated, then copied, saved, pinned,
// read as text or cleaned of private information. Any number can be open; each keeps itself
// alive in openEditors() until its window closes.
//
// It builds the window (the EditorToolbar over the canvas), wires the toolbar's signals to the
// canvas and runs the commands.
class EditorWindowController : public QObject {
    Q_DECLARE_TR_FUNCTIONS(EditorWindowController)

public:
    using PinHandler = std::function<void(const QImage& image, double scale, const QRectF& globalPoints)>;
    // Opens an editor on `image` (device pixels) at `scale` pixels per point, in front, with
    // `pinHandler` as its onPin.
    static EditorWindowController* open(const QImage& image, double scale, PinHandler pinHandler = {});
    static const QList<EditorWindowController*>& openEditors();
    // Shows the finished image as a pin over `globalPoints` (where the image is on screen, in
    // global Qt coordinates). Given by whoever opens the editor; while unset, Pin is hidden and
    // Ctrl+P does nothing.
    const PinHandler onPin;

    ~EditorWindowController() override;

    EditorWindow* window() const { return window_.get(); }
    CanvasView* canvas() const { return canvas_; }
    EditorToolbar* toolbar() const { return toolbar_; }
    QString statusText() const;
    BackdropPanel* backdropPanel() const { return popover_; }
    bool scanning() const { return scanning_; }

    // The annotations over the base with the backdrop: what every output gets.
    QImage finishedImage();

    // Shows `message` in the status line for 3 seconds (a newer message is never cleared early).
    void flash(const QString& message);
    // "Saved …" in the status line; a failure is also a toast, whole: the line cuts a long reason.
    void reportSave(const ImageFiles::Written& written);

    // The commands.
    void copyImage();
    void save();
    void saveAs();
    void pin();
    void ocr();
    void hidePrivate();
    void undo();
    void toggleBackdrop();
    void showBackdrop();
    void textSizeUp();
    void textSizeDown();
    // The key commands with Ctrl (`key` in lower case); true when the key was a command.
    bool command(const QString& key, bool shift);

private:
    EditorWindowController(const QImage& image, double scale, PinHandler pinHandler);
    void buildUI();
    void wireToolbar();
    void toolChosen(Tool tool);
    // Back to the canvas after a control took a choice, unless a text is being typed.
    void refocusCanvas();
    void tintBackdropButton();
    void closed();
    void taskFinished();

    std::unique_ptr<EditorWindow> window_;
    CanvasView* canvas_ = nullptr;
    EditorToolbar* toolbar_ = nullptr;
    int statusToken_ = 0;
    QPointer<BackdropPanel> popover_;
    bool scanning_ = false;
    bool closed_ = false;
    int runningTasks_ = 0;  // OCR and scans keep the controller alive until they report
};
