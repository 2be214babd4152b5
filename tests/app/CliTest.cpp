// The command-line verbs as a user runs them: exit status, messages, and the store they change.
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <map>
#include <optional>

#include <gtest/gtest.h>

TEST(DefaultsVerb, WriteReadDelete) {
    TempHome home;
    // The steps share one home and build on each other: the last read fails with 1 because the
    // step before it deleted the key.
    struct Step {
        QStringList args;
        int exit;
        QString out;
    } steps[] = {
        {{"defaults", "write", "autoSave", "-bool", "true"}, 0, ""},
        {{"defaults", "read", "autoSave"}, 0, "true\n"},
        {{"defaults", "write", "frameRate", "-int", "30"}, 0, ""},
        {{"defaults", "write", "jpegQuality", "-float", "0.55"}, 0, ""},
        {{"defaults", "write", "filePrefix", "-string", "Bug 42"}, 0, ""},
        {{"defaults", "read", "filePrefix"}, 0, "Bug 42\n"},
        {{"defaults", "delete", "filePrefix"}, 0, ""},
        {{"defaults", "read", "filePrefix"}, 1, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args.join(' ').toStdString());
        const ProcessResult r = runOrvindel(s.args);
        EXPECT_EQ(r.exitCode, s.exit) << r.err.toStdString();
        // Output is compared only for steps that should succeed; for the missing key the exit
        // status alone counts.
        if (s.exit == 0) {
            EXPECT_EQ(r.out, s.out);
        }
    }
    // Read back through Prefs in the test itself, which shows that the values kept their types in
    // the store. The fallback is false, so a missing autoSave would fail here too.
    EXPECT_TRUE(Prefs::value("autoSave").toBool(false));
    EXPECT_EQ(Prefs::frameRate(), 30);
    EXPECT_DOUBLE_EQ(Prefs::get(Prefs::Keys::jpegQuality), 0.55);
}

TEST(DefaultsVerb, ValuesThatDoNotParseWriteNothing) {
    TempHome home;
    // Covers text that is no number or truth value, an unknown type flag and a missing value. The
    // word "nan" is accepted by common number parsers such as strtod, yet it must be refused here.
    const QStringList bad[] = {
        {"defaults", "write", "frameRate", "-int", "sixty"},    {"defaults", "write", "autoSave", "-bool", "maybe"},
        {"defaults", "write", "jpegQuality", "-float", "0,5x"}, {"defaults", "write", "jpegQuality", "-float", "nan"},
        {"defaults", "write", "x", "-colour", "red"},           {"defaults", "write", "x"},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProcessResult r = runOrvindel(args);
        // Status 2 stands for misuse of the command line; a well-formed request that cannot be
        // met, such as reading a missing key, gives 1.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_FALSE(r.err.isEmpty());
    }
    // Checked once after all the commands, since they share one home: a single stray write would
    // show.
    EXPECT_TRUE(Prefs::all().isEmpty());
}

