/*
 * With the preference off, the platform's sound object is not even asked.
 */
#include "shell/CaptureSound.h"

#include "platform/Sound.h"
#include "store/Prefs.h"

void playCaptureSound() {
    if (!Prefs::get(Prefs::Keys::playSound) || platform::sound().suppressed()) return;
    platform::sound().playCaptureSound();
}
