/*
 * Builds the audio and video options for recordings, each stored through Prefs when the person
 * changes it. The constructor and reload() read the same keys, so a new control needs a line in
 * both. A write that fails is announced by reportWrite(), and the control returns to its earlier
 * state.
 */
#include "settings/RecordingPane.h"

#include "settings/SettingsValues.h"
#include "store/Prefs.h"

#include <QCheckBox>
#include <QComboBox>

RecordingPane::RecordingPane(QWidget* parent) : Pane(parent) {
    mic_ = check(tr("Record microphone"), Prefs::get(Prefs::Keys::recordMic),
                 [](bool on) { return reportWrite(Prefs::set(Prefs::Keys::recordMic, on)); });
    mic_->setObjectName("recordMic");
    row(tr("Audio:"), {mic_});
    system_ = check(tr("Record system audio (sound from apps)"), Prefs::get(Prefs::Keys::recordSystemAudio),
                    [](bool on) { return reportWrite(Prefs::set(Prefs::Keys::recordSystemAudio, on)); });
    system_->setObjectName("recordSystemAudio");
    row("", {system_});
    spacer();
    cursor_ = check(tr("Show mouse pointer"), Prefs::get(Prefs::Keys::showCursor),
                    [](bool on) { return reportWrite(Prefs::set(Prefs::Keys::showCursor, on)); });
    cursor_->setObjectName("showCursor");
    row(tr("Video:"), {cursor_});
    // Showing an item stores nothing: a stored rate of 24 appears as 60 fps but stays 24 until
    // someone picks an item.
    rate_ = popup({tr("30 fps (smaller files)"), tr("60 fps (smoother)")},
                  SettingsValues::frameRateIndex(Prefs::frameRate()),
                  [](int i) { return reportWrite(Prefs::set(Prefs::Keys::frameRate, SettingsValues::frameRateForIndex(i))); });
    rate_->setObjectName("frameRate");
    row(tr("Frame rate:"), {rate_});
    note(tr("Recordings are saved as .mov (H.264) in your Recordings folder."));
}

void RecordingPane::reload() {
    mic_->setChecked(Prefs::get(Prefs::Keys::recordMic));
    system_->setChecked(Prefs::get(Prefs::Keys::recordSystemAudio));
    cursor_->setChecked(Prefs::get(Prefs::Keys::showCursor));
    // select() also updates the index that a refused choice goes back to; setCurrentIndex() alone
    // would leave the old one there.
    select(rate_, SettingsValues::frameRateIndex(Prefs::frameRate()));
}
