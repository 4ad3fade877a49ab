#include "config/KeyedTable.h"

#include <cstdlib>

#include "engine/Log.h"

namespace nomlet::detail {

void MissingTableKey(std::string_view table, std::string_view keyField, std::string_view key) {
    // Logged whatever the log switch says: this line explains the stop.
    Log::Write(LogLevel::Error, std::string(table) + ": no row with " + std::string(keyField) + " " + std::string(key) +
                                    " (the configuration data is incomplete)");
    std::abort();
}

std::string KeyText(int32_t key) { return std::to_string(key); }

} // namespace nomlet::detail
