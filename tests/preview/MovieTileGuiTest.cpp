// A movie's tile hands the movie to the desktop: Play opens it in the application set up for
// movies, Show in File Manager shows its folder (here through xdg-open, as no file manager
// answers on the test session's bus). Where nothing can open it, the tile stays and says why.
#include "PreviewGuiFixture.h"

#include "shell/Toast.h"

#include <QFile>
#include <QStandardPaths>
#include <QWidget>

#include <map>
#include <optional>

using namespace previewgui;

namespace movietile {

// Environment variables set for one case and put back afterwards.
class EnvFor {
public:
    void set(const char* name, const QString& value) {
        keep(name);
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char* name) {
        keep(name);
        qunsetenv(name);
    }
    ~EnvFor() {
        for (const auto& [name, value] : saved_) {
            if (value) qputenv(name.c_str(), *value);
            else qunsetenv(name.c_str());
        }
    }

private:
    void keep(const char* name) {
        if (saved_.count(name)) return;
        saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> saved_;
};

}  // namespace movietile

using movietile::EnvFor;

class MovieTileGui : public PreviewGui {
protected:
    void SetUp() override {
        PreviewGui::SetUp();
        movie = makeMovie(home.path());
        ASSERT_FALSE(movie.isEmpty());
        // The desktop's applications are only those a case sets up in the temporary home.
        QDir().mkpath(home.file("none"));
        env.set("XDG_DATA_DIRS", home.file("none"));
        env.set("XDG_CONFIG_DIRS", home.file("none"));
        for (const char* v : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                              "GNOME_DESKTOP_SESSION_ID"})
            env.unset(v);
    }
    PreviewPanel* movieTile() {
        QuickPreview::stack().show(movie);
        PreviewPanel* t = QuickPreview::stack().tiles().last();
        settle(t);
        return t;
    }
    // An application set up for movies and folders that notes down each path it is given.
    QString installOpener() {
        const QString log = home.file("opened.txt");
        const QString script = home.file("opener.sh");
        QFile s(script);
        EXPECT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(log).toUtf8());
        s.close();
        s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
        const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
        QDir().mkpath(apps);
        QFile entry(apps + "/orv-test-opener.desktop");
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QString("[Desktop Entry]\nType=Application\nName=Opener\nExec=%1 %f\n"
                            "MimeType=video/quicktime;inode/directory;\n")
                        .arg(script)
                        .toUtf8());
        entry.close();
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QDir().mkpath(config);
        QFile defaults(config + "/mimeapps.list");
        EXPECT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write("[Default Applications]\nvideo/quicktime=orv-test-opener.desktop\n"
                       "inode/directory=orv-test-opener.desktop\n");
        return log;
    }

    EnvFor env;
    QString movie;
};

TEST_F(MovieTileGui, WithNothingToOpenTheMovieTheTileStaysAndSaysWhy) {
    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-open").isEmpty()) << "tools/setup installs xdg-utils";
    struct Case {
        const char* name;
        QString button;
        bool xdgOpenOnPath;
        QString cannotOpen;  // what the toast names
    };
    const Case cases[] = {
        {"Play, no xdg-open on the PATH", "Play", false, movie},
        {"Play, xdg-open without an application for movies", "Play", true, movie},
        {"Show in File Manager, no xdg-open on the PATH", "Show in File Manager", false, home.path()},
        {"Show in File Manager, xdg-open without a file manager", "Show in File Manager", true, home.path()},
    };
    // A PATH with the tests' own input tool and nothing that opens files.
    const QString toolsOnly = home.file("bin");
    QDir().mkpath(toolsOnly);
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable("xdotool"), toolsOnly + "/xdotool"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvFor path;
        if (!c.xdgOpenOnPath) path.set("PATH", toolsOnly);
        PreviewPanel* t = movieTile();
        clickButton(t, c.button);
        const QString said = "Cannot open " + c.cannotOpen + ": no application is set up to open it.";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Toast::current() && Toast::current()->accessibleName() == said; },
                                    8000))
            << "toast: " << (Toast::current() ? Toast::current()->accessibleName().toStdString() : "none");
        QTest::qWait(300);
        EXPECT_TRUE(QuickPreview::stack().tiles().contains(t));
        EXPECT_FALSE(t->closing());
        t->dismiss(false);
    }
}

TEST_F(MovieTileGui, PlayAndShowHandTheMovieToTheDesktopAndTheTileGoes) {
    const QString log = installOpener();
    struct Case {
        QString button;
        QString opened;
    };
    const Case cases[] = {{"Play", movie}, {"Show in File Manager", home.path()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        QFile::remove(log);
        PreviewPanel* t = movieTile();
        clickButton(t, c.button);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QFile f(log);
                return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).trimmed() == c.opened;
            },
            8000));
        EXPECT_TRUE(gone(t));
    }
}
