#pragma once

#include <QStandardPaths>
#include <QString>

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

// `folder/name`, or when that exists `folder/<base> 2.<ext>`, ` 3` … so that a default-named file
// never replaces an earlier one made in the same second.
QString uniquePath(const QString& folder, const QString& fileName);

// A private per-user folder for temporary files (mode 0700), created on demand.
QString privateTemp();

}  // namespace Folders
