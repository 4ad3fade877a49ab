// The headless game end to end: scripts against the shipped data, the bundles of the build and
// save files in a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Settings.h"
#include "gameplay/Tools.h"
#include "headless/HeadlessGame.h"
#include "platform/TapSDKManager.h"
#include "save/SaveCipher.h"
#include "save/SaveDocManager.h"
#include "save/SaveStore.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// 2026-03-02 09:00 UTC.
constexpr int64_t kStartMs = 1772442000000;

GameOptions Options(const std::filesystem::path& dataDir, uint64_t seed, int64_t startMs = kStartMs,
                    std::optional<int> utcOffsetSeconds = std::nullopt) {
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dataDir;
    options.seed = seed;
    options.startUtcMs = startMs;
    options.utcOffsetSeconds = utcOffsetSeconds;
    options.log = false;
    return options;
}

// Plays `script` in a new game on `dataDir`; returns the state lines printed.
struct Played {
    Status status;
    std::vector<nlohmann::json> states;
    std::string errors;
};

Played Play(const std::filesystem::path& dataDir, const std::string& script, uint64_t seed = 1, int64_t startMs = kStartMs,
            std::optional<int> utcOffsetSeconds = std::nullopt) {
    std::ostringstream out, err;
    Played played;
    {
        HeadlessGame game(Options(dataDir, seed, startMs, utcOffsetSeconds), out, err);
        played.status = game.Start();
        if (played.status) {
            std::istringstream in(script);
            played.status = game.RunScript(in);
        }
    }
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '{') played.states.push_back(nlohmann::json::parse(line));
    }
    played.errors = err.str();
    return played;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The decrypted text of every save document.
std::map<std::string, nlohmann::json> ReadSaves(const std::filesystem::path& dataDir) {
    auto settings = Settings::Load(test::SourceDir() / "settings/nomlet.json");
    EXPECT_TRUE(settings.ok());
    auto cipher = SaveCipher::Create(*settings->GetString("save.aesKey"), *settings->GetString("save.aesIv"));
    EXPECT_TRUE(cipher.ok());
    SaveStore store(dataDir / "Doc", *cipher);
    std::map<std::string, nlohmann::json> docs;
    for (std::string_view key : SaveDocManager::kDocKeys) {
        auto text = store.ReadText(key);
        EXPECT_TRUE(text.ok()) << key;
        if (text && !text->empty()) docs[std::string(key)] = nlohmann::json::parse(*text);
    }
    return docs;
}

