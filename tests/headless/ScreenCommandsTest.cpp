// The chest and equipment screens played through their script commands, as a player presses
// them: diamond prices, a seeded batch, the daily advert allowance at the local midnight and the
// merge at the last level, checked against the save documents the run leaves.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Settings.h"
#include "headless/HeadlessGame.h"
#include "save/SaveCipher.h"
#include "save/SaveDocManager.h"
#include "save/SaveStore.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

constexpr int64_t kStartMs = 1772442000000; // 2026-03-02 09:00 UTC

struct Played {
    Status status;
    std::string errors;
    nlohmann::json state; // the last "state" line printed, if any
    std::map<std::string, nlohmann::json> docs; // the save documents after the run, by key
};

Played Play(const std::string& script, uint64_t seed = 1, int64_t startMs = kStartMs, std::optional<int> utcOffsetSeconds = std::nullopt) {
    test::TempDir dir;
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dir.path();
    options.seed = seed;
    options.startUtcMs = startMs;
    options.utcOffsetSeconds = utcOffsetSeconds;
    options.log = false;
    std::ostringstream out, err;
    Played run;
    {
        HeadlessGame game(options, out, err);
        run.status = game.Start();
        std::istringstream in(script);
        if (run.status) run.status = game.RunScript(in);
    }
    run.errors = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '{') run.state = nlohmann::json::parse(line);
    }
    auto settings = Settings::Load(test::SourceDir() / "settings/nomlet.json");
    EXPECT_TRUE(settings.ok());
    auto cipher = SaveCipher::Create(*settings->GetString("save.aesKey"), *settings->GetString("save.aesIv"));
    EXPECT_TRUE(cipher.ok());
    SaveStore store(dir.path() / "Doc", *cipher);
    for (std::string_view key : SaveDocManager::kDocKeys) {
        auto text = store.ReadText(key);
        if (text && !text->empty()) run.docs[std::string(key)] = nlohmann::json::parse(*text);
    }
    return run;
}

int Diamonds(const Played& run) { return run.docs.at("Game").value("Diamonds", 0); }
int ItemCount(const Played& run, int id) { return run.docs.at("Attribute").at("EquipCount").value(std::to_string(id), 0); }
int ItemsOwned(const Played& run) {
    int total = 0;
    for (int type = 1; type <= 8; ++type) {
        for (int level = 1; level <= 20; ++level) total += ItemCount(run, type * 100 + level);
    }
    return total;
}
int Chest(const Played& run, const char* field, int kind) { return run.docs.at("Chest")[field][kind].get<int>(); }

// Each diamond button with exactly its price opens its chests; one diamond short shows the tip,
// spends nothing and opens nothing.
TEST(ScreenCommandsTest, ChestButtonsTakeTheirPriceOrRefuseOneDiamondShort) {
    struct Row {
        const char* button;
        int price;
        int chests;
    } rows[] = {{"1", 30, 1}, {"10", 270, 10}, {"20", 500, 20}};
    for (const Row& row : rows) {
        for (int shortBy : {0, 1}) {
            SCOPED_TRACE(std::string(row.button) + (shortBy ? " one short" : " exact"));
            const int given = row.price - shortBy;
            Played base = Play("cheat diamond " + std::to_string(given) + "\n");
            Played run = Play("cheat diamond " + std::to_string(given) + "\nchest room " + row.button + "\n");
            ASSERT_TRUE(run.status) << run.status.message();
            if (shortBy) {
                EXPECT_NE(run.errors.find("not enough diamonds"), std::string::npos) << run.errors;
                EXPECT_EQ(Diamonds(run), given);
                EXPECT_EQ(run.docs.at("Chest"), base.docs.at("Chest")) << "no chest opened";
                EXPECT_EQ(ItemsOwned(run), ItemsOwned(base)) << "no item granted";
            } else {
                EXPECT_EQ(Diamonds(run), 0);
                EXPECT_EQ(ItemsOwned(run), ItemsOwned(base) + row.chests) << "one item per chest";
                EXPECT_EQ(run.errors.find("note:"), std::string::npos) << run.errors;
            }
        }
    }
}

// Twenty chests of one kind cross three levels (3, 5 and 8 openings) and land at level 4 with 4
// openings counted; the same seed draws the same twenty items, another seed other ones.
TEST(ScreenCommandsTest, BatchOfTwentyChestsIsSeededAndCrossesLevels) {
    const std::string script = "cheat diamond 500\nchest kitchen 20\n";
    Played first = Play(script, 7);
    Played again = Play(script, 7);
    Played other = Play(script, 8);
    ASSERT_TRUE(first.status) << first.status.message();
    EXPECT_EQ(Chest(first, "ChestLv", 0), 4);
    EXPECT_EQ(Chest(first, "ChestOpenCount", 0), 4);
    EXPECT_EQ(Chest(first, "ChestLv", 1), 1) << "other kinds stay";
    const int start = ItemsOwned(Play(""));
    EXPECT_EQ(ItemsOwned(first), start + 20);
    EXPECT_EQ(first.docs.at("Attribute"), again.docs.at("Attribute")) << "the same seed draws the same items";
    EXPECT_NE(first.docs.at("Attribute")["EquipCount"], other.docs.at("Attribute")["EquipCount"]) << "the seed reaches the draws";
    for (int type : {2, 4, 5, 6, 7, 8}) {
        for (int level = 2; level <= 20; ++level) EXPECT_EQ(ItemCount(first, type * 100 + level), 0) << "the kitchen chest gives knives and pots only";
    }
}

