/*
 * Forwards typed reads and writes to the preferences of the running engine, which is looked up
 * anew on each call rather than kept.
 */
#include "save/PlayerSaver.h"

#include "engine/Engine.h"

namespace nomlet {

namespace {
Preferences& Prefs() { return Engine::Current().Prefs(); }
} // namespace

void PlayerSaver::SaveData(std::string_view Key, int Value) { Prefs().SetInt(Key, Value); }

void PlayerSaver::SaveData(std::string_view Key, std::string_view Value) { Prefs().SetString(Key, Value); }

void PlayerSaver::SaveData(std::string_view Key, bool Value) { Prefs().SetInt(Key, Value ? 1 : 0); }

std::string PlayerSaver::GetDataForString(std::string_view key, std::string_view defaultValue) {
    return Prefs().HasKey(key) ? Prefs().GetString(key, defaultValue) : std::string(defaultValue);
}

int PlayerSaver::GetDataForInt(std::string_view key) { return Prefs().GetInt(key, 0); }

bool PlayerSaver::GetDataForBool(std::string_view key, bool defultValue) {
    if (!Prefs().HasKey(key)) return defultValue;
    // Only 1 reads as true: a key holding another int, say 2 saved through the int overload, gives
    // false, and defultValue plays no part.
    return Prefs().GetInt(key, 0) == 1;
}

bool PlayerSaver::HasKey(std::string_view key) { return Prefs().HasKey(key); }

} // namespace nomlet
