// The game's sound end to end: the shipped sounds through the build's bundles, on the null device
// the headless game plays on, heard at the moments the game plays them.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/NullAudioDevice.h"
#include "headless/HeadlessGame.h"
#include "services/AudioManager.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Each test starts a fresh headless game on its own temporary folder, drives it with script text
// through Heard and checks the clip names the null device reports as playing. Playing is a
// snapshot of this moment, while Heard gathers the snapshots taken over a stretch of play. So a
// sound that should have occurred is looked up in Heard's result, and one that should have stopped
// is checked with Playing afterwards.
class GameSoundTest : public testing::Test {
protected:
    void SetUp() override {
        GameOptions options = test::ShippedGameOptions();
        options.dataDir = dir.path();
        options.startUtcMs = 1772442000000; // 2026-03-02 09:00 UTC
        options.log = false;
        game = std::make_unique<HeadlessGame>(std::move(options), out, err);
        ASSERT_TRUE(game->Start()) << err.str();
    }
    // Runs even when SetUp ended in a fatal failure; game is null only if its construction did not
    // complete.
    void TearDown() override {
        if (game) {
            EXPECT_TRUE(game->Quit());
        }
    }

    // The cast to a reference throws std::bad_cast if the engine runs on another device, so a test
    // cannot go on with the wrong one.
    NullAudioDevice& Device() { return dynamic_cast<NullAudioDevice&>(Engine::Current().Audio()); }
    // Two voices of one clip give a single name, so this tells whether a clip plays, not how many
    // times.
    std::set<std::string> Playing() {
        std::set<std::string> names;
        for (const auto& voice : Device().PlayingVoices()) names.insert(voice.clipName);
        return names;
    }
    // Runs `script` line by line, its waits in steps of 0.05 s, then `seconds` more of play; the
    // clips heard meanwhile.
    std::set<std::string> Heard(const std::string& script, double seconds) {
        // Clips already playing at the call count as heard, so a name's presence in the result
        // does not prove that it began during the script.
        std::set<std::string> heard = Playing();
        auto run = [&](const std::string& line) {
            std::istringstream in(line + "\n");
            EXPECT_TRUE(game->RunScript(in)) << line << ": " << err.str();
            for (const std::string& name : Playing()) heard.insert(name);
        };
        auto wait = [&](double total) {
            // Rounds up to whole steps: 0.2 gives four, 0.12 gives three, 0 gives none. The 1e-9
            // prevents an extra step when the rounded sum of 0.05s ends just below the total.
            for (double t = 0; t < total - 1e-9; t += 0.05) run("wait 0.05");
        };
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            // Handing a long wait over whole would sample only at its end and miss a short clip
            // that started and finished inside it.
            if (line.rfind("wait ", 0) == 0) wait(std::stod(line.substr(5)));
            else run(line);
        }
        wait(seconds);
        return heard;
    }

    // Members are destroyed in reverse order, so the game goes before the streams it writes to and
    // the folder it saves in.
    test::TempDir dir;
    std::ostringstream out, err;
    std::unique_ptr<HeadlessGame> game;
};

TEST_F(GameSoundTest, TheAgesMusicTheEatingSoundsAndTheChallengesMusicPlayInTurn) {
    EXPECT_EQ(AudioManager::Instance().TemplateCount(), 21u) << "every shipped sound has its template";
    EXPECT_EQ(Playing(), std::set<std::string>{"Sound/BGM1"}) << "the first age's music from the start";

    // Once the first food is on the table, a tap takes it up, the next ones bite it.
    const std::set<std::string> eating = Heard("wait 2\ntap eat\nwait 0.3\ntap eat\nwait 0.3\ntap eat\n", 0.5);
    EXPECT_TRUE(eating.count("Sound/TakeFood")) << "heard: " << testing::PrintToString(eating);
    EXPECT_TRUE(eating.count("Sound/EatFood")) << "heard: " << testing::PrintToString(eating);
    const std::set<std::string> chewing = Heard("tap chew\nwait 0.2\ntap chew\n", 0.5);
    EXPECT_TRUE(chewing.count("Sound/ChewFood")) << "heard: " << testing::PrintToString(chewing);
    // The result is dropped because it would still contain the chewing clip from its first sample.
    Heard("wait 5\n", 0);
    EXPECT_FALSE(Playing().count("Sound/ChewFood")) << "the chewing sound ends with the chewing";

    const std::set<std::string> challenge = Heard("challenge start\nwait 5\n", 0.1);
    EXPECT_TRUE(challenge.count("Sound/Challenge"));
    EXPECT_FALSE(Playing().count("Sound/BGM1"));
    const std::set<std::string> result = Heard("challenge giveup\n", 1.5);
    EXPECT_TRUE(result.count("Sound/ChallengeFail")) << "heard: " << testing::PrintToString(result) << err.str();
    EXPECT_FALSE(Playing().count("Sound/Challenge")) << "the result screen stops the music";
    Heard("close ChallengeResultUI\n", 0.2);
    EXPECT_TRUE(Playing().count("Sound/BGM1")) << "closing the result brings the age's music back";
}

TEST_F(GameSoundTest, AnAgeOfTheNextTypeBringsItsOwnMusic) {
    // Ages 2 to 4 share the first type's music; age 5 is of type 2.
    std::string script;
    for (int level = 2; level <= 5; ++level) {
        // Level 2 equips 102, 202 and so on to 802, one per slot, before its age up.
        for (int slot = 1; slot <= 8; ++slot) script += "cheat equip " + std::to_string(slot * 100 + level) + "\n";
        script += "age up\nwait 0.5\n";
        // Plays levels 2 to 4 and empties the script, so that the last call runs only the lines of
        // level 5.
        if (level == 4) {
            Heard(script, 0);
            script.clear();
            EXPECT_EQ(Playing().count("Sound/BGM1"), 1u) << err.str();
        }
    }
    Heard(script, 0.5);
    EXPECT_TRUE(Playing().count("Sound/BGM2")) << err.str();
    EXPECT_FALSE(Playing().count("Sound/BGM1"));
}

TEST_F(GameSoundTest, TheSettingsSwitchesSilenceTheirGroupAndAreRemembered) {
    Heard("open SettingUICtrl\nwait 0.5\nclick SettingUI:Panel/MusicToggle\n", 0.1);
    EXPECT_FALSE(AudioManager::IsEnableMusic()) << err.str() << out.str();
    EXPECT_TRUE(AudioManager::IsEnableSfx());
    // Switching off lowers the group's volume and leaves its voices running, so Playing cannot
    // show it.
    EXPECT_EQ(Device().GroupVolumeDb(MixerGroup::Music), IAudioDevice::kSilentDb);
    EXPECT_TRUE(Playing().count("Sound/BGM1")) << "the track goes on, unheard";

    // Clicks toggle, so this relies on the music being off and the settings window open from the
    // steps above.
    Heard("click SettingUI:Panel/SfxToggle\nclick SettingUI:Panel/MusicToggle\n", 0.1);
    EXPECT_TRUE(AudioManager::IsEnableMusic());
    EXPECT_FALSE(AudioManager::IsEnableSfx());
    EXPECT_EQ(Device().GroupVolumeDb(MixerGroup::Effects), IAudioDevice::kSilentDb);
    EXPECT_GT(Device().GroupVolumeDb(MixerGroup::Music), IAudioDevice::kSilentDb);
}

} // namespace
} // namespace nomlet
