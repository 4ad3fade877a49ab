#pragma once
// The balance bot: plays the headless game as a player would, through the same rules, controller
// and stand-in screens, and reports how the game progresses: when each age and food is reached,
// the gold earned per minute over time, and the longest wait for an affordable upgrade. Designers
// use it to hold data/tables/ to the curve written in data/tables/README.md.
//
// A profile says how the player plays: how fast it taps, how long its sessions are and when they
// fall in the day, and what it spends. Within a session the bot taps the button the pipeline
// needs at its tap rate, and about once a second closes windows, signs in, watches the adverts on
// offer, shops with ad coupons, opens the chests it can pay for (the kind whose slots lag
// behind), merges and wears its best items, moves to the next age when it can, serves the charged
// gold food, takes the challenge when it expects to win it, and buys the attribute level with the
// best payback. Between sessions it is away: the clock moves on and the game offers the offline
// earnings when it comes back.
//
// The bot draws its own randomness (tap timing) from a generator seeded from the game's seed,
// so a run repeats exactly. It plays in a fresh temporary data folder unless one is given.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "online/GameBootstrap.h"

namespace nomlet {

struct BotProfile {
    std::string name;
    double tapsPerSecond = 5;
    double firstSessionMinutes = 120;
    double sessionMinutes = 20;
    std::vector<double> sessionHours; // local clock hours at which the day's sessions start
    bool watchesAdverts = true;
    bool shops = true;          // automatic eating and diamond packages for ad coupons
    bool buysChests = true;     // spends diamonds on chests
};

// One point of the reference curve: when an age should be reached.
struct CurvePoint {
    int age = 0;
    // Either play minutes (the first hour of the game) or a calendar day range (day 1 is the first).
    std::optional<double> playMinutes;
    int dayFrom = 0, dayTo = 0;
};

struct BotSample {
    double time = 0;       // seconds since the start, breaks included
    double playTime = 0;   // seconds played
    int age = 0;
    int unlockFood = 0;
    int attributeLevels = 0; // sum of the seven bought attributes
    double gold = 0;
    double goldPerMinute = 0; // earned by playing (offline earnings apart) per minute of play since the
                              // previous sample; NaN without play
    int diamonds = 0;
    int adCoupons = 0;
};

struct BotMilestone {
    double time = 0;     // seconds since the start
    double playTime = 0; // seconds played
    int day = 1;         // calendar day (1 is the first)
};

class BotReport {
public:
    std::string profile;
    double seconds = 0;
    uint64_t seed = 0;
    int endDay = 1; // the calendar day the run ended on
    std::vector<BotSample> samples;
    std::map<int, BotMilestone> ages;  // age -> when reached (age 1 at the start)
    std::map<int, BotMilestone> foods; // unlocked food level -> when reached
    double longestWait = 0;            // play seconds waiting for the next upgrade to be affordable
    double longestWaitAt = 0;          // play seconds when that wait ended (or the run did)
    std::string longestWaitFor;        // the upgrade waited for
    int upgradesBought = 0;
    int challengesWon = 0;
    int challengesLost = 0;
    int chestsOpened = 0;
    int advertsWatched = 0;
    double offlineGold = 0;
    std::vector<CurvePoint> curve; // the reference curve of the profile, when known

    // The human-readable report: ages (against the curve), foods, gold per minute, waits.
    std::string Table() const;
    // The samples, one row each, with a header.
    std::string Csv() const;
    Status WriteCsv(const std::filesystem::path& file) const;

    // How far each reached age lies from the curve: (age, actual / target) for day targets by
    // the middle of the day range, for minute targets by minutes. Ages the run did not reach but
    // whose target lies within the run come out as (age, run length / target) marked unreached.
    struct Deviation {
        int age = 0;
        double ratio = 1;
        bool reached = true;
        std::string actual, target;
    };
    std::vector<Deviation> CurveDeviations() const;
};

class BalanceBot {
public:
    static Result<BotProfile> FindProfile(std::string_view name);
    static std::string ProfileNames(); // "active|casual"

    // The intended curve of a profile from data/tables/README.md ("active" and "casual" columns).
    static Result<std::vector<CurvePoint>> ReadCurve(const std::filesystem::path& readme, std::string_view profile);

    BalanceBot(GameOptions options, BotProfile profile);

    // Plays for `seconds` of game clock (breaks included) from a fresh game, unless the options
    // name a data folder, and reports. The curve is read from `curveFile` when given.
    Result<BotReport> Run(double seconds, const std::optional<std::filesystem::path>& curveFile = std::nullopt);

private:
    GameOptions options_;
    BotProfile profile_;
};

} // namespace nomlet
