#pragma once

// The shutter sound of a capture. Plays unless `playSound` is off or a recording of the
// system's sound holds it back; returns at once.
void playCaptureSound();
