#include "save/JsonTextWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "save/IsoDateTime.h"

namespace nomlet {

JsonTextWriter::JsonTextWriter(const JsonWriterSettings& settings) : settings_(settings), out_(own_) {
    out_.reserve(256);
    out_ += '{';
}

JsonTextWriter::JsonTextWriter(std::string& out, const JsonWriterSettings& settings) : settings_(settings), out_(out) {
    out_.assign(1, '{');
}

void JsonTextWriter::Name(const char* name) {
    if (out_.size() > 1) out_ += ',';
    out_ += '"';
    out_ += name; // field names are plain identifiers: nothing to escape
    out_ += "\":";
}

void JsonTextWriter::Int(int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, end);
}

void JsonTextWriter::IntArray(const int32_t* values, size_t count) {
    out_ += '[';
    char element[16];
    for (size_t i = 0; i < count; ++i) {
        char* at = element;
        if (i) *at++ = ',';
        at = std::to_chars(at, element + sizeof element, values[i]).ptr;
        out_.append(element, at);
    }
    out_ += ']';
}

void JsonTextWriter::String(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        out_ += '"';
        out_ += text;
        out_ += '"';
        return;
    }
    // Escapes, multi-byte characters and bytes that are not UTF-8 (replaced) take the library's
    // path, so that they come out exactly as the tree writer gives them.
    out_ += nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonTextWriter::Date(const DateTime& value) {
    // Digits, signs and colons only: nothing to escape.
    out_ += '"';
    AppendIsoDateTime(out_, value);
    out_ += '"';
}

void JsonTextWriter::operator()(const char* name, const int32_t& value) {
    if (value == 0 && settings_.ignoreDefault) return;
    Name(name);
    Int(value);
}

void JsonTextWriter::operator()(const char* name, const double& value) {
    // JSON has no infinities: an overflowed amount is written saturated, never as null.
    constexpr double kMax = std::numeric_limits<double>::max();
    const double finite = std::isnan(value) ? 0.0 : std::clamp(value, -kMax, kMax);
    if (finite == 0.0 && settings_.ignoreDefault) return;
    Name(name);
    // The library's shortest round-trip form ("12.5", "3.0", "1e+300"): the very routine its tree
    // writer formats a finite number with, called without building a tree and a writer for it.
    char buffer[64];
    out_.append(buffer, nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, finite));
}

void JsonTextWriter::operator()(const char* name, const bool& value) {
    if (!value && settings_.ignoreDefault) return;
    Name(name);
    out_ += value ? "true" : "false";
}

void JsonTextWriter::operator()(const char* name, const std::optional<std::string>& value) {
    if (!value) {
        if (!settings_.ignoreNull) {
            Name(name);
            out_ += "null";
        }
        return;
    }
    Name(name);
    String(*value);
}

void JsonTextWriter::operator()(const char* name, const DateTime& value) {
    if (value.Ticks() == 0 && settings_.ignoreDefault) return;
    Name(name);
    Date(value);
}

void JsonTextWriter::operator()(const char* name, const std::optional<std::vector<int32_t>>& value) {
    if (!value) {
        if (!settings_.ignoreNull) {
            Name(name);
            out_ += "null";
        }
        return;
    }
    Name(name);
    IntArray(value->data(), value->size());
}

void JsonTextWriter::operator()(const char* name, const IntMap& value) {
    Name(name);
    out_ += '{';
    // Each member goes out in one append, `,"key":count`, from a buffer on the stack: a document
    // holds maps of dozens of members and is written on every pass that changes it.
    char member[2 * 20 + 5];
    bool first = true;
    for (const auto& [key, count] : value) {
        char* at = member;
        if (!first) *at++ = ',';
        first = false;
        *at++ = '"';
        at = std::to_chars(at, member + sizeof member, key).ptr;
        *at++ = '"';
        *at++ = ':';
        at = std::to_chars(at, member + sizeof member, count).ptr;
        out_.append(member, at);
    }
    out_ += '}';
}

void JsonTextWriter::Finish() { out_ += '}'; }

std::string JsonTextWriter::Text() && {
    Finish();
    return std::move(out_);
}

} // namespace nomlet