// FNV-1a over every save file's bytes, in key order.
uint64_t HashSaves(const std::filesystem::path& dataDir) {
    uint64_t hash = 1469598103934665603ull;
    for (std::string_view key : SaveDocManager::kDocKeys) {
        auto bytes = ReadWholeFile(dataDir / "Doc" / std::string(key));
        EXPECT_TRUE(bytes.ok()) << key;
        if (!bytes) continue;
        for (unsigned char c : *bytes) hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

const std::string kEatALittle = Repeat("tap eat\nwait 0.3\ntap chew\nwait 0.3\ntap digest\nwait 0.3\n", 40);

TEST(HeadlessGameTest, TappingAndWaitingEarnsGold) {
    test::TempDir dir;
    Played played = Play(dir.path(), "state\n" + kEatALittle + "wait 2\nstate\nquit\n");
    ASSERT_TRUE(played.status) << played.status.message();
    ASSERT_EQ(played.states.size(), 2u);
    EXPECT_EQ(played.states[0]["gold"], 0.0);
    EXPECT_GT(played.states[1]["gold"].get<double>(), 0.0);
    EXPECT_GT(played.states[1]["goldFoodCD"].get<int>(), 0) << "no bite was counted";
    EXPECT_NEAR(played.states[1]["time"].get<double>() - played.states[0]["time"].get<double>(), 40 * 0.9 + 2, 1e-6);
}

TEST(HeadlessGameTest, StateLineAndSaveFilesAgreeAfterQuit) {
    test::TempDir dir;
    Played played = Play(dir.path(), kEatALittle + "cheat gold 5000\nbuy bite\nbuy stomach\ncheat diamond 40\nwait 2\nstate\nquit\n");
    ASSERT_TRUE(played.status) << played.status.message();
    ASSERT_EQ(played.states.size(), 1u);
    const nlohmann::json& state = played.states[0];
    auto docs = ReadSaves(dir.path());
    EXPECT_EQ(docs["Game"].value("Gold", 0.0), state["gold"].get<double>());
    EXPECT_EQ(docs["Game"].value("Diamonds", 0), 40);
    EXPECT_EQ(docs["Game"].value("GoldFoodCD", 0), state["goldFoodCD"].get<int>());
    EXPECT_EQ(docs["Attribute"]["AttributeLv"], state["attributes"]);
    EXPECT_EQ(state["attributes"][0], 2);
    EXPECT_EQ(state["attributes"][6], 2);

    // The next start reads what the last one wrote.
    Played again = Play(dir.path(), "state\n");
    ASSERT_TRUE(again.status) << again.status.message();
    ASSERT_EQ(again.states.size(), 1u);
    EXPECT_EQ(again.states[0]["gold"], state["gold"]);
    EXPECT_EQ(again.states[0]["attributes"], state["attributes"]);
}

TEST(HeadlessGameTest, SameScriptAndSeedGiveTheSameDocuments) {
    // Chest draws make the seed matter; a challenge, a break and the gold food exercise the rest.
    const std::string script = "signin\ncheat diamond 600\nchest kitchen 20\nchest room 10\nmerge\nchallenge start\nwait 3.2\n" +
                               Repeat("tap eat\nwait 0.2\ntap chew\nwait 0.2\ntap digest\nwait 0.2\n", 60) +
                               "close ChallengeResultUI\naway 3600\nclose OfflineUI\ncheat gold 100000\nbuy bite\nbuy chew\n" +
                               kEatALittle + "state\nquit\n";
    test::TempDir first, second, other;
    Played a = Play(first.path(), script, 7);
    Played b = Play(second.path(), script, 7);
    Played c = Play(other.path(), script, 8);
    ASSERT_TRUE(a.status) << a.status.message();
    ASSERT_TRUE(b.status) << b.status.message();
    ASSERT_TRUE(c.status) << c.status.message();
    EXPECT_EQ(a.states, b.states);
    EXPECT_EQ(HashSaves(first.path()), HashSaves(second.path()));
    EXPECT_NE(HashSaves(first.path()), HashSaves(other.path())) << "the seed does not reach the chest draws";
}

TEST(HeadlessGameTest, BadLineIsAnErrorWithItsNumberAndNothingRuns) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"jump", "line 3: unknown command \"jump\""},
        {"tap nose", "line 3: tap: the button must be eat|chew|digest or 1 to 3, not \"nose\""},
        {"wait -1", "line 3: wait: SECONDS must be between 0"},
        {"wait soon", "line 3: wait: SECONDS must be a number"},
        {"buy wings", "line 3: buy: ATTRIBUTE must be bite|chew|"},
        {"cheat gold", "line 3: cheat: takes 2 arguments"},
        {"chest kitchen 5", "line 3: chest: must be advert, 1, 10 or 20"},
        {"platform next no/slash", "line 3: platform: a union id is 1 to 64 letters"},
        {"platform compliance soon", "line 3: platform: a compliance code is a number"},
        {"platform jump", "line 3: platform: must be next, confirm"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        Played played = Play(dir.path(), std::string("cheat gold 100\nwait 1\n") + c.line + "\nstate\n");
        ASSERT_FALSE(played.status) << c.line;
        EXPECT_NE(played.status.message().find(c.expected), std::string::npos) << played.status.message();
        EXPECT_TRUE(played.states.empty()) << c.line;
        // Nothing ran: the next start finds no gold and no time passed.
        Played after = Play(dir.path(), "state\n");
        ASSERT_EQ(after.states.size(), 1u);
        EXPECT_EQ(after.states[0]["gold"], 0.0) << c.line;
    }
}