TEST(Verbs, UnknownVerbAndHelp) {
    const ProcessResult unknown = runOrvindel({"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("shot"));  // the list of verbs
    for (const char* verb : {"shot", "defaults", "ocr", "redact", "stitch", "backdrop"}) {
        SCOPED_TRACE(verb);
        const ProcessResult r = runOrvindel({verb, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.contains("usage:"));
    }
}

// A tray verb takes no words: its usage is the output when asked for, and misuse otherwise,
// which goes to standard error like every other misuse.
TEST(Verbs, TrayVerbUsageIsOutputOnlyWhenAskedFor) {
    const struct {
        QStringList args;
        int exit;
        bool onStdout;
    } cases[] = {
        {{"full", "extra"}, 2, false},
        {{"record-area", "a", "b"}, 2, false},
        {{"quit", "--now"}, 2, false},
        {{"full", "--help"}, 0, true},
        {{"settings", "-h"}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessResult r = runOrvindel(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << r.err.toStdString();
        // Choosing the streams by case lets one pair of checks serve both: the usage must be on
        // the one, and the other must be completely empty.
        const QString& usage = c.onStdout ? r.out : r.err;
        const QString& other = c.onStdout ? r.err : r.out;
        EXPECT_TRUE(usage.contains("usage: orvindel " + c.args.first())) << usage.toStdString();
        EXPECT_EQ(other, "");
    }
}

TEST(ShotVerb, WithoutADisplayFailsClearly) {
    for (const char* display : {"", ":987"}) {
        SCOPED_TRACE(display);
        qputenv("DISPLAY", display);
        const ProcessResult r = runOrvindel({"shot", "-o", "/tmp/never.png"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("display", Qt::CaseInsensitive)) << r.err.toStdString();
        // One newline means one line of message, with nothing added by a library underneath.
        EXPECT_EQ(r.err.count('\n'), 1);
    }
}

// What went wrong comes in the person's language, also when it is found before the program has
// made its application: the catalogue must be loaded before the message is made.
TEST(Verbs, TellWhatWentWrongInThePersonsLanguage) {
    TempHome home;
    const char* const vars[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY"};
    // The optional keeps "not set" apart from "set to nothing", so the loop at the end can unset a
    // variable again instead of leaving it empty.
    std::map<QByteArray, std::optional<QByteArray>> saved;
    for (const char* v : vars)
        saved[v] = qEnvironmentVariableIsSet(v) ? std::optional<QByteArray>(qgetenv(v)) : std::nullopt;
    const QStringList shot = {"shot", "-o", home.file("a.png")};
    struct Case {
        const char* name;
        QStringList args;
        const char* lang;
        const char* display;  // nullptr: not set
        int exit;
        // Each case needs words of the expected language and must lack those of the other, so a
        // half-translated message fails as well.
        QStringList wanted;    // on stderr
        QStringList unwanted;  // the other language
    } cases[] = {
        {"shot without a display, German", shot, "de_DE.UTF-8", nullptr, 1, {"Anzeige"}, {"display"}},
        {"shot on a display that does not answer, German",
         shot,
         "de_DE.UTF-8",
         ":987",
         1,
         {"Anzeige", ":987"},
         {"display"}},
        {"tray verb without a display, German", {"area"}, "de_DE.UTF-8", nullptr, 1, {"Anzeige"}, {"display"}},
        {"shot on a display that does not answer, English", shot, "C", ":987", 1, {"display :987"}, {"Anzeige"}},
        {"unknown verb, German",
         {"frobnicate"},
         "de_DE.UTF-8",
         ":987",
         2,
         {"'frobnicate'", "Befehle:"},
         {"unknown", "verbs:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE over the locale when
        // messages are looked up, so any of them left set could hide the language under test.
        // WAYLAND_DISPLAY could name a display where the case wants none.
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "WAYLAND_DISPLAY"}) qunsetenv(v);
        qputenv("LANG", c.lang);
        if (c.display) qputenv("DISPLAY", c.display);
        else qunsetenv("DISPLAY");
        const ProcessResult r = runOrvindel(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << r.err.toStdString();
        // Misuse is exempt from the one-line rule, because the answer to an unknown verb also
        // lists the verbs.
        if (c.exit == 1) {
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        }
        for (const QString& w : c.wanted) EXPECT_TRUE(r.err.contains(w)) << r.err.toStdString();
        for (const QString& w : c.unwanted) EXPECT_FALSE(r.err.contains(w)) << r.err.toStdString();
        // No case may leave an image behind, whether it failed over the display or over the verb.
        EXPECT_FALSE(QFile::exists(home.file("a.png")));
    }
    for (const auto& [name, value] : saved) {
        if (value) qputenv(name.constData(), *value);
        else qunsetenv(name.constData());
    }
}

namespace {

// Opening with WriteOnly empties an existing file. A failed or short write returns a count other
// than the text's size and so gives false.
bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The verb as an ordinary user runs it: root reads and writes any file, whatever its mode.
ProcessResult runAsUser(const QStringList& args) {
    QProcess p;
    // Under root, setpriv gives up the user, the group and the supplementary groups before it
    // starts the program. It passes the environment on, so the program still sees the variables
    // the test has set.
    if (::geteuid() == 0)
        p.start("setpriv",
                QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", qEnvironmentVariable("ORV_BINARY")} +
                    args);
    else p.start(qEnvironmentVariable("ORV_BINARY"), args);
    p.waitForFinished(30000);
    return ProcessResult{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                         QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

// A damaged store in a folder that cannot be changed stays as it is: the message says so (not
// "moved"), and a write is refused instead of replacing what the user had. Run as an ordinary
// user, since root may write into any folder.
TEST(DefaultsVerb, DamagedStoreThatCannotBeMovedIsKeptAndNotWrittenOver) {
    TempHome home;
    const QString config = home.file(".config/orvindel");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile damaged(config + "/defaults.json");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // JSON cut off in the middle of a value, so that it cannot be parsed.
    damaged.write("{\"autoSave\": tru");
    damaged.close();
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                    QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Mode 0555 on each folder: anyone may enter and list it, but renaming or creating an entry
    // needs write permission on the folder, which even the owner now lacks.
    for (const QString& dir : {home.path(), home.file(".config"), config}) ASSERT_TRUE(QFile::setPermissions(dir, rx));
    const auto run = runAsUser;
    // Both commands run while the folders are still locked. The read shows what the message says,
    // the write that it is refused with status 1.
    const ProcessResult read = run({"defaults", "read", "autoSave"});
    const ProcessResult write = run({"defaults", "write", "autoSave", "-bool", "true"});
    QFile::setPermissions(config, rx | QFileDevice::WriteOwner);
    QFile::setPermissions(home.path(), rx | QFileDevice::WriteOwner);
    EXPECT_TRUE(read.err.contains("could not be moved aside")) << read.err.toStdString();
    EXPECT_FALSE(read.err.contains("it was moved to")) << read.err.toStdString();
    EXPECT_EQ(write.exitCode, 1) << write.err.toStdString();
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("{\"autoSave\": tru"));
    // No copy under a ".corrupt-" name may exist either, since nothing could be moved.
    EXPECT_EQ(QDir(config).entryList({"*.corrupt-*"}).size(), 0);
}

// A store the user cannot read is not written over with the defaults: every `defaults` use fails
// with one line naming the file, and the file holds what it held. A pipe in its place holds
// nothing up.
TEST(DefaultsVerb, StoreThatCannotBeReadIsNotWrittenOver) {
    const QByteArray stored = R"({"filePrefix": "Kept", "frameRate": 30})";
    // Each case builds its own kind of unreadable store at the given path, and make tells whether
    // that worked. In the write-only case (mode 0200) the owner could still overwrite the file, so
    // the permissions alone do not stop a write.
    const struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        mode_t kind;  // what must still be there afterwards
    } cases[] = {
        {"write-only", [&](const QString& p) { return writeFile(p, stored) && ::chmod(qPrintable(p), 0200) == 0; },
         S_IFREG},
        {"no permissions", [&](const QString& p) { return writeFile(p, stored) && ::chmod(qPrintable(p), 0) == 0; },
         S_IFREG},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }, S_IFDIR},
        {"a pipe", [](const QString& p) { return ::mkfifo(qPrintable(p), 0600) == 0; }, S_IFIFO},
    };
    // The account that runAsUser() switches to under root; its ids are needed to hand over the
    // files below.
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString config = home.file(".config/orvindel");
        const QString path = config + "/defaults.json";
        ASSERT_TRUE(QDir().mkpath(config));
        ASSERT_TRUE(c.make(path));
        // The user owns the folder and the store, so a write could replace it if it were let.
        for (const QString& dir : {home.path(), home.file(".config")}) ASSERT_EQ(::chmod(qPrintable(dir), 0755), 0);
        // Under root the test has created everything as root, so the folder and the store are
        // given to the user who will run the program. Otherwise the current user owns them
        // already. lchown changes the entry itself and does not follow a link.
        if (::geteuid() == 0) {
            for (const QString& own : {config, path})
                ASSERT_EQ(::lchown(qPrintable(own), nobody->pw_uid, nobody->pw_gid), 0);
        }

        // The four uses run one after another on the same store, with no reset between them, so
        // damage done by any one of them shows in the checks after the loop.
        const QStringList uses[] = {{"defaults", "write", "playSound", "-bool", "false"},
                                    {"defaults", "read"},
                                    {"defaults", "read", "filePrefix"},
                                    {"defaults", "delete", "filePrefix"}};
        for (const QStringList& args : uses) {
            SCOPED_TRACE(args.join(' ').toStdString());
            // Opening a pipe for reading normally blocks until a writer comes. The pipe case can
            // therefore only pass if the program does not wait for one.
            const ProcessResult r = runAsUser(args);
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
            // Trimming takes off the final newline, so none left inside means a single line.
            EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        }
        struct stat st {};
        // lstat looks at the entry itself, and S_IFMT keeps only its type. A folder or pipe
        // replaced by a regular file is caught here.
        ASSERT_EQ(::lstat(qPrintable(path), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        // Only regular files have content to compare. Their modes, 0200 and 0, keep an ordinary
        // owner from reading them, so reading is allowed first.
        if (c.kind == S_IFREG) {
            ASSERT_EQ(::chmod(qPrintable(path), 0600), 0);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), stored);
        }
        // An unreadable store is not treated as a damaged one: it is not set aside under another
        // name.
        EXPECT_EQ(QDir(config).entryList({"*.corrupt-*"}).size(), 0);
    }
}
