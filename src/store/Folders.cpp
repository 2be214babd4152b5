#include "store/Folders.h"

#include "store/Prefs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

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
    return custom(Prefs::string("screenshotsPath")).value_or(dir(QStandardPaths::PicturesLocation));
}

QString recordings() {
    return custom(Prefs::string("recordingsPath")).value_or(dir(QStandardPaths::MoviesLocation));
}

QString timestamp() { return QDateTime::currentDateTime().toString("yyyy-MM-dd 'at' HH.mm.ss"); }

QString uniquePath(const QString& folder, const QString& fileName) {
    const QDir d(folder);
    QString candidate = d.filePath(fileName);
    if (!QFileInfo::exists(candidate)) return candidate;
    const int dot = fileName.lastIndexOf('.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString ext = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        candidate = d.filePath(QString("%1 %2%3").arg(stem).arg(n).arg(ext));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

QString privateTemp() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Never a fixed name in the shared temporary folder: without a runtime folder, the user's cache.
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = base + "/orvindel";
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

}  // namespace Folders
