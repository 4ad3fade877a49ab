/*
 * Keeps typed values in one sorted map and moves them to and from a JSON document with a section
 * per kind. Load() replaces the map, the getters and setters work on memory alone, and Save()
 * writes the whole map back. Value changes go through Put() or the deletes, which raise the dirty
 * flag; Load() and a successful Save() clear it.
 */
#include "engine/Preferences.h"

#include <bit>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/BoundedJson.h"

namespace nomlet {

using nlohmann::json;

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {}

// Drops unsaved changes before anything is read, so even a failed read leaves an empty, unmodified
// store. With no path there is nothing to read and the call succeeds.
Status Preferences::Load() {
    values_.clear();
    dirty_ = false;
    if (file_.empty()) return Status::Ok();
    auto text = ReadWholeFile(file_);
    if (!text) {
        if (text.error().code == kFileMissing) return Status::Ok();
        return text.status();
    }
    Result<json> parsed = ParseBoundedJson(*text, "");
    json doc = parsed ? std::move(parsed).value() : json();
    std::string problem = parsed ? "not a JSON object of int, float and string values" : parsed.message();
    // A missing section is fine, but one of the wrong type condemns the whole file: {"int": 5} is
    // damaged, {} is an empty store. The section lookups below rely on this check, since value()
    // throws on anything but an object.
    bool valid = doc.is_object();
    if (valid) {
        for (const char* kind : {"int", "float", "string"}) {
            if (doc.contains(kind) && !doc[kind].is_object()) valid = false;
        }
    }
    if (!valid) {
        std::error_code ec;
        std::filesystem::path aside = file_;
        aside += ".damaged";
        std::filesystem::rename(file_, aside, ec);
        Log::Error("preferences: {0} is damaged ({1}); moved aside to {2}, starting empty", file_.string(),
                   problem, aside.string());
        return Status::Ok();
    }
    // Named copies, because items() only refers to its object and a temporary would be gone before
    // the loop ran.
    const json ints = doc.value("int", json::object());
    const json floats = doc.value("float", json::object());
    const json strings = doc.value("string", json::object());
    // Entries of the wrong type are skipped one by one. The map is filled directly, not through
    // Put(), so loading leaves the store clean. A key found in several sections ends with the last
    // one read: string over float over int.
    for (auto& [key, value] : ints.items()) {
        if (value.is_number_integer()) values_[key] = value.get<int>();
    }
    for (auto& [key, value] : floats.items()) {
        // Whole numbers count too, so 1 in the float section loads as 1.0f.
        if (value.is_number()) values_[key] = value.get<float>();
    }
    for (auto& [key, value] : strings.items()) {
        if (value.is_string()) values_[key] = value.get<std::string>();
    }
    return Status::Ok();
}

Status Preferences::Save() {
    if (file_.empty()) {
        dirty_ = false;
        return Status::Ok();
    }
    json doc = {{"int", json::object()}, {"float", json::object()}, {"string", json::object()}};
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value)) doc["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&value)) doc["float"][key] = *f;
        else doc["string"][key] = std::get<std::string>(value);
    }
    Status written = WriteFileAtomically(file_, doc.dump(), FileMode::OwnerOnly);
    // After a failed write the flag stays set, so a caller that checks Dirty() can try again.
    if (written) dirty_ = false;
    return written;
}

// No conversion between kinds: after SetFloat("x", 2), GetInt("x", 7) returns 7, just as for an
// absent key.
int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(fallback);
}

void Preferences::Put(std::string_view key, Value value) {
    // Setting what a key already holds changes nothing to write (a start sets several keys to
    // the values they have).
    auto it = values_.find(key);
    if (it != values_.end()) {
        const auto* was = std::get_if<float>(&it->second);
        const auto* now = std::get_if<float>(&value);
        // Floats by their bits: -0 is written apart from 0, and a NaN is still a value.
        const bool same = was && now ? std::bit_cast<uint32_t>(*was) == std::bit_cast<uint32_t>(*now) : it->second == value;
        // Variants of different kinds never compare equal, so int 1 over float 1 counts as a
        // change and replaces the kind.
        if (same) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, Value(value)); }

void Preferences::SetFloat(std::string_view key, float value) { Put(key, Value(value)); }

void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, Value(std::string(value))); }

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Preferences::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

} // namespace nomlet
