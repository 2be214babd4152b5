#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QString>

#include <functional>
#include <optional>

// The two output folders and the time stamp that every output file name is built from.
namespace Folders {

// The folder named by `screenshotsPath` when that is an existing directory, otherwise the default
// "Orvindel" folder in the Pictures directory (recreated on every access).
QString screenshots();
// Likewise from `recordingsPath`, defaulting to "Orvindel" in the Videos directory.
QString recordings();

// "Orvindel" inside the standard directory, created if missing (a failure is left to the write).
QString dir(QStandardPaths::StandardLocation location);
// The stored path when it names an existing directory; a custom folder is never created.
std::optional<QString> custom(const QString& storedPath);

// Local time now as "yyyy-MM-dd 'at' HH.mm.ss".
QString timestamp();

// Claims a new name in `folder`: `fileName`, or when that is taken `<stem> 2.<ext>`, ` 3` …, so
// that a default-named file never replaces an earlier one made in the same second, not even one
// another process makes at the same moment. `claim` must take the path exclusively (create it
// with O_EXCL, or move a finished file there without replacing) and return 0, or the errno:
// EEXIST moves on to the next name, anything else ends the search with that error.
Result<QString> claimUnique(const QString& folder, const QString& fileName,
                            const std::function<int(const QByteArray& path)>& claim);

// Moves `from` to `to` unless `to` exists (then EEXIST), in one step; 0 or the errno.
int moveNoReplace(const QByteArray& from, const QByteArray& to);

// A private per-user folder for temporary files (mode 0700), created on demand.
QString privateTemp();

}  // namespace Folders
