#include "engine/SystemRandom.h"

#include <sys/random.h>

#include <cerrno>

namespace nomlet {

bool SystemRandomBytes(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        // A large request may come back short, and a signal may interrupt one.
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace nomlet
