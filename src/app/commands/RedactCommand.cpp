/*
 * Finds private information in an image and writes a copy with each finding pixelated. The image
 * is read once; the scan runs on it unchanged, while the covering is done on a converted copy, and
 * the scale recorded in the file sets both the pixelation and the scale given to the writer.
 * Results are printed only after the file is written, so a failed run puts nothing on standard
 * output. A copy is written even when nothing was found.
 */
#include "annotations/Renderer.h"

#include "base/Spaces.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "imageio/ImageReader.h"
#include "store/ImageFiles.h"
#include "recognition/PrivacyScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cmath>

namespace commands {
namespace {

// Pixelates the finding's rectangle (image pixels, bottom-left origin) as the editor's boxes do:
// the patch is computed from a blurred copy, so nothing of the text under it can be read back.
void cover(QImage& image, const QRectF& rect, double scale) {
    // Grows with the scale but never falls below 6: a scale of 2 gives 16, while 0.5 would give 4
    // and is raised to 6.
    const Renderer::Patch patch = Renderer::pixelate(image, rect, std::max(8 * scale, 6.0));
    if (patch.image.isNull()) return;
    // The patch is placed by its own rectangle, which need not equal the one asked for.
    const QRectF& r = patch.rect;
    QPainter p(&image);
    // Source mode replaces the pixels, alpha included; the default mode would blend a translucent
    // patch with what lies under it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // QPainter counts from the top: in an image 100 high, a patch at y 10 with height 20 is drawn
    // from y 70.
    p.drawImage(spaces::flipY(r, image.height()).topLeft(), patch.image);
}

// Next to the input: "shot.png" becomes "shot redacted.png" (PNG unless the input is a JPEG).
QString defaultOutput(const QString& input) {
    const QFileInfo info(input);
    const QString ext = info.suffix().toLower();
    // A kept extension keeps its spelling: "photo.JPG" leads to "photo redacted.JPG", and
    // "scan.bmp" to "scan redacted.png".
    const QString outExt = (ext == "jpg" || ext == "jpeg" || ext == "png") ? info.suffix() : QStringLiteral("png");
    // completeBaseName drops only the last extension, so "a.b.png" becomes "a.b redacted.png".
    return info.dir().filePath(info.completeBaseName() + " redacted." + outExt);
}

// The rectangle keeps the scan's coordinates, with y counted from the bottom edge; a consumer that
// counts from the top must flip it.
QJsonObject toJson(const PrivacyFinding& f) {
    QJsonObject rect{{"x", f.rect.x()}, {"y", f.rect.y()}, {"width", f.rect.width()}, {"height", f.rect.height()}};
    return QJsonObject{{"kind", privacyKindName(f.kind)}, {"rect", rect}};
}

}  // namespace

int redact(const QStringList& args) {
    const QString usage = QCoreApplication::translate(
        "Verbs",
        "orvindel redact IMAGE [-o OUT] [--json]   (covers private information; OUT defaults to "
        "\"IMAGE redacted\" next to IMAGE)");

    QCommandLineParser parser;
    const QCommandLineOption outputOption({"o", "output"}, "output file", "OUT");
    const QCommandLineOption jsonOption("json");
    parser.addOptions({outputOption, jsonOption});
    if (const std::optional<int> done = cli::parse(parser, args, usage)) return *done;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) return cli::misuse(QCoreApplication::translate("Verbs", "no image given"), usage);
    if (files.size() > 1)
        return cli::misuse(QCoreApplication::translate("Verbs", "unexpected argument '%1'").arg(files[1]), usage);
    const QString input = files[0];
    const bool json = parser.isSet(jsonOption);
    const std::optional<QString> output =
        parser.isSet(outputOption) ? std::optional(parser.value(outputOption)) : std::nullopt;
    // Only a name the user gave is checked here, before the image is read; the default one is left
    // to writeUnique.
    if (output)
        if (const std::optional<int> bad = cli::checkOutput(*output, {input}, usage)) return *bad;
    Result<QImage> read = ImageReader::read(input);
    if (!read) return cli::fail(read.error());
    const QImage& image = *read;
    const double scale = ImageReader::recordedScale(image);

    // A scan that could not run must not pass the image off as clean.
    const Result<QList<PrivacyFinding>> scanned = PrivacyScanner::scanSync(image);
    if (!scanned)
        return cli::fail(
            QCoreApplication::translate("Verbs", "Cannot look for private information: %1").arg(scanned.error()));
    const QList<PrivacyFinding>& findings = *scanned;
    // QPainter cannot paint on indexed images, so the copy is always 32-bit, with alpha only if
    // the input has it.
    QImage covered = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Findings are covered in turn on the same copy, so where two overlap, the later patch is
    // computed from pixels already covered.
    for (const PrivacyFinding& f : findings) cover(covered, f.rect, scale);

    // The default name next to the input is claimed like a capture's: an earlier result stays.
    const QFileInfo fallback(defaultOutput(input));
    Result<QString> written =
        output ? ImageFiles::write(covered, scale, *output)
               : ImageFiles::writeUnique(covered, scale, fallback.absolutePath(), fallback.fileName());
    if (!written) return cli::fail(written.error());

    const QString line = findings.isEmpty() ? QCoreApplication::translate("Verbs", "No private info found")
                                            : PrivacyScanner::summary(findings);
    if (json) {
        QJsonArray list;
        for (const PrivacyFinding& f : findings) list.append(toJson(f));
        // QJsonObject keeps its keys sorted, so the printed order is findings, image, output,
        // summary, whatever the order here.
        const QJsonObject doc{{"image", QJsonObject{{"width", image.width()}, {"height", image.height()}}},
                              {"findings", list},
                              {"summary", line},
                              {"output", *written}};
        cli::out(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        cli::out(line);
        // The path comes from the writer, since a unique name may differ from the default one.
        cli::out(*written);
    }
    return cli::kOk;
}

}  // namespace commands
