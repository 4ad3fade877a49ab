#pragma once
// Readers of the parts of a request that come from outside, apart from JSON (MessageJson reads
// that): multipart form bodies, storage keys taken from the path, numbers in the query. Each
// refuses what it cannot read with a message that says why; none trusts a length it was given.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet::server {

// The boundary named by a multipart/form-data content type; it may be quoted.
Result<std::string> MultipartBoundary(std::string_view contentType);

// The text fields of a multipart/form-data body (RFC 7578), by name. At most `maxFields` parts;
// a part without a name, a repeated name or a missing closing delimiter is refused.
Result<std::map<std::string, std::string, std::less<>>> ParseMultipartForm(std::string_view body, std::string_view boundary,
                                                                           size_t maxFields = 16);

// A document key as the path carries it: 1 to 128 bytes of UTF-8 without control characters,
// slashes or backslashes, and not "." or "..".
Status CheckStorageKey(std::string_view key);

// A text the store keeps: valid UTF-8 without NUL bytes (which neither database keeps as text),
// at most `maxBytes` long.
Status CheckStoredText(std::string_view what, std::string_view text, size_t maxBytes);

// A decimal query number within [low, high]; `fallback` when the text is empty.
Result<int32_t> QueryNumber(std::string_view name, std::string_view text, int32_t fallback, int32_t low, int32_t high);

} // namespace nomlet::server
