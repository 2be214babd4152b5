/*
 * Gives the command-line verbs one way to print, fail, parse and check an output name. The helpers
 * that end a verb return its exit status, so a verb can say its message and return in one
 * statement; the optional results mean "stop with this status" when set and "go on" when empty.
 */
#include "app/commands/CommandSupport.h"

#include "base/FileNames.h"
#include "store/ImageFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>

namespace cli {

// File names in the text go out as the bytes they came in as.
void out(const QString& text) {
    std::fputs(FileNames::toNative(text).constData(), stdout);
    std::fputc('\n', stdout);
    // Standard output is buffered in blocks when it goes to a pipe; flushing keeps its lines in
    // step with those on standard error.
    std::fflush(stdout);
}

void warn(const QString& text) { std::fprintf(stderr, "orvindel: %s\n", FileNames::toNative(text).constData()); }

int fail(const QString& message) {
    warn(message);
    return kFailed;
}

int misuse(const QString& message, const QString& usage) {
    std::fprintf(stderr, "orvindel: %s\n%s\n", FileNames::toNative(message).constData(),
                 QCoreApplication::translate("Verbs", "usage: %1").arg(usage).toLocal8Bit().constData());
    return kMisuse;
}

int help(const QString& usage) {
    out(QCoreApplication::translate("Verbs", "usage: %1").arg(usage));
    return kOk;
}

std::optional<int> parse(QCommandLineParser& parser, const QStringList& args, const QString& usage) {
    const QCommandLineOption helpOption(QStringList{"h", "help"});
    // Changes the caller's parser, so a verb calls this once, after adding its own options.
    parser.addOption(helpOption);
    // QCommandLineParser skips the first word as the program name; without one put in front, the
    // verb's first argument would be lost.
    if (!parser.parse(QStringList{"orvindel"} + args)) return misuse(parser.errorText(), usage);
    if (parser.isSet(helpOption)) return help(usage);
    return std::nullopt;
}

namespace {

// Device and inode settle it when both files exist. An output not yet made has neither, so
// absolute paths are compared instead.
bool sameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(FileNames::toNative(a).constData(), &sa) == 0 && ::stat(FileNames::toNative(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

std::optional<int> checkOutput(const QString& output, const QStringList& inputs, const QString& usage) {
    // Only the part after the last dot counts: "a.b.PNG" gives "png".
    const QString ext = QFileInfo(output).suffix().toLower();
    if (ext != "png" && ext != "jpg" && ext != "jpeg")
        return misuse(QCoreApplication::translate("Verbs", "Cannot write %1: the name must end in .png, .jpg or .jpeg.")
                          .arg(output),
                      usage);
    for (const QString& input : inputs)
        if (sameFile(output, input))
            return misuse(
                QCoreApplication::translate("Verbs", "The output %1 would replace the input; choose another name.")
                    .arg(output),
                usage);
    // Before any work: a FIFO, a device, a folder or a link to nothing is never replaced.
    if (Status writable = ImageFiles::checkTarget(output); !writable) return fail(writable.error());
    return std::nullopt;
}

}  // namespace cli
