#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "app/Diagnostics.h"
#include "app/TrayMain.h"
#include "app/Version.h"
#include "base/FileNames.h"
#include "platform/Session.h"
#include "shell/Translations.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// What each verb needs to run: a plain core application, a GUI on a hidden offscreen platform
// (the image tools, which need fonts and painting but no display), or the real display.
enum class Needs { core, offscreen, display };

struct Verb {
    const char* name;
    Needs needs;
    std::function<int(const QStringList&)> run;
    const char* summary;
};

const Verb kVerbs[] = {
    {"shot", Needs::display, commands::shot,
     QT_TRANSLATE_NOOP("Verbs", "capture the screen under the pointer to a file")},
    {"defaults", Needs::core, commands::defaults, QT_TRANSLATE_NOOP("Verbs", "read, write or delete a preference")},
    {"ocr", Needs::offscreen, commands::ocr, QT_TRANSLATE_NOOP("Verbs", "print the text recognised in an image")},
    {"redact", Needs::offscreen, commands::redact, QT_TRANSLATE_NOOP("Verbs", "cover private information in an image")},
    {"stitch", Needs::offscreen, commands::stitch,
     QT_TRANSLATE_NOOP("Verbs", "stitch scrolled frames into one tall image")},
    {"backdrop", Needs::offscreen, commands::backdrop, QT_TRANSLATE_NOOP("Verbs", "put a background around an image")},
};

QString verbList() {
    QString s =
        QCoreApplication::translate("Verbs",
                                    "orvindel                 start the tray program (once per user and display)\n"
                                    "orvindel %1\n"
                                    "                         ask the running tray program to do that (starting it "
                                    "if needed)\n"
                                    "verbs:\n")
            .arg(trayVerbs().join('|'));
    for (const Verb& v : kVerbs)
        s += QString("  %1  %2\n")
                 .arg(QString::fromLatin1(v.name), -9)
                 .arg(QCoreApplication::translate("Verbs", v.summary));
    return s +
           QCoreApplication::translate(
               "Verbs", "run 'orvindel VERB --help' for the options of a verb, 'orvindel --version' for the version");
}

// The tray program has shut down in order by now (recording finished, windows closed, the
// clipboard handed to a clipboard manager where one runs). The process-wide objects of the sound,
// X and media libraries are left to the exit itself: tearing them down one by one after Qt is
// gone has crashed at exit.
int endTray(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    Diagnostics::install();
    // A file-size limit (ulimit -f) must fail the write, which every writer reports, instead of
    // killing the program in the middle of a save or a recording.
    std::signal(SIGXFSZ, SIG_IGN);
    qint64 afterPid = 0;
    if (argc >= 3 && std::strcmp(argv[1], "--after-pid") == 0) {
        afterPid = std::atoll(argv[2]);
        for (int i = 3; i <= argc; ++i) argv[i - 2] = argv[i];
        argc -= 2;
    }
    if (argc < 2) return endTray(runTray(argc, argv, QString(), afterPid));
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        int appArgc = 1;
        QCoreApplication app(appArgc, argv);
        Translations::install();
        std::printf("%s\n%s\n", qPrintable(QCoreApplication::translate("Verbs", "usage: orvindel [VERB [ARGS]]")),
                    qPrintable(verbList()));
        return cli::kOk;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
        std::printf("orvindel %s\n", ORV_VERSION);
        return cli::kOk;
    }
    // `orvindel ocr` alone asks the tray for an OCR selection; `orvindel ocr IMAGE` is the tool.
    const bool toolVerb = std::strcmp(argv[1], "ocr") == 0 && argc > 2;
    if (isTrayVerb(QString::fromLocal8Bit(argv[1])) && !toolVerb) {
        if (argc > 2) {
            int appArgc = 1;
            QCoreApplication app(appArgc, argv);
            Translations::install();
            // Asked for, the usage is the output; after words the verb does not take, it is misuse.
            const bool help = argc == 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0);
            std::fprintf(help ? stdout : stderr, "%s\n",
                         qPrintable(QCoreApplication::translate("Verbs", "usage: orvindel %1   (takes no arguments)")
                                        .arg(QString::fromLocal8Bit(argv[1]))));
            return help ? cli::kOk : cli::kMisuse;
        }
        return endTray(runTray(argc, argv, QString::fromLocal8Bit(argv[1]), afterPid));
    }
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (std::strcmp(argv[1], v.name) == 0) verb = &v;
    if (!verb) {
        int appArgc = 1;
        QCoreApplication app(appArgc, argv);
        Translations::install();
        std::fprintf(
            stderr, "orvindel: %s\n%s\n",
            qPrintable(QCoreApplication::translate("Verbs", "unknown verb '%1'").arg(QString::fromLocal8Bit(argv[1]))),
            qPrintable(verbList()));
        return cli::kMisuse;
    }

    // The verb's words are taken before Qt sees them: Qt would take options such as --style or
    // -platform for itself. The application only gets the program name.
    QStringList args;
    for (int i = 2; i < argc; ++i) args << FileNames::fromNative(argv[i]);
    int appArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    switch (verb->needs) {
    case Needs::core: app = std::make_unique<QCoreApplication>(appArgc, argv); break;
    case Needs::offscreen:
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(appArgc, argv);
        break;
    case Needs::display: {
        const bool help = argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0);
        if (!help) {
            if (Status reachable = platform::sessionReachable(); !reachable) {
                // The cause in the person's language: loading the translations needs an application,
                // and the check is asked again only when there is a catalogue to tell it with.
                QCoreApplication core(appArgc, argv);
                if (Translations::install())
                    if (Status again = platform::sessionReachable(); !again) reachable = again;
                return cli::fail(reachable.error());
            }
            platform::setQtEnvironment();
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QGuiApplication>(appArgc, argv);
        break;
    }
    }
    QCoreApplication::setApplicationName("orvindel");
    Translations::install();
    const int status = verb->run(args);
    // One-shot verbs have written and closed everything by now; tearing the GUI down would only
    // initialise the font database on the way out, which costs more than the shot itself.
    std::fflush(stdout);
    std::fflush(stderr);
    if (verb->needs == Needs::display) std::_Exit(status);
    return status;
}
