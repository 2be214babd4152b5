/*
 * Asks glibc to trim free heap, keeping no extra padding.
 */
#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace platform
