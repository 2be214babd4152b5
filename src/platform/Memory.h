#pragma once

namespace platform {

// Hands memory that was freed back to the system where the allocator keeps it otherwise. glibc
// keeps freed heap at the top of its arenas; after a large window's buffers are gone (an editor
// on a 5K capture), that is several megabytes of resident memory no one uses.
void releaseFreedMemory();

}  // namespace platform
