/*
 * Redirects this process's environment to a temporary folder and back, runs the program as a
 * child, and probes folders. The child inherits the environment of that moment, so a TempHome must
 * already exist when runOrvindel is called for its folders to apply.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
const char* const kVars[] = {"HOME",           "XDG_CONFIG_HOME",  "XDG_DATA_HOME",
                             "XDG_CACHE_HOME", "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR"};
}

TempHome::TempHome() {
    // An unset variable and an empty one both read as empty bytes; the flag lets the destructor
    // tell them apart.
    for (const char* v : kVars) saved_[v] = {qEnvironmentVariableIsSet(v), qgetenv(v)};
    qputenv("HOME", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(".config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir_.filePath(".local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir_.filePath(".cache").toLocal8Bit());
    qunsetenv("XDG_PICTURES_DIR");
    qunsetenv("XDG_VIDEOS_DIR");
}

TempHome::~TempHome() {
    for (const auto& [name, value] : saved_) {
        if (value.first) qputenv(name.constData(), value.second);
        else qunsetenv(name.constData());
    }
}

ProcessResult runOrvindel(const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(qEnvironmentVariable("ORV_BINARY"), args);
    ProcessResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    // A crash leaves no meaningful exit code, so it gives -1 as a timeout does, but its output is
    // still returned.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QString whyNoFileIn(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + "/.probe-" + QString::number(::getpid()));
    // O_EXCL refuses an existing name, and the process id keeps parallel test programs from
    // colliding.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.constData());
    return QString();
}

QString artifactsDir() {
    QString dir = qEnvironmentVariable("ORV_ARTIFACTS");
    if (dir.isEmpty()) dir = QDir::tempPath() + "/orvindel-artifacts";
    QDir().mkpath(dir);
    return dir;
}
