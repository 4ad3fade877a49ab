/*
 * Holds a JSON object of settings addressed by dotted keys, with an environment lookup laid over
 * it. Load reads a file and hands its text to Parse, which accepts only a top-level object. The
 * typed getters, Has, Require and Describe all read through Lookup, so an override shows in each
 * of them. Set changes only the JSON below, so a matching environment variable still wins over it.
 */
#include "engine/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"

namespace nomlet {

namespace {
using nlohmann::json;

// Walks "a.b.c" through nested objects.
const json* Find(const json& root, std::string_view key) {
    // The result points into root, so it holds only until that tree is changed.
    const json* node = &root;
    size_t start = 0;
    while (start <= key.size()) {
        size_t dot = key.find('.', start);
        std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
    return nullptr;
}

// Arrays and nulls count as leaves, and an empty object adds nothing. {"a":{"b":1,"c":[2]}} gives
// "a.b" and "a.c". The pointers refer to the caller's tree.
void Flatten(const json& node, const std::string& prefix, std::vector<std::pair<std::string, const json*>>& out) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
        }
    } else {
        out.emplace_back(prefix, &node);
    }
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
} // namespace

Settings::Settings(json values, EnvLookup env) : values_(std::move(values)), env_(std::move(env)) {}

Settings::EnvLookup Settings::ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        // Null means unset; a variable set to nothing still counts as an override, with empty
        // text.
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

Result<Settings> Settings::Load(const std::filesystem::path& file, EnvLookup env) {
    auto text = ReadWholeFile(file);
    if (!text) return MakeError("settings: " + text.message());
    return Parse(*text, file.string(), std::move(env));
}

Result<Settings> Settings::Parse(std::string_view text, std::string_view origin, EnvLookup env) {
    Result<json> values = ParseBoundedJson(text, "settings: " + std::string(origin));
    if (!values) return values.error();
    // Dotted keys need an object at the top, so an array or a bare number is refused even though
    // it is valid JSON.
    if (!values->is_object()) return MakeError("settings: " + std::string(origin) + " is not a JSON object");
    return Settings(std::move(values).value(), std::move(env));
}

std::string Settings::EnvName(std::string_view key) {
    std::string name = "NOMLET_";
    for (char c : key) {
        // Case and the dot are folded, so keys that differ only in case, or in "." against "_",
        // share one variable.
        name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// Looks for the words anywhere in the lowercased last part, so "save.aesKey" matches through "key"
// and so does "ui.keyboard".
bool Settings::IsSecret(std::string_view key) {
    size_t dot = key.rfind('.');
    std::string last = Lower(dot == std::string_view::npos ? key : key.substr(dot + 1));
    for (const char* word : {"secret", "key", "iv", "token", "password"}) {
        if (last.find(word) != std::string::npos) return true;
    }
    return false;
}

std::optional<json> Settings::Lookup(std::string_view key) const {
    const json* fileValue = Find(values_, key);
    // An empty std::function throws when called, and a default-constructed Settings has one.
    if (env_) {
        if (auto text = env_(EnvName(key))) {
            // A string setting keeps its text: "123" stays a string there, but becomes a number
            // where the file holds one. With no file value the text also stays a string, so GetInt
            // then reports an error.
            if (fileValue && !fileValue->is_string()) {
                // A value that does not read as JSON is taken as text.
                if (Result<json> parsed = ParseBoundedJson(*text, EnvName(key))) return std::move(parsed).value();
            }
            return json(*text);
        }
    }
    if (fileValue) return *fileValue;
    return std::nullopt;
}

bool Settings::Has(std::string_view key) const { return Lookup(key).has_value(); }

Result<std::string> Settings::GetString(std::string_view key) const {
    auto value = Lookup(key);
    if (!value) return MakeError("setting " + std::string(key) + " is missing");
    if (!value->is_string()) return MakeError("setting " + std::string(key) + " must be a string");
    return value->get<std::string>();
}

Result<int64_t> Settings::GetInt(std::string_view key) const {
    auto value = Lookup(key);
    if (!value) return MakeError("setting " + std::string(key) + " is missing");
    // A number written 3.0 is a float to the JSON library and is refused here; GetDouble takes
    // both 3 and 3.0.
    if (!value->is_number_integer()) return MakeError("setting " + std::string(key) + " must be an integer");
    return value->get<int64_t>();
}

Result<double> Settings::GetDouble(std::string_view key) const {
    auto value = Lookup(key);
    if (!value) return MakeError("setting " + std::string(key) + " is missing");
    if (!value->is_number()) return MakeError("setting " + std::string(key) + " must be a number");
    return value->get<double>();
}

Result<bool> Settings::GetBool(std::string_view key) const {
    auto value = Lookup(key);
    if (!value) return MakeError("setting " + std::string(key) + " is missing");
    if (!value->is_boolean()) return MakeError("setting " + std::string(key) + " must be true or false");
    return value->get<bool>();
}

Status Settings::Require(std::initializer_list<std::string_view> stringKeys) const {
    std::string problems;
    // Goes on after a failure, so one start reports all the bad keys, joined by "; ".
    for (auto key : stringKeys) {
        auto value = GetString(key);
        if (!value) problems += (problems.empty() ? "" : "; ") + value.message();
    }
    if (problems.empty()) return Status::Ok();
    return MakeError(problems);
}

void Settings::Set(std::string_view key, json value) {
    json* node = &values_;
    size_t start = 0;
    for (;;) {
        size_t dot = key.find('.', start);
        std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        // A value in the way is replaced: setting "a.b" to 1 over {"a":5} leaves {"a":{"b":1}}.
        // This also turns the null that operator[] creates for a missing part into an object.
        if (!node->is_object()) *node = json::object();
        if (dot == std::string_view::npos) {
            (*node)[part] = std::move(value);
            return;
        }
        node = &(*node)[part];
        start = dot + 1;
    }
}

std::string Settings::Describe() const {
    std::vector<std::pair<std::string, const json*>> flat;
    // The pointers in flat stay good because nothing below changes values_.
    Flatten(values_, "", flat);
    std::ostringstream out;
    for (const auto& [key, value] : flat) {
        out << key << " = ";
        if (IsSecret(key)) {
            out << "(hidden)";
        } else {
            auto effective = Lookup(key);
            // A name that itself contains a dot flattens to a path that Lookup splits and may not
            // find; the file's own value is printed then.
            out << (effective ? effective->dump() : value->dump());
        }
        out << '\n';
    }
    return out.str();
}

} // namespace nomlet
