#pragma once
// Parsing of JSON that comes from the other side of the wire: the text's size and its nesting
// depth are checked before the parser sees it, so an oversized or deeply nested body is refused
// with a message instead of exhausting memory or the stack.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace nomlet::protocol {

struct JsonLimits {
    size_t maxBytes = size_t{8} << 20; // the largest body: a bulk update of every save document
    int maxDepth = 64;                 // objects and arrays inside one another
};

// The parsed value, or an error that says which limit was passed or why the text is not JSON.
Result<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits = {});

} // namespace nomlet::protocol
