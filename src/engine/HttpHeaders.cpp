/*
 * Keeps header fields in a plain vector and finds them by linear search, with every lookup and
 * removal going through the same case-blind name comparison. Duplicates and order therefore
 * survive until Set or Remove touches that name.
 */
#include "engine/HttpHeaders.h"

#include <algorithm>

namespace nomlet {

namespace {
// Independent of the locale; bytes outside A to Z pass unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
} // namespace

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields) {
    for (const auto& [name, value] : fields) Add(name, value);
}

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from `b` as `a` has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

void HttpHeaders::Add(std::string name, std::string value) { fields_.push_back({std::move(name), std::move(value)}); }

void HttpHeaders::Set(std::string_view name, std::string value) {
    // The new field goes to the end, not into the old place: A, B, A becomes B, A.
    Remove(name);
    fields_.push_back({std::string(name), std::move(value)});
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(fields_, [&](const Field& f) { return NamesEqual(f.name, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const auto& f : fields_) {
        // A field present with an empty value yields an empty string, distinct from nullopt.
        if (NamesEqual(f.name, name)) return f.value;
    }
    return std::nullopt;
}

bool HttpHeaders::Has(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return NamesEqual(f.name, name); });
}

std::vector<std::string> HttpHeaders::GetAll(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& f : fields_) {
        if (NamesEqual(f.name, name)) values.push_back(f.value);
    }
    return values;
}

} // namespace nomlet
