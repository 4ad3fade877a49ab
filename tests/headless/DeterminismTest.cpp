// A seeded scripted run of a few minutes of play (taps, waits, a challenge and its result,
// purchases, chests, a break) hashes the state lines it prints and compares the hash with the
// one stored here, so that any change of the game's behaviour shows up.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "headless/HeadlessGame.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// The hash of the state lines of kScript with seed 11 from 2026-03-02 09:00 UTC. When the
// game's behaviour changes on purpose, run this test, check that the new behaviour is the one
// wanted, and store the hash it prints.
constexpr uint64_t kExpectedHash = 16104416840914112944ull;

std::string Script() {
    std::string script = "signin\ncheat diamond 300\nchest kitchen 10\nchest outfit advert\nmerge\nstate\n";
    for (int i = 0; i < 30; ++i) script += "tap eat\nwait 0.2\ntap chew\nwait 0.2\ntap digest\nwait 0.2\n";
    script += "state\nbuy bite\nbuy mouth\nchallenge start\nwait 3.2\n";
    for (int i = 0; i < 80; ++i) script += "tap eat\nwait 0.15\ntap chew\nwait 0.15\ntap digest\nwait 0.15\n";
    script += "state\nclose ChallengeResultUI\nclose UnlockUI\nwait 1\nstate\nclose ChallengeResultUI\nwait 1\nstate\n";
    script += "dailygold\nwait 1\nclose GoldResultUI\nwait 1\nstate\ngoldfood\naway 1800\nclose OfflineUI\nwait 2\nstate\n";
    for (int i = 0; i < 40; ++i) script += "tap eat\nwait 0.2\ntap chew\nwait 0.2\ntap digest\nwait 0.2\n";
    script += "wait 60\nstate\nquit\n";
    return script;
}

uint64_t Fnv1a(const std::string& text, uint64_t hash = 1469598103934665603ull) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

TEST(DeterminismTest, ScriptedRunGivesTheStoredStateHash) {
    test::TempDir dir;
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dir.path();
    options.seed = 11;
    options.startUtcMs = 1772442000000; // 2026-03-02 09:00 UTC
    options.utcOffsetSeconds = 0;       // the same days wherever the test runs
    options.log = false;
    std::ostringstream out, err;
    {
        HeadlessGame game(options, out, err);
        ASSERT_TRUE(game.Start());
        std::istringstream in(Script());
        Status ran = game.RunScript(in);
        ASSERT_TRUE(ran) << ran.message();
    }
    uint64_t hash = Fnv1a("");
    int lines = 0;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) {
        if (line.empty() || line[0] != '{') continue;
        hash = Fnv1a(line + "\n", hash);
        ++lines;
    }
    EXPECT_EQ(lines, 8);
    // Its two adverts and its won challenge of the first food, as the events file has them.
    auto events = ReadWholeFile(dir.path() / "analytics.jsonl");
    ASSERT_TRUE(events) << events.message();
    std::map<std::string, int> counts;
    std::istringstream eventLines(*events);
    for (std::string line; std::getline(eventLines, line);) ++counts[nlohmann::json::parse(line).at("event").get<std::string>()];
    EXPECT_EQ(counts, (std::map<std::string, int>{{"food_unlock", 1}, {"total_ads", 2}}));
    EXPECT_EQ(hash, kExpectedHash)
        << "The game's behaviour changed: the same seeded script now gives other state lines.\n"
        << "If the change is intended, check the lines below, then store " << hash
        << " as kExpectedHash in tests/headless/DeterminismTest.cpp.\n"
        << out.str() << err.str();
}

} // namespace
} // namespace nomlet
