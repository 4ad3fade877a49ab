#pragma once
// The languages the localization machinery knows. The game ships Simplified Chinese only; the
// others exist so that font data and pictures can be keyed by language.

#include <cstdint>

namespace nomlet {

enum class LanguageType : int32_t {
    English = 0,
    ChineseSimplified = 1,
    ChineseTraditional = 2,
    Japanese = 3,
    Korean = 4,
    German = 5,
    French = 6,
    Portuguese = 7,
    Italian = 8,
};

} // namespace nomlet
