// The HTTP date reader; a date it reads must survive being written and read again.

#include "FuzzTarget.h"
#include "engine/HttpDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto ms = nomlet::HttpDate::Parse(nomlet::fuzz::AsText(data, size));
    // Years up to 9999 are written in four digits.
    if (ms && *ms >= 0 && *ms < 253402300800000) {
        const std::string text = nomlet::HttpDate::Format(*ms);
        const auto again = nomlet::HttpDate::Parse(text);
        if (!again || *again != *ms / 1000 * 1000) __builtin_trap();
    }
    return 0;
}
