#pragma once

#include "settings/Pane.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

// Where screenshots and recordings go, the image format and JPEG quality, and the file-name
// prefix with an example of the next name.
class SavingPane final : public Pane {
    Q_OBJECT
public:
    explicit SavingPane(QWidget* parent = nullptr);
    void reload() override;

    // Shows the folders, the quality and the example name as stored now.
    void refresh();

    void chooseShots();
    void chooseRecs();
    void resetShots();
    void resetRecs();

    // The folder shown in a path row (the full path; the row itself may elide it).
    static QString shownPath(const QLabel* pathRow);

private:
    // A directory chooser over this window, starting in `current`; `chosen` gets the folder when
    // the person confirms one. Nothing happens without a window.
    void pickFolder(const QString& current, std::function<void(const QString&)> chosen);
    void qualityChanged(int sliderValue);
    void prefixChanged(const QString& typed);

    QLabel* shotsPath_ = nullptr;
    QLabel* recsPath_ = nullptr;
    QComboBox* format_ = nullptr;
    QSlider* quality_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLabel* example_ = nullptr;
};
