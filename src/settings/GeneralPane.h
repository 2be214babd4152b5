#pragma once

#include "settings/Pane.h"

class QCheckBox;
class QComboBox;

// Launch at login, what follows a capture, clipboard, automatic saving, the capture sound and the
// automatic background.
class GeneralPane final : public Pane {
    Q_OBJECT
public:
    explicit GeneralPane(QWidget* parent = nullptr);
    void reload() override;

    // Makes or removes the autostart entry as the checkbox now shows; a refused change is shown in
    // an alert and the checkbox goes back to what the autostart folder really holds.
    void setLogin(bool wanted);

private:
    QCheckBox* login_ = nullptr;
    QComboBox* after_ = nullptr;
    QCheckBox* clipboard_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QCheckBox* backdrop_ = nullptr;
};
