#include "settings/RecordingPane.h"

#include "settings/SettingsValues.h"
#include "store/Prefs.h"

#include <QCheckBox>
#include <QComboBox>

RecordingPane::RecordingPane(QWidget* parent) : Pane(parent) {
    mic_ = check("Record microphone", Prefs::boolean("recordMic", false),
                 [](bool on) { return reportWrite(Prefs::setBool("recordMic", on)); });
    mic_->setObjectName("recordMic");
    row("Audio:", {mic_});
    system_ = check("Record system audio (sound from apps)", Prefs::boolean("recordSystemAudio", true),
                    [](bool on) { return reportWrite(Prefs::setBool("recordSystemAudio", on)); });
    system_->setObjectName("recordSystemAudio");
    row("", {system_});
    spacer();
    cursor_ = check("Show mouse pointer", Prefs::boolean("showCursor", true),
                    [](bool on) { return reportWrite(Prefs::setBool("showCursor", on)); });
    cursor_->setObjectName("showCursor");
    row("Video:", {cursor_});
    rate_ = popup({"30 fps (smaller files)", "60 fps (smoother)"}, SettingsValues::frameRateIndex(Prefs::frameRate()),
                  [](int i) { return reportWrite(Prefs::setInt("frameRate", SettingsValues::frameRateForIndex(i))); });
    rate_->setObjectName("frameRate");
    row("Frame rate:", {rate_});
    note("Recordings are saved as .mov (H.264) in your Recordings folder.");
}

void RecordingPane::reload() {
    mic_->setChecked(Prefs::boolean("recordMic", false));
    system_->setChecked(Prefs::boolean("recordSystemAudio", true));
    cursor_->setChecked(Prefs::boolean("showCursor", true));
    rate_->setCurrentIndex(SettingsValues::frameRateIndex(Prefs::frameRate()));
}
