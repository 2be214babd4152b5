#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "base/Result.h"

#include <optional>

// Encoding and writing of screenshot files. An image is in device pixels; `scale` is device
// pixels per point, recorded in the file as 72 × scale pixels per inch so that other programs show
// it at its on-screen size.
namespace ImageFiles {

// A save's outcome: the path written, or why not, both as one sentence that names the file (what
// the verbs print) and as the cause alone (what a status line or a toast has room for), with the
// folder the file was to go into where that is what the person has to look at.
class [[nodiscard]] Written : public Result<QString> {
public:
    Written(QString path) : Result<QString>(std::move(path)) {}
    static Written failure(const QString& sentence, const QString& cause, const QString& folder = QString());
    QString cause() const { return cause_; }
    QString folder() const { return folder_; }

private:
    Written(Result<QString> failed, QString cause, QString folder)
        : Result<QString>(std::move(failed)), cause_(std::move(cause)), folder_(std::move(folder)) {}
    QString cause_;
    QString folder_;
};

// Writes the image to `target` (PNG unless the extension is jpg/jpeg, in any case), or, without a
// target, into the screenshots folder under the default name (see writeUnique). The data goes to
// a temporary file in the same folder that is renamed into place. A target that is a symbolic
// link to a file replaces that file (the link stays); see checkTarget for what is refused.
// Returns the path written, or the reason nothing was ("Cannot write /path/x.png: Permission denied").
Written write(const QImage& image, double scale, const std::optional<QString>& target = std::nullopt);

// Whether `target` may be written: a regular file, a link to one, or nothing yet. A FIFO, a
// device, a folder (or a link to one) is refused as "Not a regular file: PATH", a link to
// nothing as such, so that no write ever replaces them.
Status checkTarget(const QString& target);

// What a save says to the person: "Saved <file name>", or "Save failed: <cause> (<folder>)".
QString saveReport(const Written& written);

// Writes the image as `fileName` in `folder`, or `<stem> 2.<ext>`, ` 3` … when that name is
// taken: the name is claimed exclusively, so not even another process writing at the same moment
// is replaced. Returns the path written.
Written writeUnique(const QImage& image, double scale, const QString& folder, const QString& fileName);

// Writes encoded bytes under `fileName` in `folder` the same way: whole, under a claimed name.
Written writeNew(const QString& folder, const QString& fileName, const QByteArray& data);

// PNG bytes of the image; empty for an empty image.
QByteArray pngData(const QImage& image, double scale);

// JPEG bytes with the given quality (0…1).
QByteArray jpegData(const QImage& image, double scale, double quality);

// Writes bytes atomically (temporary file in the folder, then rename); the error says why not.
// `syncToDisk` also waits until the bytes are on the disk. Image files skip that: the rename
// already keeps a crash from leaving half a file, and the flush costs more than encoding a
// screenshot.
Status writeAtomically(const QString& path, const QByteArray& data, bool syncToDisk = true);

}  // namespace ImageFiles
