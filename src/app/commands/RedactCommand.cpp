#include "annotations/Renderer.h"

#include "base/Spaces.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "store/ImageUtil.h"
#include "recognition/PrivacyScanner.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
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
    const Renderer::Patch patch = Renderer::pixelate(image, rect, std::max(8 * scale, 6.0));
    if (patch.image.isNull()) return;
    const QRectF& r = patch.rect;
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(spaces::flipY(r, image.height()).topLeft(), patch.image);
}

// Next to the input: "shot.png" becomes "shot redacted.png" (PNG unless the input is a JPEG).
QString defaultOutput(const QString& input) {
    const QFileInfo info(input);
    const QString ext = info.suffix().toLower();
    const QString outExt = (ext == "jpg" || ext == "jpeg" || ext == "png") ? info.suffix() : QStringLiteral("png");
    return info.dir().filePath(info.completeBaseName() + " redacted." + outExt);
}

// Device pixels per point as recorded in the file (72 × scale pixels per inch); 1 when the file
// says nothing beyond the usual 96 dpi default.
double scaleOf(const QImage& image) {
    const int dpm = image.dotsPerMeterX();
    if (dpm <= 0 || dpm == 3780) return 1.0;
    const double scale = dpm * 0.0254 / 72.0;
    return scale > 0.25 && scale < 16 ? std::round(scale * 100) / 100 : 1.0;
}

QJsonObject toJson(const PrivacyFinding& f) {
    QJsonObject rect{{"x", f.rect.x()}, {"y", f.rect.y()}, {"width", f.rect.width()}, {"height", f.rect.height()}};
    return QJsonObject{{"kind", privacyKindName(f.kind)}, {"rect", rect}};
}

}  // namespace

int redact(const QStringList& args) {
    const QString usage = "orvindel redact IMAGE [-o OUT] [--json]   (covers private information; OUT defaults to "
                          "\"IMAGE redacted\" next to IMAGE)";
    if (cli::wantsHelp(args)) return cli::help(usage);
    QString input;
    std::optional<QString> output;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) output = args[++i];
        else if (args[i] == "--json") json = true;
        else if (input.isEmpty() && !args[i].startsWith('-')) input = args[i];
        else return cli::misuse(QString("unexpected argument '%1'").arg(args[i]), usage);
    }
    if (input.isEmpty()) return cli::misuse("no image given", usage);
    if (!QFileInfo(input).isFile()) return cli::fail(QString("No such image file: %1").arg(input));
    QImageReader reader(input);
    QImage image = reader.read();
    if (image.isNull()) return cli::fail(QString("Cannot read the image %1: %2").arg(input, reader.errorString()));

    const QList<PrivacyFinding> findings = PrivacyScanner::scanSync(image);
    QImage covered = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (const PrivacyFinding& f : findings) cover(covered, f.rect, scaleOf(image));

    const QString target = output.value_or(defaultOutput(input));
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(input).absoluteFilePath())
        return cli::fail("The output would replace the input image; choose another name with -o.");
    Result<QString> written = ImageUtil::write(covered, scaleOf(image), target);
    if (!written) return cli::fail(written.error());

    const QString line = findings.isEmpty() ? QStringLiteral("No private info found") : PrivacyScanner::summary(findings);
    if (json) {
        QJsonArray list;
        for (const PrivacyFinding& f : findings) list.append(toJson(f));
        const QJsonObject doc{{"image", QJsonObject{{"width", image.width()}, {"height", image.height()}}},
                              {"findings", list},
                              {"summary", line},
                              {"output", *written}};
        cli::out(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        cli::out(line);
        cli::out(*written);
    }
    return cli::kOk;
}

}  // namespace commands
