/*
 * Works out where files go and gives them names that do not collide. An output folder is the
 * user's own path if that is an existing directory, otherwise a default one. claimUnique()
 * proposes names and leaves the exclusive creation to the function passed in; moveNoReplace()
 * returns 0 or an errno in the form it expects. Because a name is claimed by creating it, not by
 * checking first, two processes cannot both win it.
 */
#include "store/Folders.h"

#include "base/FileNames.h"
#include "store/Prefs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Folders {

QString dir(QStandardPaths::StandardLocation location) {
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty()) base = QDir::homePath();
    const QString folder = base + "/Orvindel";
    QDir().mkpath(folder);
    return folder;
}

std::optional<QString> custom(const QString& storedPath) {
    if (storedPath.isEmpty()) return std::nullopt;
    const QFileInfo info(storedPath);
    if (!info.exists() || !info.isDir()) return std::nullopt;
    return info.absoluteFilePath();
}

QString screenshots() {
    // The argument of value_or() is evaluated first, so dir() creates the default folder even when
    // the custom one is returned.
    return custom(Prefs::get(Prefs::Keys::screenshotsPath)).value_or(dir(QStandardPaths::PicturesLocation));
}

QString recordings() { return custom(Prefs::get(Prefs::Keys::recordingsPath)).value_or(dir(QStandardPaths::MoviesLocation)); }

QString timestamp() { return QDateTime::currentDateTime().toString("yyyy-MM-dd 'at' HH.mm.ss"); }

Result<QString> claimUnique(const QString& folder, const QString& fileName,
                            const std::function<int(const QByteArray& path)>& claim) {
    const QDir d(folder);
    const int dot = fileName.lastIndexOf('.');
    // The extension keeps its dot, so "a.png" is followed by "a 2.png". A name whose only dot
    // comes first, such as ".a", counts as all stem and becomes ".a 2".
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString ext = dot > 0 ? fileName.mid(dot) : QString();
    // A bound only against a folder that answers EEXIST for everything; real folders end far sooner.
    for (int n = 1; n <= 100000; ++n) {
        const QString candidate =
            n == 1 ? d.filePath(fileName) : d.filePath(QString("%1 %2%3").arg(stem).arg(n).arg(ext));
        const int error = claim(FileNames::toNative(candidate));
        if (error == 0) return candidate;
        if (error != EEXIST)
            return Result<QString>::failure(QCoreApplication::translate("Folders", "Cannot create %1: %2")
                                                .arg(candidate, QString::fromLocal8Bit(std::strerror(error))));
    }
    return Result<QString>::failure(
        QCoreApplication::translate("Folders", "Cannot write into %1: no free file name.").arg(folder));
}

int moveNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors are taken to mean that the call or its flag is unsupported. Others, EEXIST
    // among them, go back unchanged, as claimUnique() relies on EEXIST to try the next name.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag: a hard link is just as exclusive, then the old name goes.
    if (::link(from.constData(), to.constData()) != 0) return errno;
    ::unlink(from.constData());
    return 0;
}

QString privateTemp() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Never a fixed name in the shared temporary folder: without a runtime folder, the user's cache.
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = base + "/orvindel";
    QDir().mkpath(folder);
    // Set on every call, since mkpath() follows the umask and leaves the mode of an existing
    // folder alone.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

}  // namespace Folders
