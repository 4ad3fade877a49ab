#pragma once
// The text of one field in the designers' sources, for every field type of the records:
//   int            decimal, e.g. 12 or -3
//   float, double  decimal or exponent form, e.g. 2.5, 10, 1e-3 (finite values only)
//   string         the cell as written (nothing is trimmed)
//   list           elements separated by ';', e.g. 1;1.2;1.5 (an empty cell is an empty list)
//   list of lists  inner lists separated by '|', their elements by ';', e.g. 101;60|102;30
// Spaces around numbers are ignored. Parse failures return the reason, without location; the
// caller adds file, line and field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/IntListList.h"
#include "engine/Result.h"

namespace nomlet::source {

Status ParseCell(std::string_view text, int32_t& out);
Status ParseCell(std::string_view text, float& out);
Status ParseCell(std::string_view text, double& out);
Status ParseCell(std::string_view text, std::string& out);
// A view of `text` itself, checked as a string cell is.
Status ParseCell(std::string_view text, std::string_view& out);
Status ParseCell(std::string_view text, std::vector<float>& out);
Status ParseCell(std::string_view text, std::vector<int32_t>& out);
Status ParseCell(std::string_view text, IntListList& out);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The text that ParseCell reads back to the identical value (floats in their shortest form).
std::string FormatCell(int32_t value);
std::string FormatCell(float value);
std::string FormatCell(double value);
std::string FormatCell(std::string_view value);
std::string FormatCell(const std::vector<float>& value);
std::string FormatCell(const std::vector<int32_t>& value);
std::string FormatCell(const IntListList& value);

} // namespace nomlet::source
