// korvixd's storage inputs: a bulk body (a JSON array of entries), the keys it carries and the
// paging numbers of a list query. The first line is the query text "category page per_page", the
// rest the body.

#include <string>

#include "FuzzTarget.h"
#include "protocol/MessageJson.h"
#include "protocol/StorageInfo.h"
#include "server/RequestInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nomlet;
    const std::string_view text = fuzz::AsText(data, size);
    const size_t line = text.find('\n');
    std::string_view query = text.substr(0, line);
    for (const char* name : {"category", "page", "per_page"}) {
        const size_t space = query.find(' ');
        auto number = server::QueryNumber(name, query.substr(0, space), 1, 1, 100);
        if (number && (*number < 1 || *number > 100)) __builtin_trap();
        query = space == std::string_view::npos ? std::string_view() : query.substr(space + 1);
    }
    const std::string_view body = line == std::string_view::npos ? std::string_view() : text.substr(line + 1);
    auto entries = protocol::ReadMessageList<protocol::StorageInfo>(body);
    if (!entries) return 0;
    for (const protocol::StorageInfo& entry : *entries) {
        if (server::CheckStorageKey(entry.content_key).ok()) {
            if (entry.content_key.find('/') != std::string::npos || entry.content_key == "..") __builtin_trap();
        }
        (void)server::CheckStoredText("value", entry.content_value, 1 << 20);
    }
    return 0;
}
