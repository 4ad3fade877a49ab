#pragma once
// The answer of the storage calls: the one entry asked for by key, or a page of a list query.

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/KXResBase.h"
#include "protocol/StorageInfo.h"

namespace nomlet::protocol {

struct StorageRes : KXResBase {
    std::optional<StorageInfo> storage;
    std::vector<StorageInfo> storages;
    int32_t page = 0;
    int32_t per_page = 0;
    int32_t total_count = 0;
    int32_t total_pages = 0;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("storage", self.storage);
        visit("storages", self.storages);
        visit("page", self.page);
        visit("per_page", self.per_page);
        visit("total_count", self.total_count);
        visit("total_pages", self.total_pages);
    }
};

} // namespace nomlet::protocol
