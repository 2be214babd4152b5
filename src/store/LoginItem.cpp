/*
 * Turns launch at login on or off by writing or deleting one autostart file, whose existence is
 * the only state kept, so a hand-edited entry still counts as enabled.
 */
#include "store/LoginItem.h"

#include "store/ImageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace LoginItem {
namespace {

// Desktop-entry Exec values quote arguments with double quotes and escape \ " ` $ inside them.
QString quoted(const QString& path) {
    QString s = path;
    // The backslash goes first: done later, it would double the ones just added, turning a"b into
    // a\\"b instead of a\"b.
    for (const char* c : {"\\", "\"", "`", "$"}) s.replace(c, QString("\\") + c);
    return '"' + s + '"';
}

}  // namespace

QString entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/orvindel.desktop";
}

bool isEnabled() { return QFile::exists(entryPath()); }

Status setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        // Turning it off when no entry exists succeeds.
        if (QFile::exists(path) && !QFile::remove(path))
            return Status::failure(QCoreApplication::translate("LoginItem", "Cannot remove %1").arg(path));
        return Done{};
    }
    // The write below does not create missing folders; mkpath also succeeds when the folder is
    // already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::failure(QCoreApplication::translate("LoginItem", "Cannot create the folder of %1").arg(path));
    // Exec holds the running program's absolute path, so after the program moves, only enabling
    // again updates it.
    const QString entry = QString(
                              "[Desktop Entry]\nType=Application\nName=Orvindel\nComment=Screen capture in the tray\n"
                              "Exec=%1\nIcon=orvindel\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                              .arg(quoted(QCoreApplication::applicationFilePath()));
    return ImageFiles::writeAtomically(path, entry.toUtf8());
}

}  // namespace LoginItem
