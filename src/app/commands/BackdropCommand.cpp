#include "annotations/Backdrop.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "store/ImageUtil.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>

#include <cmath>
#include <optional>

namespace commands {
namespace {

const QString kUsage =
    "orvindel backdrop IMAGE -o OUT [--style N] [--padding P] [--radius R] [--shadow on|off] [--scale S]\n"
    "  puts the saved background (or the one the options describe) around IMAGE and writes OUT\n"
    "  (PNG, or JPEG for .jpg/.jpeg). Styles: -1 none, 0-8 presets, 9 the custom colour.\n"
    "  Padding and radius are in points; S is pixels per point (default: the file's dpi / 72, else 1).";

// Pixels per point recorded in the file: our captures store 72 dpi per point. 96 dpi is what many
// tools write for "unknown", so it counts as scale 1, as does anything implausible.
double scaleOf(const QImage& image) {
    const double dpi = image.dotsPerMeterX() * 0.0254;
    if (std::abs(dpi - 96) < 0.5) return 1.0;
    const double s = std::round(dpi / 72.0 * 100) / 100;
    return s >= 1 && s <= 8 ? s : 1.0;
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

int backdrop(const QStringList& args) {
    if (cli::wantsHelp(args)) return cli::help(kUsage);
    std::optional<QString> input, output;
    std::optional<double> scale;
    Backdrop b = Backdrop::saved();
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" || a == "--output") {
            if (!hasValue) return cli::misuse("-o needs a file", kUsage);
            output = args[++i];
        } else if (a == "--style") {
            bool ok = false;
            const int v = hasValue ? args[i + 1].toInt(&ok) : 0;
            if (!ok || v < -1 || v > Backdrop::kCustomStyle)
                return cli::misuse("--style needs a number from -1 to 9", kUsage);
            b.style = v;
            ++i;
        } else if (a == "--padding" || a == "--radius") {
            const std::optional<double> v = hasValue ? number(args[i + 1]) : std::nullopt;
            if (!v || *v < 0 || *v > 10000) return cli::misuse(a + " needs a number of points from 0 to 10000", kUsage);
            (a == "--padding" ? b.padding : b.radius) = *v;
            ++i;
        } else if (a == "--shadow") {
            const QString v = hasValue ? args[i + 1] : QString();
            if (v != "on" && v != "off") return cli::misuse("--shadow needs on or off", kUsage);
            b.shadow = v == "on";
            ++i;
        } else if (a == "--scale") {
            const std::optional<double> v = hasValue ? number(args[i + 1]) : std::nullopt;
            if (!v || *v <= 0 || *v > 16) return cli::misuse("--scale needs a number above 0 and at most 16", kUsage);
            scale = *v;
            ++i;
        } else if (a.startsWith('-') && a.size() > 1) {
            return cli::misuse(QString("unknown option '%1'").arg(a), kUsage);
        } else if (!input) {
            input = a;
        } else {
            return cli::misuse(QString("unexpected argument '%1'").arg(a), kUsage);
        }
    }
    if (!input) return cli::misuse("missing IMAGE", kUsage);
    if (!output) return cli::misuse("missing -o OUT", kUsage);

    if (!QFileInfo::exists(*input)) return cli::fail(QString("No such file: %1").arg(*input));
    // The failure is reported below in one line; the decoder's own chatter would only repeat it.
    QLoggingCategory::setFilterRules("qt.gui.imageio*=false");
    QImageReader reader(*input);
    const QImage image = reader.read();
    if (image.isNull()) return cli::fail(QString("Cannot read %1: %2").arg(*input, reader.errorString()));

    const double s = scale ? *scale : scaleOf(image);
    const QImage framed = b.apply(image, s);
    Result<QString> written = ImageUtil::write(framed, s, *output);
    if (!written) return cli::fail(written.error());
    return cli::kOk;
}

}  // namespace commands
