/*
 * Prints the text recognised in one image. The image is read first, then the recogniser is checked
 * with the same settings it will run with, and only then does recognition start. Each of these
 * steps can end the verb with its own message.
 */
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "imageio/ImageReader.h"
#include "recognition/OCR.h"

#include <QCoreApplication>

#include <cstdio>

namespace commands {

int ocr(const QStringList& args) {
    const QString usage =
        QCoreApplication::translate("Verbs", "orvindel ocr IMAGE   (prints the text recognised in IMAGE)");

    QCommandLineParser parser;
    if (const std::optional<int> done = cli::parse(parser, args, usage)) return *done;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return cli::misuse(files.isEmpty() ? QCoreApplication::translate("Verbs", "no image given")
                                           : QCoreApplication::translate("Verbs", "expected one image"),
                           usage);
    Result<QImage> image = ImageReader::read(files[0]);
    if (!image) return cli::fail(image.error());
    const TextReader::Settings settings = OCR::settings();
    // Asked separately, so that a recogniser that cannot run is told apart from one that ran and
    // failed.
    if (Status s = OCR::available(settings); !s)
        return cli::fail(QCoreApplication::translate("Verbs", "Text recognition is unavailable: %1").arg(s.error()));
    const Result<QString> read = OCR::tryRecognize(*image, settings);
    if (!read) return cli::fail(QCoreApplication::translate("Verbs", "Text recognition failed: %1").arg(read.error()));
    const QString& text = *read;
    // Finding no text is a success, not a failure. The remark goes to standard error, so a script
    // that captures standard output gets nothing rather than a sentence it could take for
    // recognised text.
    if (text.isEmpty()) {
        std::fprintf(stderr, "%s\n", QCoreApplication::translate("Verbs", "No text found").toLocal8Bit().constData());
        return cli::kOk;
    }
    cli::out(text);
    return cli::kOk;
}

}  // namespace commands
