/*
 * Grabs one screen as a still image, writes it to a file and prints the string the writer hands
 * back. The arguments are checked before the screen is touched, and a step that fails returns its
 * exit status at once. The grab calls CaptureController::snapshot and bypasses deliver, so the
 * automatic background and the preferences read there play no part.
 */
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "store/ImageFiles.h"
#include "capture/CaptureController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace commands {

int shot(const QStringList& args) {
    const QString usage = QCoreApplication::translate(
        "Verbs", "orvindel shot [-o FILE]   (the screen under the pointer; .png or .jpg by extension)");

    QCommandLineParser parser;
    const QCommandLineOption outputOption({"o", "output"}, "file", "FILE");
    parser.addOption(outputOption);
    if (const std::optional<int> done = cli::parse(parser, args, usage)) return *done;
    if (!parser.positionalArguments().isEmpty())
        return cli::misuse(
            QCoreApplication::translate("Verbs", "unexpected argument '%1'").arg(parser.positionalArguments().first()),
            usage);
    // Stays empty without -o, which leaves the destination to ImageFiles::write.
    std::optional<QString> target;
    if (parser.isSet(outputOption)) {
        target = parser.value(outputOption);
        if (const std::optional<int> bad = cli::checkOutput(*target, {}, usage)) return *bad;
    }
    // screenAt gives null when the pointer lies on no screen; the primary screen is taken then.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return cli::fail(QCoreApplication::translate("Verbs", "No screen to capture."));
    Result<QList<FrozenScreen>> frozen = CaptureController::snapshot({screen});
    if (!frozen) return cli::fail(frozen.error());
    // snapshot can succeed with an empty list, and first() needs an element.
    if (frozen->isEmpty()) return cli::fail(QCoreApplication::translate("Verbs", "The screen could not be captured."));
    const FrozenScreen& f = frozen->first();
    Result<QString> written = ImageFiles::write(f.image, f.scale(), target);
    if (!written) return cli::fail(written.error());
    cli::out(*written);
    return cli::kOk;
}

}  // namespace commands