// Three advert openings a day per kind, 900 s apart. Starting at 23:00 local time, the fourth is
// refused; in a zone eight hours east of UTC the next attempt falls after the local midnight,
// whose new day gives three again; at UTC the same instants stay within one day.
TEST(ScreenCommandsTest, ChestAdvertAllowanceRefillsAtTheLocalMidnight) {
    constexpr int64_t k1500Utc = 1772463600000; // 2026-03-02 15:00 UTC: 23:00 at UTC+08:00
    const std::string script =
        "chest kitchen advert\nwait 900\nchest kitchen advert\nwait 900\nchest kitchen advert\nwait 900\n"
        "chest kitchen advert\nwait 900\nchest kitchen advert\n";
    struct Row {
        const char* label;
        int utcOffsetSeconds;
        int refusals; // attempts refused for the day's allowance
        int left;     // openings left at the end
    } rows[] = {{"UTC+08:00", 8 * 3600, 1, 2}, {"UTC", 0, 2, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Played run = Play(script, 1, k1500Utc, row.utcOffsetSeconds);
        ASSERT_TRUE(run.status) << run.status.message();
        int refusals = 0;
        for (size_t at = run.errors.find("no advert openings left today"); at != std::string::npos;
             at = run.errors.find("no advert openings left today", at + 1)) {
            ++refusals;
        }
        EXPECT_EQ(refusals, row.refusals) << run.errors;
        EXPECT_EQ(Chest(run, "AdRemainCount", 0), row.left);
        EXPECT_EQ(Chest(run, "AdRemainCount", 1), 3) << "each kind has its own allowance";
        EXPECT_EQ(run.errors.find("cooling down"), std::string::npos) << "900 s apart is enough: " << run.errors;
    }
}

// Each menu command taps its screen's button; a refusal the screen shows (a level that does not
// rise, a balance that does not move) is a note in words and changes nothing in the save, a button
// the layout lacks is a note naming the layout and the path, and the screen is closed again either
// way so that the next command finds the main screen.
TEST(ScreenCommandsTest, MenuCommandsPressTheirButtonAndCloseTheScreen) {
    struct Row {
        const char* label;
        const char* setup;
        const char* command;
        const char* note; // the refusal noted, or nullptr when the press works
    } rows[] = {
        {"an attribute short of gold", "", "buy stomach", "note: buy stomach: not enough gold: level 2 costs"},
        {"an attribute bought", "cheat gold 100000\n", "buy stomach", nullptr},
        {"an age without its items", "", "age up", "age 2 needs an item of that level in every equipment type"},
        {"an item not owned", "", "equip 105", "item 105 is not owned"},
        {"the item worn", "", "equip 101", "item 101 is already equipped"},
        {"an item the screen does not list", "", "equip 199", "has no button EquipItem_199/Button"},
        {"an owned item worn", "cheat equip 102\n", "equip 102", nullptr},
        // Its type's row lies below the list's view and the item right of the row's own.
        {"an item down the list and across its row", "cheat equip 720\n", "equip 720", nullptr},
        {"a locked food", "", "food 5", "food 5 is not unlocked"},
        {"a food the list does not have", "", "food 99999", "has no button FoodTypeItem_99999/Button"},
        {"an unlocked food served", "cheat food\nwait 1\nclose UnlockUI\n", "food 2", nullptr},
        {"an achievement not reached", "", "achieve 3", "achievement 3 has nothing to claim"},
        {"a second sign-in", "signin\n", "signin", "already signed in today"},
        {"a chest one diamond short", "cheat diamond 29\n", "chest kitchen 1", "note: not enough diamonds: 30 needed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Played base = Play(std::string(row.setup) + "state\n");
        Played run = Play(std::string(row.setup) + row.command + "\nstate\n");
        ASSERT_TRUE(run.status) << run.status.message();
        EXPECT_EQ(run.state["windows"], nlohmann::json::array()) << "the screen is closed again";
        if (row.note) {
            EXPECT_NE(run.errors.find(row.note), std::string::npos) << run.errors;
            for (const char* key : {"Attribute", "Chest", "SignIn", "Achievement"}) EXPECT_EQ(run.docs.at(key), base.docs.at(key)) << key;
            EXPECT_EQ(run.state["gold"], base.state["gold"]);
            EXPECT_EQ(run.state["diamonds"], base.state["diamonds"]);
        } else {
            EXPECT_EQ(run.errors.find("note:"), std::string::npos) << run.errors;
            EXPECT_NE(run.docs.at("Attribute"), base.docs.at("Attribute")) << "the press changed nothing";
        }
    }
}

// The merge never combines the last level; the level below it merges into it.
TEST(ScreenCommandsTest, MergeStopsAtTheLastLevel) {
    struct Row {
        const char* label;
        const char* grants;
        int count119, count120;
    } rows[] = {
        {"three of the last level stay three", "cheat equip 120 3\n", 0, 3},
        {"the level below merges into the last", "cheat equip 119 7\ncheat equip 120 5\n", 1, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Played run = Play(std::string(row.grants) + "merge\n");
        ASSERT_TRUE(run.status) << run.status.message();
        EXPECT_EQ(ItemCount(run, 119), row.count119);
        EXPECT_EQ(ItemCount(run, 120), row.count120);
        EXPECT_EQ(run.docs.at("Attribute")["Equipment"][0], 120) << "the best knife is worn";
    }
}

} // namespace
} // namespace nomlet
