#include "store/BackdropPrefs.h"

#include "store/Prefs.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

int hexValue(const QColor& color) {
    if (!color.isValid()) return 0;
    const QColor c = color.toRgb();
    const auto byte = [](float f) { return std::clamp(int(std::lround(f * 255.0)), 0, 255); };
    return byte(c.redF()) * 65536 + byte(c.greenF()) * 256 + byte(c.blueF());
}

QColor fromHexValue(qint64 value) {
    const auto v = quint32(value & 0xFFFFFF);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

BackdropPrefs BackdropPrefs::saved() {
    BackdropPrefs b;
    const qint64 style = Prefs::integer("bd.style", 1);
    b.style = int(std::clamp<qint64>(style, -1, 1 << 20));
    b.customColor = fromHexValue(Prefs::integer("bd.custom", 0x1E293B));
    b.padding = Prefs::number("bd.padding", 56);
    b.radius = Prefs::number("bd.radius", 10);
    b.shadow = Prefs::boolean("bd.shadow", true);
    return b;
}

BackdropPrefs BackdropPrefs::automatic() {
    BackdropPrefs b = saved();
    if (!Prefs::boolean("bd.auto", false)) b.style = -1;
    return b;
}

Status BackdropPrefs::save() const {
    bool ok = true;
    if (style >= 0) ok = Prefs::setInt("bd.style", style) && ok;
    ok = Prefs::setInt("bd.custom", hexValue(customColor)) && ok;
    ok = Prefs::setDouble("bd.padding", padding) && ok;
    ok = Prefs::setDouble("bd.radius", radius) && ok;
    ok = Prefs::setBool("bd.shadow", shadow) && ok;
    if (!ok)
        return Status::failure(QCoreApplication::translate("Backdrop", "The background could not be saved to %1.")
                                   .arg(Prefs::storePath()));
    return Done{};
}
