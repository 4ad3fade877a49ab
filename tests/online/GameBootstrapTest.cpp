// The bootstrap's device clock: the start time and the device's zone it is given, and what the
// zone does to the daily resets and the stored times of a whole game on the shipped data.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "online/GameBootstrap.h"
#include "save/PlayerDoc.h"
#include "save/SaveCipher.h"
#include "save/SaveDocManager.h"
#include "save/SaveStore.h"
#include "save/SignInDoc.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// No start time is set here, which leaves the game on the system clock; tests that need a certain
// instant set startUtcMs themselves.
GameOptions Options(const std::filesystem::path& dataDir) {
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dataDir;
    options.log = false;
    return options;
}

// The decrypted text of every save document.
std::map<std::string, nlohmann::json> ReadSaves(const std::filesystem::path& dataDir) {
    // The key and IV come from the settings file in the source tree, so the documents can be read
    // without a running game. Call this after Shutdown, when the writes are done.
    auto settings = Settings::Load(test::SourceDir() / "settings/nomlet.json");
    EXPECT_TRUE(settings.ok());
    auto cipher = SaveCipher::Create(*settings->GetString("save.aesKey"), *settings->GetString("save.aesIv"));
    EXPECT_TRUE(cipher.ok());
    SaveStore store(dataDir / "Doc", *cipher);
    std::map<std::string, nlohmann::json> docs;
    for (std::string_view key : SaveDocManager::kDocKeys) {
        auto text = store.ReadText(key);
        // A document that is unreadable or empty gets no entry, so callers check count() before
        // at().
        if (text && !text->empty()) docs[std::string(key)] = nlohmann::json::parse(*text);
    }
    return docs;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size is compared first because the unsigned subtraction would wrap for a text shorter
    // than the tail. An empty text therefore gives false for a tail such as "+08:00".
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(GameBootstrapTest, ParseStartTimeTakesMillisecondsOrUtcTextWithinTheDatesTheGameCanShow) {
    EXPECT_EQ(*ParseStartTime("1780329540000"), 1780329540000);
    EXPECT_EQ(*ParseStartTime("2026-06-01T15:59:00Z"), 1780329540000);
    EXPECT_EQ(*ParseStartTime("0"), 0);
    // The last millisecond accepted; one more, 253402300800000, opens the list of refused values
    // below.
    EXPECT_EQ(*ParseStartTime("253402300799999"), 253402300799999); // 9999-12-31T23:59:59.999Z
    // Besides values out of range, this covers a number too long for 64 bits, a time without the
    // Z, one with another offset, and a day that does not exist.
    for (const char* bad : {"253402300800000", "999999999999999", "99999999999999999999999999", "-5", "",
                            "2026-06-01T15:59:00", "2026-06-01T15:59:00+08:00", "2026-02-30T00:00:00Z", "soon"}) {
        auto parsed = ParseStartTime(bad);
        EXPECT_FALSE(parsed.ok()) << bad;
        if (!parsed.ok()) {
            // The refused text must appear in quotes, even the empty one, which shows as "".
            EXPECT_NE(parsed.message().find(std::string("\"") + bad + "\""), std::string::npos) << parsed.message();
        }
    }
}

// Two sign-ins a couple of minutes apart around the device's midnight: a day apart in the device's
// zone however far it lies from UTC, and the stored times carry that zone's offset.
TEST(GameBootstrapTest, DailyResetsFollowTheDevicesMidnightAndStoredTimesCarryItsOffset) {
    struct Row {
        const char* label;
        int64_t startUtcMs;                 // 23:59 on the device's clock
        // A row sets either the offset or the zone; setting both stops the start.
        std::optional<int> utcOffsetSeconds;
        std::optional<std::string> timeZone;
        const char* storedOffset;
        bool secondIsANewDay;
    };
    // In the first row 15:59 UTC plus 8 hours is 23:59 on 1 June. In the second 05:29 UTC on 2
    // June minus 5:30 is again 23:59 on 1 June, and in the third 21:59 UTC plus the two hours of
    // Berlin's summer time gives the same.
    const Row rows[] = {
        {"UTC+08:00", *ParseStartTime("2026-06-01T15:59:00Z"), 8 * 3600, std::nullopt, "+08:00", true},
        {"UTC-05:30", *ParseStartTime("2026-06-02T05:29:00Z"), -(5 * 3600 + 30 * 60), std::nullopt, "-05:30", true},
        {"Europe/Berlin in summer", *ParseStartTime("2026-06-01T21:59:00Z"), std::nullopt, "Europe/Berlin", "+02:00", true},
        // The same instants as the first row on a device at UTC: mid-afternoon, one day.
        {"UTC, same instants", *ParseStartTime("2026-06-01T15:59:00Z"), 0, std::nullopt, "+00:00", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        GameOptions options = Options(dir.path());
        options.startUtcMs = row.startUtcMs;
        options.utcOffsetSeconds = row.utcOffsetSeconds;
        options.timeZone = row.timeZone;
        {
            GameBootstrap game(options);
            ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
            ASSERT_NE(game.engine().ManualDevice(), nullptr) << "a start time gives the manual clock";
            SignInDoc& signIn = SignInDoc::Doc();
            ASSERT_FALSE(signIn.IsSignInToday());
            signIn.SignIn();
            EXPECT_TRUE(signIn.IsSignInToday());
            // 3600 frames at 30 a second are two minutes, which takes the clock from 23:59 to
            // 00:01, or from 15:59 to 16:01 in the last row.
            for (int frame = 0; frame < 2 * 60 * 30; ++frame) game.StepFrame();
            EXPECT_EQ(!signIn.IsSignInToday(), row.secondIsANewDay);
            // Signs in again only on a new day, so the index reaches 2 there and stays 1 in the
            // last row.
            if (!signIn.IsSignInToday()) signIn.SignIn();
            EXPECT_EQ(signIn.Index(), row.secondIsANewDay ? 2 : 1);
            const DateTime login = PlayerDoc::Doc().LoginTime();
            // Hour 0 shows that the login time was taken anew after midnight. In the last row it
            // is still 15 although the clock has passed 16:00, so without a change of day the
            // login time stays that of the start.
            EXPECT_EQ(login.Hour(), row.secondIsANewDay ? 0 : 15) << login.ToString();
            ASSERT_TRUE(game.Shutdown().ok());
        }
        const auto docs = ReadSaves(dir.path());
        ASSERT_TRUE(docs.count("SignIn") && docs.count("Player") && docs.count("Offline"));
        // Only the tail of each stored time is compared. A missing field reads as an empty text
        // and so fails the check. The first entry spells out std::pair because the list's type
        // cannot be deduced from bare braces.
        for (const auto& [doc, field] : {std::pair{"SignIn", "TimeStamp"}, {"Player", "LoginTime"}, {"Offline", "OfflineDate"}}) {
            const std::string stored = docs.at(doc).value(field, "");
            EXPECT_TRUE(EndsWith(stored, row.storedOffset)) << doc << "." << field << " = " << stored;
        }
    }
}

TEST(GameBootstrapTest, WithoutAStartTimeTheDeviceClockIsTheSystemClock) {
    test::TempDir dir;
    GameBootstrap game(Options(dir.path()));
    ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
    EXPECT_EQ(game.engine().ManualDevice(), nullptr);
    const int64_t system = SystemDeviceClock().UtcNowMs();
    // The two clocks are read one after the other, so they may differ slightly; five seconds
    // leaves room for a slow machine.
    EXPECT_LE(std::abs(game.engine().Device().UtcNowMs() - system), 5'000);
    ASSERT_TRUE(game.Shutdown().ok());
}

TEST(GameBootstrapTest, BadZoneSettingsStopTheStartWithTheReason) {
    struct Row {
        std::optional<int> offset;
        std::optional<std::string> zone;
        const char* says;
    };
    // The first two rows each hold one bad value: an offset of 15 hours, and a zone name that does
    // not exist and must be repeated in the message. The third is refused for the combination.
    const Row rows[] = {
        {15 * 3600, std::nullopt, "UTC offset"},
        {std::nullopt, "Atlantis/Capital", "Atlantis/Capital"},
        {3600, "Europe/Berlin", "exclude each other"},
    };
    for (const Row& row : rows) {
        test::TempDir dir;
        GameOptions options = Options(dir.path());
        // Zero is a valid start time, the epoch itself, so the failure can come only from the zone
        // settings.
        options.startUtcMs = 0;
        options.utcOffsetSeconds = row.offset;
        options.timeZone = row.zone;
        GameBootstrap game(options);
        // The constructor takes the bad settings without complaint; the reason arrives in the
        // status of Start.
        Status started = game.Start(nullptr, nullptr);
        ASSERT_FALSE(started.ok()) << row.says;
        EXPECT_NE(started.message().find(row.says), std::string::npos) << started.message();
    }
}

} // namespace
} // namespace nomlet
