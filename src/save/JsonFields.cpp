/*
 * Carries a record's fields into and out of a JSON object, with one overload per field type that
 * the record's Fields picks by visiting. The writer gathers members in object_ in the order
 * visited, and Text() turns them into a string at the end. The reader looks each name up in an
 * already parsed object and keeps the first failure in status_; from then on the remaining calls
 * leave their fields alone. Its status() therefore has to be checked after Fields has run and
 * before the record is used.
 */
#include "save/JsonFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Excerpt.h"

namespace nomlet {

// Settings are kept by reference and must outlive the writer.
JsonFieldWriter::JsonFieldWriter(const JsonWriterSettings& settings) : settings_(settings) {}

void JsonFieldWriter::operator()(const char* name, const int32_t& value) {
    // Leaving out a 0 loses nothing only while the record constructs this field as 0, since the
    // reader keeps the constructed value for an absent member.
    if (value == 0 && settings_.ignoreDefault) return;
    object_[name] = value;
}

void JsonFieldWriter::operator()(const char* name, const double& value) {
    // JSON has no infinities: an overflowed amount is written saturated, never as null.
    constexpr double kMax = std::numeric_limits<double>::max();
    // NaN becomes 0 before the default test, so it is left out like any other zero when defaults
    // are ignored.
    const double finite = std::isnan(value) ? 0.0 : std::clamp(value, -kMax, kMax);
    if (finite == 0.0 && settings_.ignoreDefault) return;
    object_[name] = finite;
}

void JsonFieldWriter::operator()(const char* name, const bool& value) {
    if (!value && settings_.ignoreDefault) return;
    object_[name] = value;
}

void JsonFieldWriter::operator()(const char* name, const std::optional<std::string>& value) {
    if (!value) {
        if (!settings_.ignoreNull) object_[name] = nullptr;
        return;
    }
    // An empty string is still written as "", which keeps it distinct from no value.
    object_[name] = *value;
}

void JsonFieldWriter::operator()(const char* name, const DateTime& value) {
    if (value.Ticks() == 0 && settings_.ignoreDefault) return;
    object_[name] = FormatIsoDateTime(value);
}

void JsonFieldWriter::operator()(const char* name, const std::optional<std::vector<int32_t>>& value) {
    if (!value) {
        if (!settings_.ignoreNull) object_[name] = nullptr;
        return;
    }
    object_[name] = nlohmann::ordered_json(*value);
}

// An empty map is written as {} whatever the settings. Keys come out in ascending numeric order,
// so 7 precedes 10 and equal maps give equal text.
void JsonFieldWriter::operator()(const char* name, const IntMap& value) {
    auto map = nlohmann::ordered_json::object();
    for (const auto& [key, count] : value) map[std::to_string(key)] = count;
    object_[name] = std::move(map);
}

// A negative indent gives compact text, and the false argument keeps non-ASCII characters as they
// are instead of escaping them.
std::string JsonFieldWriter::Text() const {
    // Text from outside (a nickname from the server) may hold bytes that are not UTF-8; they are
    // replaced rather than failing the whole document.
    return object_.dump(settings_.indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

const nlohmann::json* JsonFieldReader::Member(const char* name) const {
    if (!status_.ok()) return nullptr;
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

void JsonFieldReader::Fail(const char* name, const std::string& why) {
    // Later failures must not replace the first, so the message names the member where reading
    // went wrong.
    if (status_.ok()) status_ = MakeError(std::string("member ") + name + ": " + why);
}

bool JsonFieldReader::ToInt(const nlohmann::json& value, int32_t& out) {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    // Unsigned comes first because is_number_integer() is true for unsigned values too; read as
    // int64_t, 18446744073709551615 would wrap to -1 and pass the range check.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(kMax)) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        if (v < kMin || v > kMax) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (value.is_number_float()) {
        // Some writers give whole numbers a fraction ("3.0"); anything else is not an int.
        double v = value.get<double>();
        // 3.0 and 1e3 pass, 3.5 fails. The range test must precede the cast, which is undefined
        // for a double outside int32_t; both limits are exact as doubles.
        if (!std::isfinite(v) || v != std::floor(v) || v < kMin || v > kMax) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    return false;
}

bool JsonFieldReader::ToDate(const nlohmann::json& value, DateTime& out) {
    if (!value.is_string()) return false;
    auto parsed = ParseIsoDateTime(value.get_ref<const std::string&>());
    if (!parsed) return false;
    out = *parsed;
    return true;
}

void JsonFieldReader::operator()(const char* name, int32_t& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!ToInt(*member, value)) Fail(name, "expected a 32-bit integer");
}

void JsonFieldReader::operator()(const char* name, double& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!member->is_number()) return Fail(name, "expected a number");
    constexpr double kMax = std::numeric_limits<double>::max();
    const double read = member->get<double>();
    if (std::isnan(read)) return Fail(name, "expected a number");
    // Mirrors the writer's limits, so a field read here is always finite.
    value = std::clamp(read, -kMax, kMax);
}

void JsonFieldReader::operator()(const char* name, bool& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!member->is_boolean()) return Fail(name, "expected true or false");
    value = member->get<bool>();
}

void JsonFieldReader::operator()(const char* name, std::optional<std::string>& value) {
    // Looks the member up without Member() because null has its own meaning here: it clears the
    // field, while an absent member leaves it as it was.
    auto it = object_.find(name);
    if (!status_.ok() || it == object_.end()) return;
    if (it->is_null()) {
        value.reset();
        return;
    }
    if (!it->is_string()) return Fail(name, "expected a string");
    value = it->get<std::string>();
}

void JsonFieldReader::operator()(const char* name, DateTime& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!ToDate(*member, value)) Fail(name, "expected an ISO 8601 date-time");
}

void JsonFieldReader::operator()(const char* name, std::optional<std::vector<int32_t>>& value) {
    auto it = object_.find(name);
    if (!status_.ok() || it == object_.end()) return;
    if (it->is_null()) {
        value.reset();
        return;
    }
    if (!it->is_array()) return Fail(name, "expected an array of integers");
    // Filled aside and moved in only when complete, so one bad element leaves the field unchanged.
    // An empty array gives an empty vector, not a missing one.
    std::vector<int32_t> out(it->size());
    for (size_t i = 0; i < out.size(); ++i) {
        if (!ToInt((*it)[i], out[i])) return Fail(name, "expected an array of integers");
    }
    value = std::move(out);
}

void JsonFieldReader::operator()(const char* name, IntMap& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!member->is_object()) return Fail(name, "expected an object of integers keyed by integers");
    std::vector<IntMap::value_type> out;
    out.reserve(member->size());
    for (auto it = member->begin(); it != member->end(); ++it) {
        const std::string& key = it.key();
        int32_t id = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        // The whole key must be consumed: "12" and "-5" pass, while "12a", "+5" and numbers beyond
        // 32 bits are refused.
        if (ec != std::errc() || end != key.data() + key.size() || key.empty()) {
            return Fail(name, "key \"" + Excerpt(key) + "\" is not an integer");
        }
        int32_t count = 0;
        if (!ToInt(it.value(), count)) return Fail(name, "value of key " + key.substr(0, 32) + " is not a 32-bit integer");
        // The parsed object iterates its keys in string order, so "07" arrives before "7" and the
        // count under "7" is the one IntMap keeps.
        out.emplace_back(id, count);
    }
    // "7" and "07" name one key: the one read last counts, as it did when each replaced the other.
    value = IntMap(std::move(out));
}

} // namespace nomlet
