#pragma once
// The index of an entry in one of a document's fixed arrays (a slot, an attribute, a chest kind,
// an achievement). A value outside the array is a caller's mistake that must not reach memory:
// it is logged as an error and the caller refuses the read or write, changing nothing.

#include <cstddef>
#include <optional>
#include <string_view>

namespace nomlet {

// Logs the refusal below and returns nullopt.
std::optional<size_t> RefuseDocIndex(int value, int first, int count, std::string_view what);

// `value` - `first` when `value` lies in [first, first + count); otherwise logs
// "save: <what> <value> is not <first> to <last>; refused" and returns nullopt. Inline: the
// documents' getters ask on every read, many times a frame.
inline std::optional<size_t> DocIndex(int value, int first, int count, std::string_view what) {
    if (value >= first && value - first < count) return static_cast<size_t>(value - first);
    return RefuseDocIndex(value, first, count, what);
}

} // namespace nomlet
