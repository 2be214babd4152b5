#pragma once

#include "annotations/Backdrop.h"

#include <QCoreApplication>
#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>

class QCheckBox;
class QColorDialog;
class QLabel;
class QSlider;
class QToolButton;

// The small popup in which the editor's background is chosen: none, a preset or a custom colour,
// padding, corners, shadow, and whether every new capture gets it. Every change is saved at once
// and handed to `onChange`; there is no OK or Cancel.
class BackdropPanel : public QFrame {
    Q_DECLARE_TR_FUNCTIONS(BackdropPanel)

public:
    BackdropPanel(const Backdrop& backdrop, std::function<void(const Backdrop&)> onChange);

    const Backdrop& backdrop() const { return backdrop_; }
    // Shows another backdrop (the editor toggled it) without saving or reporting it.
    void setBackdrop(const Backdrop& backdrop);

    // The controls, for the editor's tests and screenshots.
    const QList<QToolButton*>& swatchButtons() const { return swatchButtons_; }
    QToolButton* well() const { return well_; }
    QSlider* padSlider() const { return padSlider_; }
    QSlider* radSlider() const { return radSlider_; }
    QLabel* padLabel() const { return padLabel_; }
    QLabel* radLabel() const { return radLabel_; }
    QCheckBox* shadowBox() const { return shadowBox_; }
    QCheckBox* autoBox() const { return autoBox_; }

    // The dialog the colour well opens, while it is open.
    QColorDialog* colorDialog() const;

    // The actions of the controls.
    // Opens a colour dialog on the editor window; the colour chosen there becomes the custom
    // background, and cancelling it changes nothing. The panel closes meanwhile.
    void chooseCustomColor();
    void pick(int style);
    void customColor(const QColor& color);
    void slid();
    void toggled();
    // Brings every control in line with the backdrop and the "bd.auto" preference.
    void refresh();

private:
    void changed();

    Backdrop backdrop_;
    std::function<void(const Backdrop&)> onChange_;
    QList<QToolButton*> swatchButtons_;
    QToolButton* well_ = nullptr;
    QSlider* padSlider_ = nullptr;
    QSlider* radSlider_ = nullptr;
    QLabel* padLabel_ = nullptr;
    QLabel* radLabel_ = nullptr;
    QCheckBox* shadowBox_ = nullptr;
    QCheckBox* autoBox_ = nullptr;
    QPointer<QWidget> colorDialog_;
    bool refreshing_ = false;
};
