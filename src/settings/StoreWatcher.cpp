/*
 * Turns directory activity around two paths into one delayed signal: each change recomputes the
 * watched folders, then restarts a 30 ms single-shot timer whose timeout emits changed().
 */
#include "settings/StoreWatcher.h"

#include "store/LoginItem.h"
#include "store/Prefs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// The folder itself, or the nearest existing one above it: its creation is then seen.
QString nearestExisting(QString folder) {
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        // The root is its own parent, so the climb ends here; rearm() skips a place with an empty
        // result.
        if (up == folder) return {};
        folder = up;
    }
    return folder;
}

}  // namespace

StoreWatcher::StoreWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(30);
    connect(&settle_, &QTimer::timeout, this, &StoreWatcher::changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A folder just made may now be nearer than the watched one, so the watch moves down to
        // it.
        rearm();
        settle_.start();
    });
    rearm();
}

void StoreWatcher::rearm() {
    QSet<QString> wanted;
    for (const QString& place : {Prefs::storePath(), LoginItem::entryPath()})
        if (const QString folder = nearestExisting(QFileInfo(place).absolutePath()); !folder.isEmpty())
            wanted.insert(folder);
    const QStringList watched = watcher_.directories();
    const QSet<QString> current(watched.cbegin(), watched.cend());
    if (current == wanted) return;
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    if (!wanted.isEmpty()) watcher_.addPaths(wanted.values());
}
