#pragma once

#include "base/Result.h"

#include <QColor>

// 0xRRGGBB of a colour converted to sRGB (components rounded to the nearest byte), as "bd.custom"
// holds it; 0 when the colour cannot be converted. fromHexValue() rebuilds the opaque sRGB colour.
int hexValue(const QColor& color);
QColor fromHexValue(qint64 value);

// The background saved under the "bd." preferences, as plain values. annotations/Backdrop.h
// draws backdrops and reads no preferences; to<Backdrop>() and of() carry the values between the
// two (this library sits below that one, so it only knows the fields by name).
struct BackdropPrefs {
    int style = 1;  // negative: none; 0…8 a preset; 9 the custom colour
    QColor customColor = fromHexValue(0x1E293B);
    double padding = 56;  // points
    double radius = 10;   // points
    bool shadow = true;

    // The stored values, each missing or mistyped one taking its default. Never fails.
    static BackdropPrefs saved();
    // saved(), switched off (style −1) unless "bd.auto" is on: what new captures get.
    static BackdropPrefs automatic();
    // Stores the values; a negative style leaves "bd.style" alone, so switching the backdrop off
    // keeps the last real style. The error says why the preferences could not be written.
    Status save() const;

    // A value with these five fields, such as a Backdrop: `BackdropPrefs::saved().to<Backdrop>()`.
    template <typename Drawn>
    Drawn to() const {
        Drawn d;
        d.style = style;
        d.customColor = customColor;
        d.padding = padding;
        d.radius = radius;
        d.shadow = shadow;
        return d;
    }
    // The five fields of `drawn`, such as a Backdrop, to save.
    template <typename Drawn>
    static BackdropPrefs of(const Drawn& drawn) {
        return BackdropPrefs{drawn.style, drawn.customColor, drawn.padding, drawn.radius, drawn.shadow};
    }
};
