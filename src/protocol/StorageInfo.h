#pragma once
// One text-storage entry of an account: a save document's key and its JSON text. A bulk create or
// update sends a list of them (only `content_key` and `content_value` set); answers carry the
// category and the server's time stamps as well.

#include <cstdint>
#include <string>

namespace nomlet::protocol {

struct StorageInfo {
    int32_t category = 0;
    std::string content_key;
    std::string content_value;
    std::string created_time;
    std::string updated_time;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("category", self.category);
        visit("content_key", self.content_key);
        visit("content_value", self.content_value);
        visit("created_time", self.created_time);
        visit("updated_time", self.updated_time);
    }
};

// Single-entry forms of the storage calls; the game itself sends lists of StorageInfo.
struct StorageReq {
    int32_t category = 0;
    std::string content_key;
    std::string content_value;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("category", self.category);
        visit("content_key", self.content_key);
        visit("content_value", self.content_value);
    }
};

struct StorageReqInfo {
    std::string content_key;
    std::string content_value;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("content_key", self.content_key);
        visit("content_value", self.content_value);
    }
};

} // namespace nomlet::protocol
