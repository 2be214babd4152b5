#pragma once

#include "annotations/Tool.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QToolButton;
class StatusLabel;

// The editor's row of controls over the canvas, left to right: the tools, the colours, the line
// thickness and text size, undo, the status line and the command buttons. It shows what it is
// told and signals what is chosen; the editor acts on it. When the row narrows, the status line
// gives way first; only a row too narrow for every title shows buttons with their icons alone.
class EditorToolbar : public QWidget {
    Q_OBJECT

public:
    explicit EditorToolbar(QWidget* parent = nullptr);

    // The colours of the swatches, in order.
    static const QList<QColor>& swatchColors();

    // What the controls show; none of these signals.
    void showTool(Tool tool);
    void showColor(const QColor& color);
    void showStroke(double points);
    void showTextSize(double points);
    void showBackdropOn(bool on);
    void showStatus(const QString& message);
    QString status() const;
    // Without pins in the program there is no Pin button.
    void setPinAvailable(bool available);

    QSize minimumSizeHint() const override;

    // The controls, for the editor's tests; the background popup opens under its button.
    QToolButton* backdropButton() const { return backdropButton_; }
    QComboBox* sizePopup() const { return sizePopup_; }
    QComboBox* strokePopup() const { return strokePopup_; }

signals:
    void toolChosen(Tool tool);
    // A swatch, or the colour dialog of the colour well.
    void colorChosen(const QColor& color);
    void strokeChosen(double points);
    void textSizeChosen(double points);
    void undoClicked();
    void backdropClicked();
    void hidePrivateClicked();
    void ocrClicked();
    void pinClicked();
    void saveClicked();
    void copyClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addTools();
    void addColors();
    void addSizes();
    void addCommands();
    void pickColor();
    void fitTitles();
    void tintBackdropButton();
    void fitSizePopup();

    QButtonGroup* toolControl_ = nullptr;
    QToolButton* colorWell_ = nullptr;
    QColor color_;
    QComboBox* strokePopup_ = nullptr;
    QComboBox* sizePopup_ = nullptr;
    StatusLabel* status_ = nullptr;
    QToolButton* backdropButton_ = nullptr;
    QToolButton* pinButton_ = nullptr;
    QList<QToolButton*> titledButtons_;
    QList<int> titleWidths_;  // what each button's title adds to its width
    int compactWidth_ = 0;  // the row with every title dropped and no status line
};
