/*
 * Joins a series of scrolled frames into one tall image and writes it out. The options are checked
 * in full first; then each frame is read, compared in size with the first and fed to a single
 * ScrollStitcher in the order given, with a progress line per frame. The stitcher holds the
 * growing image, so the order of the frames matters. The loop ends early once the stitcher reports
 * that it is full, and what it has by then is still written.
 */
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "imageio/ImageReader.h"
#include "store/ImageFiles.h"
#include "scroll/ScrollStitcher.h"

#include <QCoreApplication>
#include <cmath>
#include <variant>

namespace commands {
namespace {

// The same cap and scroll-bar allowance as a scrolling capture on screen.
constexpr int kMaxHeight = 30000;
// In points, so it has to be multiplied by the scale before it can count pixel columns.
constexpr int kScrollBarPoints = 24;

// Only marked for translation here; parse() looks the text up at run time, once the application
// and its catalogue exist.
const char* const kUsage =
    QT_TRANSLATE_NOOP("Verbs",
                      "orvindel stitch FRAME… -o OUT [--scale S] [--ignore-right PX]\n"
                      "  FRAME…            frames of one region, top of the page first, as it scrolled down\n"
                      "  -o, --output OUT  the stitched image (.png, or .jpg/.jpeg)\n"
                      "  --scale S         pixels per point of the frames (default 1)\n"
                      "  --ignore-right PX right-edge columns not matched, e.g. a scroll bar (default 24 × scale)");

struct Options {
    QStringList frames;
    QString output;
    double scale = 1;
    // Unset means the default derived from the scale, which differs from an explicit 0: that
    // ignores no columns.
    std::optional<int> ignoreRight;
};

// The options, or the exit status when the verb is done already (help, misuse).
std::variant<Options, int> parse(const QStringList& args) {
    const QString usage = QCoreApplication::translate("Verbs", kUsage);
    QCommandLineParser parser;
    const QCommandLineOption outputOption({"o", "output"}, "output file", "OUT");
    const QCommandLineOption scaleOption("scale", "scale", "S");
    const QCommandLineOption ignoreOption("ignore-right", "columns", "PX");
    parser.addOptions({outputOption, scaleOption, ignoreOption});
    if (const std::optional<int> done = cli::parse(parser, args, usage)) return *done;
    Options o;
    o.frames = parser.positionalArguments();
    o.output = parser.value(outputOption);
    bool ok = false;
    if (parser.isSet(scaleOption)) {
        const QString value = parser.value(scaleOption);
        o.scale = value.toDouble(&ok);
        if (!ok || !std::isfinite(o.scale) || o.scale <= 0 || o.scale > 16)
            return cli::misuse(
                QCoreApplication::translate("Verbs", "--scale wants a number above 0 and at most 16, not '%1'")
                    .arg(value),
                usage);
    }
    if (parser.isSet(ignoreOption)) {
        const QString value = parser.value(ignoreOption);
        const int px = value.toInt(&ok);
        if (!ok || px < 0)
            return cli::misuse(
                QCoreApplication::translate("Verbs", "--ignore-right wants a pixel count, not '%1'").arg(value), usage);
        o.ignoreRight = px;
    }
    // An absent -o and an empty value both arrive here as an empty string.
    if (o.output.isEmpty())
        return cli::misuse(QCoreApplication::translate("Verbs", "no output file: give -o OUT"), usage);
    if (o.frames.isEmpty()) return cli::misuse(QCoreApplication::translate("Verbs", "no frames to stitch"), usage);
    if (const std::optional<int> bad = cli::checkOutput(o.output, o.frames, usage)) return *bad;
    return o;
}

}  // namespace

int stitch(const QStringList& args) {
    std::variant<Options, int> parsed = parse(args);
    // An int means parse() has already answered the person, so it is the exit status. Past this
    // line the variant holds Options and std::get cannot throw.
    if (const int* done = std::get_if<int>(&parsed)) return *done;
    const Options& o = std::get<Options>(parsed);

    // The default is cut to whole columns after the multiplication: scale 2 gives 48, scale 1.3
    // gives 31 from 31.2.
    ScrollStitcher stitcher(kMaxHeight, o.ignoreRight.value_or(int(o.scale * kScrollBarPoints)));
    // A default QSize is -1 × -1 and so invalid, which marks that no frame has been read yet.
    QSize firstSize;
    for (int i = 0; i < o.frames.size(); ++i) {
        // Frames are read one at a time: a long series never sits in memory all at once.
        Result<QImage> frame = ImageReader::read(o.frames[i]);
        // An unreadable frame ends the run with nothing written, while one of another size is only
        // skipped.
        if (!frame) return cli::fail(frame.error());
        // Frames of one region all have its size; another size is some other picture.
        if (!firstSize.isValid()) firstSize = frame->size();
        if (frame->size() != firstSize) {
            cli::warn(QCoreApplication::translate("Verbs", "%1: skipped, %2×%3 px is not the first frame's %4×%5 px.")
                          .arg(o.frames[i], QString::number(frame->width()), QString::number(frame->height()),
                               QString::number(firstSize.width()), QString::number(firstSize.height())));
            continue;
        }
        const ScrollStitcher::Status status = stitcher.add(*frame);
        cli::out(QCoreApplication::translate("Verbs", "%1: %2, %3 px tall")
                     .arg(o.frames[i], toString(status))
                     .arg(stitcher.height()));
        if (frame->height() > stitcher.height())
            cli::out(QCoreApplication::translate("Verbs", "Maximum length reached: %1 is cut to its top %2 of %3 rows.")
                         .arg(o.frames[i])
                         .arg(stitcher.height())
                         .arg(frame->height()));
        if (status.kind == ScrollStitcher::Status::Kind::full) {
            // i counts from 0 and the current frame is not among those left out: full at i = 6 of
            // 10 frames leaves 3.
            if (const qsizetype rest = o.frames.size() - 1 - i; rest > 0)
                cli::out(QCoreApplication::translate(
                    "Verbs", "Maximum length reached: the last %n frame(s) are left out.", nullptr, int(rest)));

            break;
        }
    }

    // Tested before the write, so a stitch without an image leaves through the failure and writes
    // no file.
    const std::optional<QImage> image = stitcher.result();
    if (!image)
        return cli::fail(QCoreApplication::translate("Verbs", "Nothing captured: the frames could not be stitched."));
    Result<QString> written = ImageFiles::write(*image, o.scale, o.output);
    if (!written) return cli::fail(written.error());
    cli::out(*written);
    return cli::kOk;
}

}  // namespace commands
