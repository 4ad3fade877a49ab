/*
 * Logs a key that a table look-up missed, and gives the text of int keys for that message and the
 * duplicate-key error.
 */
#include "config/KeyedTable.h"

#include "engine/Excerpt.h"
#include "engine/Log.h"

namespace nomlet::detail {

void MissingTableKey(std::string_view table, std::string_view keyField, std::string_view key) {
    Log::Write(LogLevel::Error, std::string(table) + ": no row with " + std::string(keyField) + " " + Excerpt(key) +
                                    " (the configuration data is incomplete); an empty record stands in");
}

std::string KeyText(int32_t key) { return std::to_string(key); }

} // namespace nomlet::detail
