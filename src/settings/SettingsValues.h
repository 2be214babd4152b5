#pragma once

#include "store/Prefs.h"

#include <QString>

// How the settings window turns what a control shows into the value it stores, and back.
namespace SettingsValues {

// The file-name prefix as stored: "/" and ":" cannot be part of a file name, so each becomes "-".
QString cleanPrefix(const QString& typed);

// JPEG quality is stored with two decimals (0.876 → 0.88) and shown as a percentage ("88%").
double roundedQuality(double sliderValue);
QString qualityText(double quality);

// "After capture:" items in the order preview, editor, nothing.
int afterCaptureIndex(AfterCapture value);
int afterCaptureForIndex(int index);

// "Frame rate:" items 30 and 60 fps; a stored value other than 30 shows the 60 fps item.
int frameRateIndex(qint64 stored);
int frameRateForIndex(int index);

}  // namespace SettingsValues
