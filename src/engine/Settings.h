#pragma once
// Build settings: addresses, ids, keys and secrets. The development values live in
// settings/nomlet.json; a --settings file replaces that file, and environment variables override
// single values (the key "save.aesKey" is overridden by NOMLET_SAVE_AESKEY).
//
// Values of secret settings (any key whose last part contains "secret", "key", "iv", "token" or
// "password") are never logged or shown: Describe() masks them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace nomlet {

class Settings {
public:
    using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

    Settings() = default;
    explicit Settings(nlohmann::json values, EnvLookup env = {});

    // Reads the settings file; env defaults to the process environment.
    static Result<Settings> Load(const std::filesystem::path& file, EnvLookup env = ProcessEnvironment());
    static Result<Settings> Parse(std::string_view text, std::string_view origin, EnvLookup env = ProcessEnvironment());
    static EnvLookup ProcessEnvironment();
    // The environment variable that overrides a key: "backend.baseUrl" -> "NOMLET_BACKEND_BASEURL".
    static std::string EnvName(std::string_view key);
    static bool IsSecret(std::string_view key);

    Result<std::string> GetString(std::string_view key) const;
    Result<int64_t> GetInt(std::string_view key) const;
    Result<double> GetDouble(std::string_view key) const;
    Result<bool> GetBool(std::string_view key) const;
    bool Has(std::string_view key) const;

    // A start-up check: every key is present and of the expected kind. The error names every
    // missing or malformed key (never a value).
    Status Require(std::initializer_list<std::string_view> stringKeys) const;

    void Set(std::string_view key, nlohmann::json value); // tests and embedded services
    // Every setting with secrets masked, one "key = value" per line.
    std::string Describe() const;
    // The file's values and the environment lookup over them, to rebuild the same settings where
    // this object cannot go (the korvixd module).
    const nlohmann::json& FileValues() const { return values_; }
    const EnvLookup& Environment() const { return env_; }

private:
    // The effective value: environment first, then the file. Environment values are text and are
    // converted to the file value's kind when the file has one.
    std::optional<nlohmann::json> Lookup(std::string_view key) const;

    nlohmann::json values_ = nlohmann::json::object();
    EnvLookup env_;
};

} // namespace nomlet
