#pragma once

#include "base/Result.h"

namespace platform {

// Backends that pull in large libraries (FFmpeg for movies, Tesseract for text) are modules of
// their own, loaded on first use, so that a start of the program, also of a one-shot verb, does not
// pay for loading them. Looks next to the program (a build tree, where every program that may load
// a module has them beside it), then in the module folder of an installation, found relative to the
// program; returns the module's entry function, or why there is none.
Result<void*> loadModuleEntry(const QString& fileName, const char* entry);

}  // namespace platform
