/*
 * Moves the backdrop settings between Prefs and a plain value, packing the colour into one
 * integer. automatic() builds on saved() and applies the on/off switch to the copy it returns.
 * That switch is only read here, so save() leaves it as it was.
 */
#include "store/BackdropPrefs.h"

#include "store/Prefs.h"

#include <algorithm>
#include <cmath>

int hexValue(const QColor& color) {
    if (!color.isValid()) return 0;
    const QColor c = color.toRgb();
    // A component of 0.5 gives 127.5, which rounds to 128; the clamp keeps one component from
    // spilling into the next byte.
    const auto byte = [](float f) { return std::clamp(int(std::lround(f * 255.0)), 0, 255); };
    return byte(c.redF()) * 65536 + byte(c.greenF()) * 256 + byte(c.blueF());
}

QColor fromHexValue(qint64 value) {
    // Bits above the low 24 are ignored: 0x11E293B gives the same colour as 0x1E293B.
    const auto v = quint32(value & 0xFFFFFF);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

BackdropPrefs BackdropPrefs::saved() {
    BackdropPrefs b;
    b.style = int(Prefs::get(Prefs::Keys::backdropStyle));
    b.customColor = fromHexValue(Prefs::get(Prefs::Keys::backdropColor));
    b.padding = Prefs::get(Prefs::Keys::backdropPadding);
    b.radius = Prefs::get(Prefs::Keys::backdropRadius);
    b.shadow = Prefs::get(Prefs::Keys::backdropShadow);
    return b;
}

BackdropPrefs BackdropPrefs::automatic() {
    BackdropPrefs b = saved();
    if (!Prefs::get(Prefs::Keys::autoBackdrop)) b.style = -1;
    return b;
}

Status BackdropPrefs::save() const {
    // Every key is tried, so that one that cannot be written does not keep the others back.
    Status first = Done{};
    // Keeps the first error only; later ones do not replace it.
    const auto keep = [&first](Status s) {
        if (first && !s) first = std::move(s);
    };
    if (style >= 0) keep(Prefs::set(Prefs::Keys::backdropStyle, style));
    keep(Prefs::set(Prefs::Keys::backdropColor, hexValue(customColor)));
    keep(Prefs::set(Prefs::Keys::backdropPadding, padding));
    keep(Prefs::set(Prefs::Keys::backdropRadius, radius));
    keep(Prefs::set(Prefs::Keys::backdropShadow, shadow));
    return first;
}
