// korvixd's multipart form reader: the boundary from a content type, then the form under it. The
// first line of an input is the content type, the rest the body. A form it reads must hold only
// named fields, each at most once.

#include <string>

#include "FuzzTarget.h"
#include "server/RequestInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = nomlet::fuzz::AsText(data, size);
    const size_t line = text.find('\n');
    const std::string_view type = text.substr(0, line);
    const std::string_view body = line == std::string_view::npos ? std::string_view() : text.substr(line + 1);
    auto boundary = nomlet::server::MultipartBoundary(type);
    if (!boundary) return 0;
    auto form = nomlet::server::ParseMultipartForm(body, *boundary);
    if (form) {
        if (form->size() > 16) __builtin_trap();
        for (const auto& [name, value] : *form) {
            if (name.empty() || value.size() > body.size()) __builtin_trap();
        }
    }
    return 0;
}
