#pragma once

#include "base/Result.h"

#include <QString>

#include <functional>

namespace platform {

// How an opening ended: Done once an application took the file or folder, otherwise why none did
// (one line for the person). Called once, on the GUI thread, perhaps before the opener returns.
using Opened = std::function<void(const Status&)>;

// Opens a file in the application the desktop has set up for its type.
void openFile(const QString& path, Opened done);
// Shows the file selected in the user's file manager (org.freedesktop.FileManager1), or opens
// its folder where no file manager answers.
void revealInFileManager(const QString& path, Opened done);
// Opens a folder in the file manager.
void openFolder(const QString& path, Opened done);

// Where the backends tell what the desktop is doing meanwhile (a dialog of its own that holds a
// capture up, a sound server that is missing): the app shows it as a toast. Without a handler it
// goes to standard error. The handler runs on the GUI thread, whichever thread tells.
void setDesktopNoticeHandler(std::function<void(const QString&)> handler);
void desktopNotice(const QString& text);

}  // namespace platform
