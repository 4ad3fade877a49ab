#pragma once
// Bytes from the operating system's random source (the kernel's generator, through getrandom),
// for what must differ between devices and runs whatever the game's seed: device ids, nonces,
// form boundaries. Not the seeded game random (Random).

#include <cstddef>

namespace nomlet {

// Fills `size` bytes at `out`; false (the bytes are then unspecified) when the system gives none.
bool SystemRandomBytes(void* out, size_t size);

} // namespace nomlet
