#pragma once
// Persistent key-value preferences (ints, floats, strings) in one JSON file, written atomically with
// owner-only permissions. A key holds one kind at a time: setting it with another kind replaces
// it. Changes are kept in memory until Save(); the engine saves dirty preferences at the end of
// each frame.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Result.h"

namespace nomlet {

class Preferences {
public:
    Preferences() = default; // in memory only (tests)
    explicit Preferences(std::filesystem::path file);

    // Reads the file. A damaged file is moved aside (to "<file>.damaged"), logged, and the store
    // starts empty; a missing file is an empty store.
    Status Load();
    Status Save();
    bool Dirty() const { return dirty_; }

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

private:
    using Value = std::variant<int, float, std::string>;
    void Put(std::string_view key, Value value);
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

} // namespace nomlet
