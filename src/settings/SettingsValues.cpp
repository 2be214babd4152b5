/*
 * Stateless conversions between controls and stored values; an index or frame rate outside the
 * expected ones falls back to a listed choice.
 */
#include "settings/SettingsValues.h"

#include <cmath>

namespace SettingsValues {

QString cleanPrefix(const QString& typed) {
    QString s = typed;
    s.replace('/', '-');
    s.replace(':', '-');
    return s;
}

double roundedQuality(double sliderValue) { return std::round(sliderValue * 100) / 100; }

// Rounded, not truncated: 0.29 * 100 lands just below 29 and would otherwise show 28%.
QString qualityText(double quality) { return QString::number(std::lround(quality * 100)) + "%"; }

int afterCaptureIndex(AfterCapture value) { return int(value); }

int afterCaptureForIndex(int index) { return index == 2 ? 2 : index == 1 ? 1 : 0; }

int frameRateIndex(qint64 stored) { return stored == 30 ? 0 : 1; }

int frameRateForIndex(int index) { return index == 0 ? 30 : 60; }

}  // namespace SettingsValues
