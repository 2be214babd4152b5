#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when what the settings window shows may have changed on disk: the preferences document
// or the autostart entry, written by this program (its tray menu), another process or
// `orvindel defaults`. Both are replaced by a rename, so their folders are watched; where a
// folder does not exist yet, the nearest one above it is, until it is made.
class StoreWatcher final : public QObject {
    Q_OBJECT
public:
    explicit StoreWatcher(QObject* parent = nullptr);

    // Watches the folders where the places are now (XDG_CONFIG_HOME is read afresh).
    void rearm();

signals:
    // Once per burst of changes (a write makes a lock file, a temporary file and a rename).
    void changed();

private:
    QFileSystemWatcher watcher_;
    QTimer settle_;
};
