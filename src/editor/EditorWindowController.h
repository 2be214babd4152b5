#pragma once

#include "annotations/Tool.h"

#include <QCoreApplication>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

#include "editor/BackdropPanel.h"

class CanvasView;
class EditorWindow;
class QButtonGroup;
class QComboBox;
class QLabel;
#include <QToolButton>
class StatusLabel;

// One editor: a window in which one captured image is annotated, then copied, saved, pinned,
// read as text or cleaned of private information. Any number can be open; each keeps itself
// alive in openEditors() until its window closes.
//
// EditorWindowController.cpp opens the window and runs the commands; EditorToolbar.cpp builds the
// row of controls along the top.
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
    QString statusText() const;
    QToolButton* backdropButton() const { return backdropButton_; }
    BackdropPanel* backdropPanel() const { return popover_; }
    QComboBox* sizePopup() const { return sizePopup_; }
    QComboBox* strokePopup() const { return strokePopup_; }
    bool scanning() const { return scanning_; }

    // The annotations over the base with the backdrop: what every output gets.
    QImage finishedImage();

    // Shows `message` in the status line for 3 seconds (a newer message is never cleared early).
    void flash(const QString& message);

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

    // What the toolbar's controls show.
    void showTextSize(double points);
    void showStroke(double points);

    static const QList<QColor>& swatchColors();

private:
    EditorWindowController(const QImage& image, double scale, PinHandler pinHandler);
    void buildUI(double toolbarH);
    void toolChanged(int id);
    void swatch(int index);
    void colorChanged(const QColor& color);
    void sizePicked();
    void strokePicked();
    void tintBackdropButton();
    void fitTitles();
    void closed();
    void taskFinished();

    std::unique_ptr<EditorWindow> window_;
    CanvasView* canvas_ = nullptr;
    QButtonGroup* toolControl_ = nullptr;
    StatusLabel* status_ = nullptr;
    int statusToken_ = 0;
    QToolButton* backdropButton_ = nullptr;
    QPointer<BackdropPanel> popover_;
    QComboBox* sizePopup_ = nullptr;
    QComboBox* strokePopup_ = nullptr;
    QPointer<QToolButton> colorWell_;
    bool scanning_ = false;
    QList<QToolButton*> titledButtons_;
    bool closed_ = false;
    int runningTasks_ = 0;  // OCR and scans keep the controller alive until they report
};
