/*
 * Moves single scalar fields between message records and JSON members, while each record's Fields
 * decides which names are visited. Writing skips a value equal to the field's default, so that
 * member is simply missing. Reading asks Member for the value first and converts it only when its
 * kind and range fit. The first failure stays in status_, after which Member answers null and the
 * remaining fields are passed over, so status() must be checked before the record is used, as
 * FromJson does.
 */
#include "protocol/MessageJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace nomlet::protocol {

void MessageWriter::operator()(const char* name, const int32_t& value) {
    if (value != 0) object_[name] = value;
}

void MessageWriter::operator()(const char* name, const int64_t& value) {
    if (value != 0) object_[name] = value;
}

// Negative zero compares equal to zero and is left out too; NaN and the infinities have no JSON
// form.
void MessageWriter::operator()(const char* name, const float& value) {
    if (value == 0 || !std::isfinite(value)) return;
    // The float's shortest text, read back as a double, so that 0.1f is written "0.1" and not the
    // double nearest to the float.
    char text[32];
    // to_chars writes no terminator, and strtod needs one; the shortest text of a float is well
    // under 32 characters, so there is room for it.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    object_[name] = std::strtod(text, nullptr);
}

void MessageWriter::operator()(const char* name, const bool& value) {
    if (value) object_[name] = true;
}

void MessageWriter::operator()(const char* name, const std::string& value) {
    if (!value.empty()) object_[name] = value;
}

const nlohmann::json* MessageReader::Member(const char* name) const {
    if (!status_.ok()) return nullptr;
    auto found = object_.find(name);
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
}

void MessageReader::Fail(const char* name, const std::string& why) {
    // The first failure wins. With path_ "user." and name "uid" the message starts "user.uid: ".
    if (status_.ok()) status_ = MakeError(path_ + name + ": " + why);
}

void MessageReader::Fail(const Error& error) {
    // The error of a nested record already carries its full path, so no prefix is added.
    if (status_.ok()) status_ = error;
}

namespace {

// An integral JSON number inside [low, high].
template <typename Int>
bool ToInteger(const nlohmann::json& value, Int& out) {
    constexpr auto low = std::numeric_limits<Int>::min();
    constexpr auto high = std::numeric_limits<Int>::max();
    // Unsigned must be tested first: is_number_integer is also true for unsigned values, and
    // reading 2^63 or more as int64_t would wrap to a negative number.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(high)) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < low || v > high) return false;
        out = static_cast<Int>(v);
        return true;
    }
    // A whole number in float form is accepted: 1e3 gives 1000, while 2.5 is refused. For int32_t
    // the exclusive upper bound is 2147483648.
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // 2^63 itself is out of range for int64_t, hence the strict upper bound.
        if (!(v >= static_cast<double>(low) && v < static_cast<double>(high) + 1.0) || std::trunc(v) != v) return false;
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

} // namespace

void MessageReader::operator()(const char* name, int32_t& value) {
    const nlohmann::json* member = Member(name);
    if (member && !ToInteger(*member, value)) Fail(name, "expected a whole number of 32 bits");
}

void MessageReader::operator()(const char* name, int64_t& value) {
    const nlohmann::json* member = Member(name);
    if (member && !ToInteger(*member, value)) Fail(name, "expected a whole number of 64 bits");
}

void MessageReader::operator()(const char* name, float& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!member->is_number()) return Fail(name, "expected a number");
    const double v = member->get<double>();
    // The negated test also catches NaN, and it runs before the cast because converting a double
    // outside float's range is undefined.
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return Fail(name, "number out of range");
    value = static_cast<float>(v);
}

void MessageReader::operator()(const char* name, bool& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!member->is_boolean()) return Fail(name, "expected true or false");
    value = member->get<bool>();
}

void MessageReader::operator()(const char* name, std::string& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!member->is_string()) return Fail(name, "expected a text");
    value = member->get<std::string>();
}

} // namespace nomlet::protocol
