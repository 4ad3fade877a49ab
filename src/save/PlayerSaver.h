#pragma once
// Typed access to the engine's persistent preferences (the running engine's Prefs()). A bool is
// stored as the int 1 or 0. Main thread only; the engine writes changed preferences at the end
// of the frame.

#include <string>
#include <string_view>

namespace nomlet {

class PlayerSaver {
public:
    PlayerSaver() = delete;

    static void SaveData(std::string_view Key, int Value);
    static void SaveData(std::string_view Key, std::string_view Value);
    static void SaveData(std::string_view Key, const char* Value) { SaveData(Key, std::string_view(Value)); }
    static void SaveData(std::string_view Key, bool Value);
    static std::string GetDataForString(std::string_view key, std::string_view defaultValue);
    static int GetDataForInt(std::string_view key); // 0 when absent
    static bool GetDataForBool(std::string_view key, bool defultValue);
    static bool HasKey(std::string_view key);
};

} // namespace nomlet