TEST(HeadlessGameTest, RefusalsAreNotesAndTheScriptGoesOn) {
    test::TempDir dir;
    Played played = Play(dir.path(), "buy bite\nchest kitchen 1\nclose OfflineUI\nstate\n");
    ASSERT_TRUE(played.status) << played.status.message();
    ASSERT_EQ(played.states.size(), 1u);
    EXPECT_NE(played.errors.find("note: buy bite: not enough gold"), std::string::npos) << played.errors;
    EXPECT_NE(played.errors.find("note: not enough diamonds"), std::string::npos) << played.errors;
    EXPECT_NE(played.errors.find("note: no window OfflineUI is open"), std::string::npos) << played.errors;
    EXPECT_EQ(played.states[0]["attributes"][0], 1);
}

// Typed mode says first how to get help and how to leave; a script does not.
TEST(HeadlessGameTest, TypedModeShowsTheBannerFirst) {
    test::TempDir dir;
    std::ostringstream out, err;
    HeadlessGame game(Options(dir.path(), 1), out, err);
    ASSERT_TRUE(game.Start());
    std::istringstream in("buy nose\nstate\nquit\n");
    ASSERT_TRUE(game.RunInteractive(in));
    EXPECT_EQ(out.str().rfind(HeadlessGame::kBanner, 0), 0u) << out.str();
    EXPECT_NE(std::string(HeadlessGame::kBanner).find("\"help\""), std::string::npos);
    EXPECT_NE(std::string(HeadlessGame::kBanner).find("\"quit\""), std::string::npos);
    EXPECT_NE(err.str().find("line 1: buy: ATTRIBUTE"), std::string::npos) << err.str();
    EXPECT_TRUE(game.Quitted());
    EXPECT_EQ(Play(dir.path(), "state\n").errors.find("Nomlet, headless"), std::string::npos);
}

TEST(HeadlessGameTest, ComingBackAfterABreakOffersOfflineEarnings) {
    test::TempDir dir;
    // Offline earnings open with the food menu (module 2): win the first challenge first, and
    // put away the unlock screen that shows the new menu.
    Played played = Play(dir.path(), "cheat food\nwait 31\nclose UnlockUI\naway 7200\nstate\nclose OfflineUI\nstate\n");
    ASSERT_TRUE(played.status) << played.status.message();
    ASSERT_EQ(played.states.size(), 2u);
    EXPECT_EQ(played.states[0]["windows"], nlohmann::json::array({"OfflineUI"}));
    EXPECT_GT(played.states[1]["gold"].get<double>(), played.states[0]["gold"].get<double>());
    EXPECT_TRUE(played.states[1]["windows"].empty());
}

