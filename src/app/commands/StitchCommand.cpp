#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "store/ImageUtil.h"
#include "scroll/ScrollStitcher.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace commands {
namespace {

// The same cap and scroll-bar allowance as a scrolling capture on screen.
constexpr int kMaxHeight = 30000;
constexpr int kScrollBarPoints = 24;

const char* const kSynopsis = "orvindel stitch FRAME… -o OUT [--scale S] [--ignore-right PX]";
const char* const kUsage =
    "orvindel stitch FRAME… -o OUT [--scale S] [--ignore-right PX]\n"
    "  FRAME…            frames of one region, top of the page first, as it scrolled down\n"
    "  -o, --output OUT  the stitched image (.png, or .jpg/.jpeg)\n"
    "  --scale S         pixels per point of the frames (default 1)\n"
    "  --ignore-right PX right-edge columns not matched, e.g. a scroll bar (default 24 × scale)";

struct Options {
    QStringList frames;
    QString output;
    double scale = 1;
    std::optional<int> ignoreRight;
};

Result<Options> parse(const QStringList& args) {
    Options o;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (optionsEnded || !a.startsWith('-') || a == "-") {
            o.frames << a;
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const bool takesValue = a == "-o" || a == "--output" || a == "--scale" || a == "--ignore-right";
        if (!takesValue) return Result<Options>::failure(QString("unknown option '%1'").arg(a));
        if (i + 1 >= args.size()) return Result<Options>::failure(QString("%1 needs a value").arg(a));
        const QString value = args[++i];
        bool ok = false;
        if (a == "-o" || a == "--output") {
            o.output = value;
        } else if (a == "--scale") {
            o.scale = value.toDouble(&ok);
            if (!ok || !std::isfinite(o.scale) || o.scale <= 0 || o.scale > 16)
                return Result<Options>::failure(QString("--scale wants a number above 0 and at most 16, not '%1'").arg(value));
        } else {
            const int px = value.toInt(&ok);
            if (!ok || px < 0) return Result<Options>::failure(QString("--ignore-right wants a pixel count, not '%1'").arg(value));
            o.ignoreRight = px;
        }
    }
    if (o.output.isEmpty()) return Result<Options>::failure("no output file: give -o OUT");
    if (o.frames.isEmpty()) return Result<Options>::failure("no frames to stitch");
    return o;
}

Result<QImage> readFrame(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return Result<QImage>::failure(QString("Cannot read frame %1: no such file.").arg(path));
    if (!info.isFile()) return Result<QImage>::failure(QString("Cannot read frame %1: not a file.").arg(path));
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return Result<QImage>::failure(QString("Cannot read frame %1: %2.").arg(path, reader.errorString()));
    return image;
}

}  // namespace

int stitch(const QStringList& args) {
    if (cli::wantsHelp(args)) return cli::help(kUsage);
    Result<Options> parsed = parse(args);
    if (!parsed) return cli::misuse(parsed.error(), QString(kSynopsis) + "   (--help for more)");
    const Options& o = *parsed;

    ScrollStitcher stitcher(kMaxHeight, o.ignoreRight.value_or(int(o.scale * kScrollBarPoints)));
    for (int i = 0; i < o.frames.size(); ++i) {
        // Frames are read one at a time: a long series never sits in memory all at once.
        Result<QImage> frame = readFrame(o.frames[i]);
        if (!frame) return cli::fail(frame.error());
        const ScrollStitcher::Status status = stitcher.add(*frame);
        cli::out(QString("%1: %2, %3 px tall").arg(o.frames[i], toString(status)).arg(stitcher.height()));
        if (status.kind == ScrollStitcher::Status::Kind::full) {
            if (const qsizetype rest = o.frames.size() - 1 - i; rest > 0)
                cli::out(QString("Maximum length reached: the last %1 frame(s) are left out.").arg(rest));
            break;
        }
    }

    const std::optional<QImage> image = stitcher.result();
    if (!image) return cli::fail("Nothing captured: the frames could not be stitched.");
    Result<QString> written = ImageUtil::write(*image, o.scale, o.output);
    if (!written) return cli::fail(written.error());
    cli::out(*written);
    return cli::kOk;
}

}  // namespace commands
