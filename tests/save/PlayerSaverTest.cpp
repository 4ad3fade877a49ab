/*
 * Checks how the static preference helpers store and read back ints, strings and bools, and which
 * fallback a missing key gives.
 */
#include "save/PlayerSaver.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "save/PrefsName.h"

namespace nomlet {
namespace {

TEST(PlayerSaverTest, StoresIntsStringsAndBoolsAsInts) {
    // Must live through the whole test, because the saved values are read from its Prefs.
    Engine engine;
    EXPECT_FALSE(PlayerSaver::HasKey(PrefsName::IsFirstGame));
    EXPECT_EQ(PlayerSaver::GetDataForInt(PrefsName::IsFirstGame), 0);
    EXPECT_TRUE(PlayerSaver::GetDataForBool("DisableMusic", true));
    EXPECT_EQ(PlayerSaver::GetDataForString(PrefsName::NowGameVersion, "none"), "none");

    PlayerSaver::SaveData(PrefsName::IsFirstGame, 1);
    PlayerSaver::SaveData(PrefsName::NowGameVersion, "0.1.0"); // a literal is text, not a bool
    PlayerSaver::SaveData("DisableMusic", false);
    EXPECT_EQ(PlayerSaver::GetDataForInt(PrefsName::IsFirstGame), 1);
    EXPECT_EQ(PlayerSaver::GetDataForString(PrefsName::NowGameVersion, ""), "0.1.0");
    EXPECT_FALSE(PlayerSaver::GetDataForBool("DisableMusic", true));
    // With 7 as the fallback, a result of 0 proves that false was stored as an int.
    EXPECT_EQ(engine.Prefs().GetInt("DisableMusic", 7), 0);
    PlayerSaver::SaveData("DisableMusic", 2);
    EXPECT_FALSE(PlayerSaver::GetDataForBool("DisableMusic", true)); // only 1 is true
}

} // namespace
} // namespace nomlet
