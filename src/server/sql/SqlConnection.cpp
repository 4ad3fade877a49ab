/*
 * Turns result text into numbers; a NULL, held as an empty string, reads as 0.
 */
#include "server/sql/SqlConnection.h"

#include <cstdlib>

namespace nomlet::server {

int64_t SqlRows::Int(size_t row, size_t column) const { return std::strtoll(rows[row][column].c_str(), nullptr, 10); }

double SqlRows::Double(size_t row, size_t column) const { return std::strtod(rows[row][column].c_str(), nullptr); }

} // namespace nomlet::server
