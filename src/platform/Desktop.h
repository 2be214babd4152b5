#pragma once

#include <QString>

namespace platform {

// Shows the file selected in the user's file manager (org.freedesktop.FileManager1), or opens
// its folder where no file manager answers.
void revealInFileManager(const QString& path);
// Opens a folder in the file manager.
void openFolder(const QString& path);

}  // namespace platform
