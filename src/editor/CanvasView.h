#pragma once

#include "annotations/AnnotationDocument.h"
#include "annotations/Backdrop.h"
#include "annotations/Tool.h"
#include "editor/CanvasLayout.h"
#include "editor/CanvasPainter.h"
#include "editor/CanvasTextField.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

// The editor's drawing surface: the capture fitted into the view with its backdrop, the
// annotations of its document over it, and the mouse and keyboard turned into the document's
// commands: new, selected, moved, reshaped, recoloured and deleted annotations, and undo.
// Annotation geometry is in image pixels with the origin at the bottom-left (ImageSpace.h);
// CanvasLayout converts canvas positions.
//
// CanvasView.cpp holds the settings, the commands on the selection and painting (CanvasPainter
// draws); CanvasInput.cpp the mouse and keyboard; CanvasText.cpp typing a text in place (in a
// CanvasTextField).
class CanvasView : public QWidget {
public:
    // The preferences "strokeWidth", "textSize", "bd.auto" and the saved backdrop are read here.
    CanvasView(const QImage& image, double pixelScale, QWidget* parent = nullptr);
    ~CanvasView() override;

    // The annotations, the selection and the undo history.
    const AnnotationDocument& document() const { return doc_; }
    double pixelScale() const { return doc_.pixelScale(); }
    // The annotation being drawn, not yet in the document.
    const std::optional<Annotation>& current() const { return current_; }
    void clearSelection() { setSelected(std::nullopt); }

    Tool tool() const { return tool_; }
    void setTool(Tool tool);
    QColor color() const { return color_; }
    // Also recolours the text being typed, or else the selection (with an undo entry).
    void setColor(const QColor& color);
    const Backdrop& backdrop() const { return backdrop_; }
    // Redraws and moves a text being typed with the picture.
    void setBackdrop(const Backdrop& backdrop);

    double strokePoints() const { return strokePoints_; }
    double textPointSize() const { return textPointSize_; }
    // Clamped to 1…30 points, stored, applied to a selected arrow, box or pen stroke.
    void setStrokeWidth(double points);
    // Clamped to 8…200 points, stored, applied to the text being typed or a selected text or step.
    void setTextSize(double points);
    // The size the size control shows and the size keys step from, in points.
    double activeTextSize() const;

    CanvasLayout layoutInfo() const;

    // One step back; cancels typing when a text is open. With nothing to undo, beeps.
    void undo();
    // Deletes the selection, or undoes when nothing is selected.
    void deleteSelected();
    // Covers each rectangle (image pixels) not yet 80 % covered by a pixelate box with one, as
    // one undo step; returns how many were added.
    int addRedactions(const QList<QRectF>& rects);

    // ---- Text typed in place (CanvasText.cpp) ----
    bool isTyping() const { return typing_.isOpen(); }
    QLineEdit* textField() const { return typing_.field(); }
    // The annotation being typed over, left out of the picture meanwhile.
    std::optional<int> editingIndex() const { return typing_.typing().retyped; }
    // Starts typing a new text at `pixel`, or over annotation `existing` when it is a text.
    void beginText(QPointF pixel, std::optional<int> existing = std::nullopt);
    // Ends typing and keeps the text; nothing when no text is open.
    void commitText();
    // Ends typing and drops it; nothing when no text is open.
    void cancelText();

    // Told when a key changes the tool, when Escape finds nothing selected, and the sizes to show.
    std::function<void(Tool)> onToolChange;
    std::function<void()> onEscape;
    std::function<void(double)> onStrokeChange;
    std::function<void(double)> onTextSizeChange;
    // The system beep; replaceable so that tests can hear it.
    std::function<void()> onBeep;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What a press began: a move or a reshape (a drag of the document), or a new annotation.
    enum class DragMode { none, move, reshape, draw };

    void setSelected(std::optional<int> index);
    // The selection, when it names an annotation that is not being retyped.
    bool validSelection() const;

    // Picking.
    std::optional<std::pair<int, int>> handleHit(QPointF pixel) const;
    std::optional<int> hitIndex(QPointF pixel) const;

    // Input.
    void press(QMouseEvent* event, int clickCount);
    void updateCursor(QPointF canvas);

    // The part of the canvas that drawing `a` (with its shadow and selection) can touch.
    QRectF dirtyRect(const Annotation& a) const { return CanvasPainter::dirtyRect(a, layoutInfo()); }

    AnnotationDocument doc_;
    std::optional<Annotation> current_;
    Tool tool_ = Tool::arrow;
    QColor color_;
    Backdrop backdrop_;
    double strokePoints_;
    double textPointSize_;
    QPointF start_;
    QPointF last_;  // where the last mouse move of a move was
    DragMode drag_ = DragMode::none;

    CanvasTextField typing_;
    CanvasPainter painter_;
};
