#include "save/JsonTextWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "save/IsoDateTime.h"

namespace nomlet {

// Everything here runs in the save pass and is marked hot, so that the linker keeps it beside the
// pass's other code (see SaveDocManager::RunPass).
namespace {
// The longest text of one number: a sign and ten digits for an int32, twenty for an int64.
constexpr size_t kMaxInt32Text = 11;
constexpr size_t kMaxInt64Text = 20;

// Writes `value` at `at` (room for kMaxInt32Text bytes) and returns the end. The documents' numbers
// are mostly small (counts, levels, three-digit item ids): those take a branch and a few stores
// instead of the general conversion's length search.
[[gnu::hot]] char* PutInt32(char* at, int32_t value) {
    const auto small = static_cast<uint32_t>(value);
    if (small < 10) {
        *at = static_cast<char>('0' + small);
        return at + 1;
    }
    if (small < 100) {
        at[0] = static_cast<char>('0' + small / 10);
        at[1] = static_cast<char>('0' + small % 10);
        return at + 2;
    }
    if (small < 1000) {
        at[0] = static_cast<char>('0' + small / 100);
        at[1] = static_cast<char>('0' + small / 10 % 10);
        at[2] = static_cast<char>('0' + small % 10);
        return at + 3;
    }
    return std::to_chars(at, at + kMaxInt32Text, value).ptr;
}
} // namespace

[[gnu::hot]] JsonTextWriter::JsonTextWriter(const JsonWriterSettings& settings) : settings_(settings), out_(own_) {
    out_.resize(256);
    at_ = out_.data();
    end_ = at_ + out_.size();
    *at_++ = '{';
}

[[gnu::hot]] JsonTextWriter::JsonTextWriter(std::string& out, const JsonWriterSettings& settings) : settings_(settings), out_(out) {
    out_.resize(std::max<size_t>(out_.capacity(), 64));
    at_ = out_.data();
    end_ = at_ + out_.size();
    *at_++ = '{';
}

[[gnu::hot]] JsonTextWriter::~JsonTextWriter() {
    if (at_) out_.resize(static_cast<size_t>(at_ - out_.data()));
}

[[gnu::hot]] void JsonTextWriter::Grow(size_t bytes) {
    const size_t used = static_cast<size_t>(at_ - out_.data());
    out_.resize(std::max(2 * out_.size(), used + bytes));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

[[gnu::hot]] void JsonTextWriter::Put(std::string_view text) {
    char* at = Room(text.size());
    std::memcpy(at, text.data(), text.size());
    at_ = at + text.size();
}

[[gnu::hot]] void JsonTextWriter::Name(const char* name) {
    // Field names are short plain identifiers (nothing to escape), copied byte by byte: the
    // library's length and copy routines would be two more pieces of code to fetch on a pass
    // that runs once a second.
    size_t length = 0;
    while (name[length] != '\0') ++length;
    char* at = Room(length + 4);
    if (at - out_.data() > 1) *at++ = ',';
    *at++ = '"';
    for (size_t i = 0; i < length; ++i) *at++ = name[i];
    *at++ = '"';
    *at++ = ':';
    at_ = at;
}

[[gnu::hot]] void JsonTextWriter::Int(int64_t value) {
    char* at = Room(kMaxInt64Text);
    at_ = std::to_chars(at, at + kMaxInt64Text, value).ptr;
}

[[gnu::hot]] void JsonTextWriter::IntArray(const int32_t* values, size_t count) {
    char* at = Room(count * (kMaxInt32Text + 1) + 2);
    *at++ = '[';
    for (size_t i = 0; i < count; ++i) {
        if (i) *at++ = ',';
        at = PutInt32(at, values[i]);
    }
    *at++ = ']';
    at_ = at;
}

[[gnu::hot]] void JsonTextWriter::String(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        char* at = Room(text.size() + 2);
        *at++ = '"';
        std::memcpy(at, text.data(), text.size());
        at += text.size();
        *at++ = '"';
        at_ = at;
        return;
    }
    // Escapes, multi-byte characters and bytes that are not UTF-8 (replaced) take the library's
    // path, so that they come out exactly as the tree writer gives them.
    Put(nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

[[gnu::hot]] void JsonTextWriter::Date(const DateTime& value) {
    // Digits, signs and colons only: nothing to escape.
    char* at = Room(kMaxIsoDateTimeSize + 2);
    *at++ = '"';
    at = WriteIsoDateTime(at, value);
    *at++ = '"';
    at_ = at;
}

[[gnu::hot]] void JsonTextWriter::operator()(const char* name, const int32_t& value) {
    if (value == 0 && settings_.ignoreDefault) return;
    Name(name);
    Int(value);
}

[[gnu::hot]] void JsonTextWriter::operator()(const char* name, const double& value) {
    // JSON has no infinities: an overflowed amount is written saturated, never as null.
    constexpr double kMax = std::numeric_limits<double>::max();
    const double finite = std::isnan(value) ? 0.0 : std::clamp(value, -kMax, kMax);
    if (finite == 0.0 && settings_.ignoreDefault) return;
    Name(name);
    // The library's shortest round-trip form ("12.5", "3.0", "1e+300"): the very routine its tree
    // writer formats a finite number with, called without building a tree and a writer for it.
    constexpr size_t kRoom = 64;
    char* at = Room(kRoom);
    at_ = nlohmann::detail::to_chars(at, at + kRoom, finite);
}

[[gnu::hot]] void JsonTextWriter::operator()(const char* name, const bool& value) {
    if (!value && settings_.ignoreDefault) return;
    Name(name);
    Put(value ? std::string_view("true") : std::string_view("false"));
}

[[gnu::hot]] void JsonTextWriter::operator()(const char* name, const std::optional<std::string>& value) {
    if (!value) {
        if (!settings_.ignoreNull) {
            Name(name);
            Put("null");
        }
        return;
    }
    Name(name);
    String(*value);
}

[[gnu::hot]] void JsonTextWriter::operator()(const char* name, const DateTime& value) {
    if (value.Ticks() == 0 && settings_.ignoreDefault) return;
    Name(name);
    Date(value);
}

[[gnu::hot]] void JsonTextWriter::operator()(const char* name, const std::optional<std::vector<int32_t>>& value) {
    if (!value) {
        if (!settings_.ignoreNull) {
            Name(name);
            Put("null");
        }
        return;
    }
    Name(name);
    IntArray(value->data(), value->size());
}

[[gnu::hot]] void JsonTextWriter::operator()(const char* name, const IntMap& value) {
    Name(name);
    // One reservation for the whole map, `,"key":count` per member: a document holds maps of
    // dozens of members and is written on every pass that changes it.
    char* at = Room(value.size() * (2 * kMaxInt32Text + 4) + 2);
    *at++ = '{';
    bool first = true;
    for (const auto& [key, count] : value) {
        if (!first) *at++ = ',';
        first = false;
        *at++ = '"';
        at = PutInt32(at, key);
        *at++ = '"';
        *at++ = ':';
        at = PutInt32(at, count);
    }
    *at++ = '}';
    at_ = at;
}

[[gnu::hot]] void JsonTextWriter::Finish() {
    Put('}');
    out_.resize(static_cast<size_t>(at_ - out_.data()));
    at_ = end_ = nullptr;
}

[[gnu::hot]] std::string JsonTextWriter::Text() && {
    Finish();
    return std::move(out_);
}

} // namespace nomlet
