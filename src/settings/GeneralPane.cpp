/*
 * Builds the startup and after-capture controls and writes each choice through Prefs as soon as
 * the person makes it. The constructor fills the controls from stored values, and reload() reads
 * the same values again into the same widgets. Failed preference writes go through reportWrite(),
 * whose result tells check() or popup() whether to put the old state back. The login box differs:
 * its state lives in the autostart entry, so setLogin() changes that entry and then reads it back.
 */
#include "settings/GeneralPane.h"

#include "settings/SettingsValues.h"
#include "shell/CaptureSound.h"
#include "store/LoginItem.h"
#include "store/Prefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>

GeneralPane::GeneralPane(QWidget* parent) : Pane(parent) {
    login_ = check(tr("Launch Orvindel at login"), LoginItem::isEnabled(), [this](bool on) {
        setLogin(on);
        return true;  // the checkbox is set from the autostart entry itself
    });
    login_->setObjectName("login");
    row(tr("Startup:"), {login_});
    spacer();
    // The items must stay in the order that afterCaptureIndex() and afterCaptureForIndex() assume,
    // because only the index links an item to its stored value.
    after_ = popup({tr("Show floating preview"), tr("Open the editor"), tr("Do nothing (just copy / save)")},
                   SettingsValues::afterCaptureIndex(Prefs::afterCapture()), [](int i) {
                       return reportWrite(Prefs::set(Prefs::Keys::afterCapture, SettingsValues::afterCaptureForIndex(i)));
                   });
    after_->setObjectName("afterCapture");
    row(tr("After capture:"), {after_});
    clipboard_ = check(tr("Copy screenshot to clipboard"), Prefs::get(Prefs::Keys::copyToClipboard),
                       [](bool on) { return reportWrite(Prefs::set(Prefs::Keys::copyToClipboard, on)); });
    clipboard_->setObjectName("copyToClipboard");
    // The empty label still fills the first column, so the checkbox lines up under the control
    // above it.
    row("", {clipboard_});
    autoSave_ = check(tr("Save every screenshot to the folder automatically"), Prefs::get(Prefs::Keys::autoSave),
                      [](bool on) { return reportWrite(Prefs::set(Prefs::Keys::autoSave, on)); });
    autoSave_->setObjectName("autoSave");
    row("", {autoSave_});
    sound_ = check(tr("Play capture sound"), Prefs::get(Prefs::Keys::playSound), [](bool on) {
        if (!reportWrite(Prefs::set(Prefs::Keys::playSound, on))) return false;
        // Plays only when switched on: an audible sample of what was chosen.
        playCaptureSound();
        return true;
    });
    sound_->setObjectName("playSound");
    row("", {sound_});
    backdrop_ = check(tr("Add my background to every capture"), Prefs::get(Prefs::Keys::autoBackdrop),
                      [](bool on) { return reportWrite(Prefs::set(Prefs::Keys::autoBackdrop, on)); });
    backdrop_->setObjectName("bd.auto");
    row("", {backdrop_});
    note(tr("Choose the background style in the editor with the Background button."));
}

// Neither setChecked() nor select() triggers the handlers that store values, since those listen to
// clicked and activated. A reload therefore never writes back what it has just read.
void GeneralPane::reload() {
    login_->setChecked(LoginItem::isEnabled());
    select(after_, SettingsValues::afterCaptureIndex(Prefs::afterCapture()));
    clipboard_->setChecked(Prefs::get(Prefs::Keys::copyToClipboard));
    autoSave_->setChecked(Prefs::get(Prefs::Keys::autoSave));
    sound_->setChecked(Prefs::get(Prefs::Keys::playSound));
    backdrop_->setChecked(Prefs::get(Prefs::Keys::autoBackdrop));
}

void GeneralPane::setLogin(bool wanted) {
    // What the box shows, not the opposite of what is stored: the two differ when the entry was
    // changed elsewhere since the box was last set.
    const Status s = LoginItem::setEnabled(wanted);
    // Read back before the result is looked at, so the box matches the real entry after a failure
    // as well as after a success.
    login_->setChecked(LoginItem::isEnabled());
    if (s) return;
    // Window-modal and not waited for: the window stays responsive behind its alert.
    auto* box = new QMessageBox(QMessageBox::Warning, "Orvindel",
                                wanted ? tr("Orvindel could not be set to launch at login.")
                                       : tr("Orvindel could not be removed from launch at login."),
                                QMessageBox::Ok, window());
    box->setObjectName("loginError");
    box->setInformativeText(s.error());
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the alert has to live on the heap; WA_DeleteOnClose frees it when
    // it is dismissed.
    box->open();
}