// A command that watches an advert returns once the advert has played its length (the setting
// of the stand-in network), as a player spends that time on it; then it pays, the ad coupon too.
TEST(HeadlessGameTest, WatchingAnAdvertTakesItsLengthBeforeItPays) {
    auto settings = Settings::Load(test::SourceDir() / "settings/nomlet.json");
    ASSERT_TRUE(settings.ok());
    auto length = settings->GetDouble(StandInAdNetwork::kLengthSetting);
    ASSERT_TRUE(length.ok());
    ASSERT_GT(*length, 1.0);
    struct Row {
        const char* command;
        const char* window; // what the reward opens, if anything
    } rows[] = {{"dailygold", "GoldResultUI"}, {"chest kitchen advert", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        test::TempDir dir;
        Played played = Play(dir.path(), std::string("state\n") + row.command + "\nstate\nwait 1\nstate\n");
        ASSERT_TRUE(played.status) << played.status.message();
        ASSERT_EQ(played.states.size(), 3u);
        const nlohmann::json& before = played.states[0];
        const nlohmann::json& after = played.states[1];
        const double took = after["time"].get<double>() - before["time"].get<double>();
        EXPECT_GE(took, *length);
        EXPECT_LT(took, *length + 4) << "more than the advert and a screen's opening and closing";
        EXPECT_EQ(after["adCoupons"].get<int>(), before["adCoupons"].get<int>() + 1) << played.errors;
        if (row.window) {
            EXPECT_EQ(played.states[2]["windows"], nlohmann::json::array({row.window}));
        }
    }
}

// The script decides the stand-in network's next advert: skipped (closed at once, unrewarded),
// watched, or its next load failing, which the next press finds as "no advert is ready".
TEST(HeadlessGameTest, TheScriptDecidesTheNextAdvert) {
    struct Row {
        const char* label;
        const char* script;
        int coupons;       // ad coupons at the end
        const char* note;  // what the run reports, if anything
        int totalAds;      // "total_ads" lines in the events file
    } rows[] = {
        {"skipped", "ad skip\ndailygold\n", 0, "the advert was closed before its reward", 1},
        {"skip taken back", "ad skip\nad watch\ndailygold\n", 1, nullptr, 1},
        {"a load fails",
         "ad fail\ndailygold\nwait 1\nclose GoldResultUI\nwait 0.2\nchest kitchen advert\nwait 0.2\nchest kitchen advert\n", 2,
         "no advert is ready", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        Played played = Play(dir.path(), std::string(row.script) + "state\n");
        ASSERT_TRUE(played.status) << played.status.message();
        ASSERT_EQ(played.states.size(), 1u);
        EXPECT_EQ(played.states[0]["adCoupons"].get<int>(), row.coupons) << played.errors;
        if (row.note) {
            EXPECT_NE(played.errors.find(row.note), std::string::npos) << played.errors;
        }
        auto events = ReadWholeFile(dir / "analytics.jsonl");
        ASSERT_TRUE(events) << events.message();
        int lines = 0;
        for (char c : *events) lines += c == '\n';
        EXPECT_EQ(lines, row.totalAds) << *events;
    }
}

// The sign-in day turns at the device's local midnight: two minutes before it in a zone eight
// hours east of UTC, the next day's diamonds come after a wait that changes no UTC day; at UTC the
// same wait stays within the day and a second claim is refused.
TEST(HeadlessGameTest, SignInTurnsAtTheLocalMidnight) {
    constexpr int64_t kLocalTwoToMidnight = 1772467080000; // 2026-03-02 15:58 UTC
    struct Row {
        const char* label;
        int utcOffsetSeconds;
        bool secondDayPays;
    } rows[] = {{"UTC+08:00, 23:58 local", 8 * 3600, true}, {"UTC, 15:58", 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        Played played = Play(dir.path(), "state\nsignin\nstate\nsignin\nwait 150\nsignin\nstate\n", 1, kLocalTwoToMidnight,
                             row.utcOffsetSeconds);
        ASSERT_TRUE(played.status) << played.status.message();
        ASSERT_EQ(played.states.size(), 3u);
        const int start = played.states[0]["diamonds"].get<int>();
        const int first = played.states[1]["diamonds"].get<int>();
        const int last = played.states[2]["diamonds"].get<int>();
        EXPECT_GT(first, start) << "the first day pays";
        EXPECT_NE(played.errors.find("already signed in today"), std::string::npos) << "the same day's second claim is refused: " << played.errors;
        EXPECT_EQ(last > first, row.secondDayPays) << played.errors;
    }
}

// Quitting and starting again later: the new run's first stamp of the offline date must not hide
// how long the player was away. Closing the offer pays it.
TEST(HeadlessGameTest, StartingAgainAfterABreakOffersOfflineEarnings) {
    struct Row {
        const char* label;
        int64_t restartAfterMs; // from the first start; the first run plays about 32 s
        bool offered;
    } rows[] = {{"three hours later", 3 * 3'600'000, true}, {"within the minimum time", 3 * 60'000, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        Played first = Play(dir.path(), "cheat food\nwait 31\nclose UnlockUI\nstate\nquit\n");
        ASSERT_TRUE(first.status) << first.status.message();
        Played again = Play(dir.path(), "wait 2\nstate\nclose OfflineUI\nstate\n", 1, kStartMs + row.restartAfterMs);
        ASSERT_TRUE(again.status) << again.status.message();
        ASSERT_EQ(again.states.size(), 2u);
        const double before = again.states[0]["gold"].get<double>();
        const double after = again.states[1]["gold"].get<double>();
        if (row.offered) {
            EXPECT_EQ(again.states[0]["windows"], nlohmann::json::array({"OfflineUI"}));
            // About three hours of the first food's gold per second, far more than two seconds of play.
            EXPECT_GT(after - before, 1000.0);
            EXPECT_TRUE(again.states[1]["windows"].empty());
        } else {
            EXPECT_TRUE(again.states[0]["windows"].empty());
            EXPECT_EQ(after, before);
            EXPECT_NE(again.errors.find("note: no window OfflineUI is open"), std::string::npos) << again.errors;
        }
    }
}

// Runs `script` in a running game: the state lines printed and the texts of the windows' trees.
struct Step {
    std::vector<nlohmann::json> states;
    std::string out, errors;
};

Step RunPart(HeadlessGame& game, std::ostringstream& out, std::ostringstream& err, const std::string& script) {
    out.str("");
    err.str("");
    std::istringstream in(script);
    Status ran = game.RunScript(in);
    EXPECT_TRUE(ran) << ran.message() << err.str();
    Step step{{}, out.str(), err.str()};
    std::istringstream lines(step.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '{') continue;
        nlohmann::json json = nlohmann::json::parse(line);
        if (json.contains("gold")) step.states.push_back(std::move(json)); // not a click's line
    }
    return step;
}

int CountEvents(const std::filesystem::path& dataDir, const std::string& event) {
    auto text = ReadWholeFile(dataDir / "analytics.jsonl");
    if (!text) return 0;
    int count = 0;
    for (size_t at = text->find("\"" + event + "\""); at != std::string::npos; at = text->find("\"" + event + "\"", at + 1)) ++count;
    return count;
}

// The currencies of the state line are those of the game document on disk.
void ExpectDocumentsAgree(const std::filesystem::path& dataDir, const nlohmann::json& state, int claims, int adsWatched) {
    std::map<std::string, nlohmann::json> docs = ReadSaves(dataDir);
    EXPECT_DOUBLE_EQ(docs["Game"].value("Gold", 0.0), state["gold"].get<double>());
    EXPECT_EQ(docs["Game"].value("Diamonds", 0), state["diamonds"].get<int>());
    EXPECT_EQ(docs["Game"].value("AdCoupon", 0), state["adCoupons"].get<int>());
    EXPECT_EQ(docs["SignIn"].value("DailyGoldClaimCount", 0), claims);
    EXPECT_EQ(docs["Achievement"].value("AdCount", 0), adsWatched);
    EXPECT_FALSE(docs["Game"].contains("PendingAd"));
    EXPECT_FALSE(docs["Game"].contains("GrantedDocs"));
}

// A player's session as a script plays it: the sign-in claimed in the first second, taps whose
// gold reaches the balance (and the label) as each coin lands, an advert watched for the daily
// gold, a second one whose game is killed after its reward, and a start two hours later (a later
// --now) that offers the offline earnings and pays them. The currencies, the documents and the
// events file agree at every step; the killed view is granted once.
TEST(HeadlessGameTest, ARewardSessionAcrossAKillAndTwoHoursAway) {
    test::TempDir dir;
    const std::filesystem::path data = dir / "data", killed = dir / "killed";
    const int64_t killedAtMs = kStartMs + 19 * 60'000; // about when the second advert pays
    double goldAtKill = 0;
    {
        std::ostringstream out, err;
        HeadlessGame game(Options(data, 1), out, err);
        ASSERT_TRUE(game.Start()) << err.str();

        // The sign-in, claimed at once.
        Step signIn = RunPart(game, out, err, "signin\nwait 2\nstate\n");
        ASSERT_EQ(signIn.states.size(), 1u);
        EXPECT_EQ(signIn.states[0]["diamonds"], 220);

        // Taps: the gold rises only as coins land, and the label shows the balance.
        Step taps = RunPart(game, out, err, "cheat food\nwait 1\nclose UnlockUI\n" +
                                                Repeat("tap eat\nwait 0.3\ntap chew\nwait 0.3\ntap digest\nwait 0.1\nstate\n", 30) +
                                                "wait 1\nstate\ntree MainUI\n");
        ASSERT_GE(taps.states.size(), 2u);
        double previous = taps.states[0]["gold"].get<double>();
        int landings = 0;
        for (size_t i = 1; i < taps.states.size(); ++i) {
            const double gold = taps.states[i]["gold"].get<double>();
            EXPECT_GE(gold, previous);
            if (gold > previous) {
                ++landings;
                EXPECT_LT(taps.states[i]["coinsInFlight"].get<int>(), taps.states[i - 1]["coinsInFlight"].get<int>() + 1)
                    << "gold came with a coin landing, at state " << i;
            }
            previous = gold;
        }
        EXPECT_GT(landings, 0) << taps.errors;
        const nlohmann::json& afterTaps = taps.states.back();
        EXPECT_EQ(afterTaps["coinsInFlight"], 0);
        EXPECT_NE(taps.out.find("GoldTxt \"" + Tools::AmountToString(afterTaps["gold"].get<double>()) + "\""), std::string::npos)
            << taps.out;

        // The daily gold for an advert: its coupon, then its gold when the result's coin lands.
        Step daily = RunPart(game, out, err, "dailygold\nwait 0.5\nstate\nclose GoldResultUI\nwait 1\nstate\n");
        ASSERT_EQ(daily.states.size(), 2u) << daily.errors;
        EXPECT_EQ(daily.states[0]["adCoupons"], 1);
        EXPECT_EQ(daily.states[0]["windows"], nlohmann::json::array({"GoldResultUI"}));
        const double dailyGold = daily.states[1]["gold"].get<double>() - daily.states[0]["gold"].get<double>();
        EXPECT_GT(dailyGold, 0);
        EXPECT_EQ(CountEvents(data, "total_ads"), 1);

        // The second advert, once the first one's cooldown is over: the game dies after its reward,
        // before the viewer closes it.
        Step second = RunPart(game, out, err, "wait 900\nclick MainUI:DailyGoldBtn\nwait 31\nstate\nwait 2\n");
        ASSERT_EQ(second.states.size(), 1u) << second.errors;
        EXPECT_EQ(second.states[0]["adCoupons"], 2);
        EXPECT_EQ(second.states[0]["windows"], nlohmann::json::array({"GoldResultUI", "AdvertUI"}))
            << "the reward's result waits under the advert, still on screen";
        goldAtKill = second.states[0]["gold"].get<double>();
        std::filesystem::copy(data, killed, std::filesystem::copy_options::recursive);
        ExpectDocumentsAgree(killed, second.states[0], 2, 2);
        EXPECT_EQ(CountEvents(killed, "total_ads"), 2);
        ASSERT_TRUE(game.Quit());
    }

    // Two hours later, from what the kill left.
    std::ostringstream out, err;
    HeadlessGame game(Options(killed, 1, killedAtMs + 2 * 3'600'000), out, err);
    ASSERT_TRUE(game.Start()) << err.str();
    Step back = RunPart(game, out, err, "wait 1\nstate\nclose GoldResultUI\nwait 1\nstate\ntree OfflineUI\nclose OfflineUI\nstate\n");
    ASSERT_EQ(back.states.size(), 3u) << back.errors;
    const nlohmann::json& offered = back.states[0];
    EXPECT_EQ(offered["adCoupons"], 2) << "the killed view is granted once, not twice, not never";
    EXPECT_EQ(offered["gold"].get<double>(), goldAtKill);
    std::vector<std::string> windows = offered["windows"].get<std::vector<std::string>>();
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (std::vector<std::string>{"GoldResultUI", "OfflineUI"})) << "its gold offered, and the earnings";
    EXPECT_GT(back.states[1]["gold"].get<double>(), offered["gold"].get<double>()) << "the second claim's gold";
    const double offline = back.states[2]["gold"].get<double>() - back.states[1]["gold"].get<double>();
    EXPECT_GT(offline, 1000.0) << "two hours of the food's gold per second";
    EXPECT_NE(back.out.find("GoldCount \"" + Tools::AmountToString(offline) + "\""), std::string::npos) << back.out;
    EXPECT_EQ(back.states[2]["windows"], nlohmann::json::array());
    EXPECT_EQ(CountEvents(killed, "total_ads"), 2) << "settling shows no advert";
    ASSERT_TRUE(game.Quit());
    ExpectDocumentsAgree(killed, back.states[2], 2, 2);
}

} // namespace
} // namespace nomlet

