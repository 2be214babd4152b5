#pragma once

#include <QString>

// A toast for a longer text (a hint, what the desktop is asking): up for as long as it takes to
// read, unless another toast takes its place.
namespace ReadableToast {

void show(const QString& text);
// How long `text` stays up: about 15 characters a second after a moment to notice it, 4 to 25 s.
int readingMs(const QString& text);

}  // namespace ReadableToast
