#pragma once

#include "settings/Pane.h"

class QCheckBox;
class QComboBox;

// Microphone, system audio, the pointer and the frame rate of recordings.
class RecordingPane final : public Pane {
    Q_OBJECT
public:
    explicit RecordingPane(QWidget* parent = nullptr);
    void reload() override;

private:
    QCheckBox* mic_ = nullptr;
    QCheckBox* system_ = nullptr;
    QCheckBox* cursor_ = nullptr;
    QComboBox* rate_ = nullptr;
};
