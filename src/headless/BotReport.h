#pragma once
// What a balance bot run found: when each age and food was reached (beside the designers'
// curve), samples of the progression every 10 minutes of play, the longest wait for an
// affordable upgrade and totals; as a table for people and as CSV.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "headless/BotCurve.h"

namespace nomlet {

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
    double playGold = 0; // gold earned while playing: eating, challenges, the daily gold (offline apart)
    std::vector<CurvePoint> curve; // the reference curve of the profile, when known

    // The human-readable report: ages (against the curve), foods, gold per minute, waits.
    std::string Table() const;
    // The samples, one row each, with a header.
    std::string Csv() const;
    Status WriteCsv(const std::filesystem::path& file) const;

    // How far each reached age lies from the curve: (age, actual / target) for day targets by
    // the middle of the day range, for minute targets by minutes. Ages the run did not reach but
    // whose target lies within the run come out as (age, run length / target) marked unreached.
    //
    // The tolerance the designers hold the data to: within 5 minutes of a minute target (the
    // first hour of play), within 25 % of a day target (from 0.75 x its first day to 1.25 x its
    // last day); an age not reached by then is outside.
    struct Deviation {
        int age = 0;
        double ratio = 1;
        bool reached = true;
        bool withinTolerance = true;
        std::string actual, target;
    };
    static constexpr double kToleranceMinutes = 5;
    static constexpr double kToleranceShare = 0.25;
    std::vector<Deviation> CurveDeviations() const;
};

} // namespace nomlet
