#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "recognition/OCR.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstdio>

namespace commands {

int ocr(const QStringList& args) {
    const QString usage = "orvindel ocr IMAGE   (prints the text recognised in IMAGE)";
    if (cli::wantsHelp(args)) return cli::help(usage);
    if (args.size() != 1) return cli::misuse(args.isEmpty() ? "no image given" : "expected one image", usage);
    const QString path = args[0];
    if (!QFileInfo(path).isFile()) return cli::fail(QString("No such image file: %1").arg(path));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) return cli::fail(QString("Cannot read the image %1: %2").arg(path, reader.errorString()));
    const TextReader::Settings settings = OCR::settings();
    if (Status s = OCR::available(settings); !s) return cli::fail("Text recognition is unavailable: " + s.error());
    const QString text = OCR::recognizeSync(image, settings);
    if (text.isEmpty()) {
        std::fputs("No text found\n", stderr);
        return cli::kOk;
    }
    cli::out(text);
    return cli::kOk;
}

}  // namespace commands
