#pragma once
// The entry point every fuzz target defines. libFuzzer calls it with generated inputs (fuzz.sh);
// the replay runner calls it with each file of the target's committed corpus (the normal test
// run), so an input that once crashed keeps being tried.

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace nomlet::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace nomlet::fuzz