namespace nomlet {
namespace {

// A login of the TapTap button, as the login screen starts it: its dialog waits for the player,
// and the script answers for them.
TEST(HeadlessGameTest, TheScriptAnswersTheTapTapLoginAndItsCompliance) {
    test::TempDir dir;
    std::ostringstream out, err;
    HeadlessGame game(Options(dir.path(), 1), out, err);
    ASSERT_TRUE(game.Start()) << err.str();
    TapSDKManager& sdk = TapSDKManager::Instance();
    sdk.Init();
    std::string identity;
    sdk.Login([&](const std::string& id) { identity = id; }, nullptr);
    std::istringstream in("wait 0.2\nwindows\nplatform state\nplatform next player_7\nwait 0.2\nplatform state\n"
                          "platform report 1100\nplatform report 1001\nplatform state\n");
    Status ran = game.RunScript(in);
    ASSERT_TRUE(ran) << ran.message() << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("BlockRaycast: TapLoginUICtrl"), std::string::npos) << text;
    std::vector<nlohmann::json> states;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '{') states.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(states.size(), 3u) << text;
    EXPECT_TRUE(states[0]["loginWaiting"]);
    EXPECT_FALSE(states[1]["loginWaiting"]);
    EXPECT_EQ(states[1]["account"], "player_7");
    EXPECT_TRUE(identity.starts_with("tap1.player_7.")) << identity;
    // 1001 (switch account) logs the account out.
    EXPECT_TRUE(states[2]["account"].is_null());
    EXPECT_EQ(sdk.checkResult, -1);
}

