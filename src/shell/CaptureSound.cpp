#include "shell/CaptureSound.h"

#include "platform/Sound.h"
#include "store/Prefs.h"

void playCaptureSound() {
    if (!Prefs::boolean("playSound", true) || platform::sound().suppressed()) return;
    platform::sound().playCaptureSound();
}
