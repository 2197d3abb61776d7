#pragma once
// How much freed memory the C library's heap keeps for reuse instead of handing it back to the
// system.

namespace platform {

// The software GL driver allocates and frees its per-frame drawing memory anew every frame; handed
// back each time, every frame pays again to have the system map and clear those pages. Keeping up
// to this much freed memory at the heap's top avoids that. Process-wide; called once the renderer
// is made.
void KeepFreedHeapForReuse();

} // namespace platform
