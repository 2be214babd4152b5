/*
 * Frames one image with a background and writes the result. The saved backdrop is loaded first,
 * the options given are laid over it one by one, and padding and radius are then held to the
 * panel's limits. Only after the arguments and the output name have passed their checks is the
 * image read, framed and written, so a mistyped option costs no work and leaves no file. Misuse,
 * failure and success each return through the shared cli helpers, which fix the exit status.
 */
#include "annotations/Backdrop.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "store/Prefs.h"
#include "imageio/ImageReader.h"
#include "store/BackdropPrefs.h"
#include "store/ImageFiles.h"

#include <QCoreApplication>
#include <cmath>
#include <optional>

namespace commands {
namespace {

// Translated at each call, since a text looked up before the application's translators are
// installed would stay in the source language.
QString usageText() {
    return QCoreApplication::translate(
        "Verbs",
        "orvindel backdrop IMAGE -o OUT [--style N] [--padding P] [--radius R] [--shadow on|off] [--scale S]\n"
        "  puts the saved background (or the one the options describe) around IMAGE and writes OUT\n"
        "  (PNG, or JPEG for .jpg/.jpeg). Styles: -1 none, 0-8 presets, 9 the custom colour.\n"
        "  Padding (0-160) and radius (0-40) are in points, as in the background panel; S is pixels per\n"
        "  point (default: the file's dpi / 72, else 1).");
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Limits only from above and lets the verb go on: with a max of 160, 200 gives a warning and 160,
// while 160 passes silently. The word in `what` arrives untranslated and is translated here.
double capped(double value, double max, const char* what) {
    if (value <= max) return value;
    cli::warn(QCoreApplication::translate(
                  "Verbs", "a %1 of %2 points is more than the %3 the background panel allows; %3 is used.")
                  .arg(QCoreApplication::translate("Verbs", what))
                  .arg(value)
                  .arg(max));
    return max;
}

}  // namespace

int backdrop(const QStringList& args) {
    const QString kUsage = usageText();

    QCommandLineParser parser;
    const QCommandLineOption outputOption({"o", "output"}, "output file", "OUT");
    const QCommandLineOption styleOption("style", "style", "N");
    const QCommandLineOption paddingOption("padding", "padding", "P");
    const QCommandLineOption radiusOption("radius", "radius", "R");
    const QCommandLineOption shadowOption("shadow", "shadow", "on|off");
    const QCommandLineOption scaleOption("scale", "scale", "S");
    parser.addOptions({outputOption, styleOption, paddingOption, radiusOption, shadowOption, scaleOption});
    if (const std::optional<int> done = cli::parse(parser, args, kUsage)) return *done;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) return cli::misuse(QCoreApplication::translate("Verbs", "missing IMAGE"), kUsage);
    if (files.size() > 1)
        return cli::misuse(QCoreApplication::translate("Verbs", "unexpected argument '%1'").arg(files[1]), kUsage);
    if (!parser.isSet(outputOption)) return cli::misuse(QCoreApplication::translate("Verbs", "missing -o OUT"), kUsage);
    const QString input = files[0];
    const QString output = parser.value(outputOption);

    // Options that are not given keep the values loaded here.
    Backdrop b = BackdropPrefs::saved().to<Backdrop>();
    std::optional<double> scale;
    if (parser.isSet(styleOption)) {
        bool ok = false;
        const int v = parser.value(styleOption).toInt(&ok);
        // toInt refuses fractions, so "2.5" is misuse just as 10 is.
        if (!ok || v < -1 || v > Backdrop::kCustomStyle)
            return cli::misuse(QCoreApplication::translate("Verbs", "--style needs a number from -1 to 9"), kUsage);
        b.style = v;
    }
    // Ties each size option to the field of `b` it sets and to the preference whose maximum
    // applies, so both sizes go through the same steps.
    const struct {
        const QCommandLineOption* option;
        double* field;
        const Prefs::RealKey& key;
    } sizes[] = {{&paddingOption, &b.padding, Prefs::Keys::backdropPadding},
                 {&radiusOption, &b.radius, Prefs::Keys::backdropRadius}};
    // A value above the maximum, typed or saved, is stored as it is; the capping further down
    // needs the excess to warn about it.
    for (const auto& [option, field, key] : sizes) {
        if (!parser.isSet(*option)) {
            // The store reads a saved value beyond the panel's range as its limit; the verb says so,
            // as it does for an option.
            if (const QJsonValue saved = Prefs::value(key.name); saved.isDouble() && saved.toDouble() > key.max)
                *field = saved.toDouble();
            continue;
        }
        // Zero is allowed here; a negative number is misuse rather than being raised to 0.
        const std::optional<double> v = number(parser.value(*option));
        if (!v || *v < 0)
            return cli::misuse(QCoreApplication::translate("Verbs", "--%1 needs a number of points from 0")
                                   .arg(option->names().first()),
                               kUsage);
        *field = *v;
    }
    // The comparison is case-sensitive, so "On" is refused.
    if (parser.isSet(shadowOption)) {
        const QString v = parser.value(shadowOption);
        if (v != "on" && v != "off")
            return cli::misuse(QCoreApplication::translate("Verbs", "--shadow needs on or off"), kUsage);
        b.shadow = v == "on";
    }
    if (parser.isSet(scaleOption)) {
        const std::optional<double> v = number(parser.value(scaleOption));
        if (!v || *v <= 0 || *v > 16)
            return cli::misuse(QCoreApplication::translate("Verbs", "--scale needs a number above 0 and at most 16"),
                               kUsage);
        scale = *v;
    }
    // Passing the input lets the check refuse an OUT that is the same file.
    if (const std::optional<int> bad = cli::checkOutput(output, {input}, kUsage)) return *bad;
    // The ranges of the background panel's sliders: a frame the editor could not make is capped to
    // them, which also keeps the image within reach of memory.
    b.padding = capped(b.padding, Prefs::Keys::backdropPadding.max, QT_TRANSLATE_NOOP("Verbs", "padding"));
    b.radius = capped(b.radius, Prefs::Keys::backdropRadius.max, QT_TRANSLATE_NOOP("Verbs", "radius"));

    Result<QImage> image = ImageReader::read(input);
    if (!image) return cli::fail(image.error());
    // An explicit --scale wins over the file's own: an image recorded at 144 dpi counts as 2
    // pixels per point, so 40 points of padding stand for 80 pixels.
    const double s = scale ? *scale : ImageReader::recordedScale(*image);
    const QImage framed = b.apply(*image, s);
    // A QImage whose memory cannot be allocated is null, and it must not reach the writer.
    if (framed.isNull())
        return cli::fail(QCoreApplication::translate("Verbs", "Not enough memory to frame %1.").arg(input));
    Result<QString> written = ImageFiles::write(framed, s, output);
    if (!written) return cli::fail(written.error());
    return cli::kOk;
}

}  // namespace commands