TEST(HeadlessGameUITest, OpenClickTreeAndCloseAWindowLikeAFinger) {
    test::TempDir dir;
    std::ostringstream out, err;
    HeadlessGame game(Options(dir.path(), 1), out, err);
    ASSERT_TRUE(game.Start()) << err.str();
    std::istringstream in("gallery\nwait 0.2\nwindows\nclick Panel/AddBtn\nclick GalleryUICtrl:Panel/AddBtn\n"
                          "tree GalleryUICtrl\nclick Panel/CloseBtn\nwait 0.1\nwindows\n");
    Status ran = game.RunScript(in);
    ASSERT_TRUE(ran) << ran.message() << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("Normal: GalleryUICtrl\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"clicked\":\"UIRoot/Normal/GalleryUI/Panel/AddBtn\""), std::string::npos) << text;
    EXPECT_NE(text.find("Count \"2\""), std::string::npos) << text; // two taps reached the button
    // Closed: the last listing has no window left.
    EXPECT_EQ(text.rfind("Normal: GalleryUICtrl"), text.find("Normal: GalleryUICtrl")) << text;

    std::istringstream missing("click Panel/NoSuchBtn\n");
    Status failed = game.RunScript(missing);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.message().find("line 1:"), std::string::npos) << failed.message();
}

} // namespace
} // namespace nomlet
