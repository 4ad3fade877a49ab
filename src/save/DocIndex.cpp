/*
 * Reports a refused index with its inclusive range: first 0 and count 4 print "0 to 3".
 */
#include "save/DocIndex.h"

#include "engine/Log.h"

namespace nomlet {

std::optional<size_t> RefuseDocIndex(int value, int first, int count, std::string_view what) {
    Log::Error("save: {0} {1} is not {2} to {3}; refused", what, value, first, first + count - 1);
    return std::nullopt;
}

} // namespace nomlet
