#pragma once
// The one way the program reads JSON from a file or the network. The text is checked for size and
// nesting before any tree is built, because the tree's recursive copy, dump and our own walks
// overflow the stack on deeply nested input; a too-large or too-deep text is a clear error
// instead. Errors name the origin and say what is wrong: empty, truncated, invalid at an offset,
// nested too deeply, too large.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/Result.h"

namespace nomlet {

struct JsonLimits {
    size_t maxBytes = size_t{16} << 20;
    int maxDepth = 64; // arrays and objects, counted from the outermost
};

// Checks size and nesting without building anything (strings and escapes are respected).
[[nodiscard]] Status CheckJsonBounds(std::string_view text, std::string_view origin, const JsonLimits& limits = {});

namespace detail {
// The message of a parse failure of `text`: empty, truncated or invalid at byte `offset`.
std::string JsonParseProblem(std::string_view text, std::string_view origin, size_t offset);
} // namespace detail

// Parses `text` into a tree of type Json (nlohmann::json or nlohmann::ordered_json). A plain
// nlohmann::json is read by JsonReader, which builds the same tree with about half the work; what it
// refuses goes through the checks and nlohmann's parser below, which say what is wrong.
template <typename Json = nlohmann::json>
Result<Json> ParseBoundedJson(std::string_view text, std::string_view origin, const JsonLimits& limits = {}) {
    if constexpr (std::is_same_v<Json, nlohmann::json>) {
        if (std::optional<nlohmann::json> quick = JsonReader::ReadDocument(text, limits.maxBytes, limits.maxDepth)) {
            return std::move(*quick);
        }
    }
    if (Status bounded = CheckJsonBounds(text, origin, limits); !bounded) return bounded.error();
    try {
        return Json::parse(text);
    } catch (const typename Json::parse_error& e) {
        return MakeError(detail::JsonParseProblem(text, origin, e.byte));
    } catch (const typename Json::exception& e) {
        return MakeError(std::string(origin) + ": invalid JSON");
    }
}

} // namespace nomlet
