#pragma once
// How the balance bot plays: a profile (tap rate, sessions, what it spends) and the strategy that
// plays it through the game's own screens (ScreenPlayer), as a player would. Within a session it
// taps the button the pipeline needs at the profile's rate; about once a second it closes the
// windows waiting for it, signs in, claims achievements, watches the adverts on offer, shops with
// ad coupons, opens the chests it can pay for (the kind whose two equipment types lag behind),
// merges and wears its best items, moves to the next age, serves the charged gold food, takes the
// challenge when it expects to win it, and buys the attribute level with the best payback (gold
// per second gained per gold spent). Between sessions it is away. Every action is a tap on a
// screen's button by its name (ScreenPlayer::PressIn), never a call into the screens' handlers;
// a button that is missing, unwired or changed nothing is logged as an error, once.
//
// Its own randomness (tap timing) comes from a generator seeded from the game's seed, so a run
// repeats exactly. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "headless/BotReport.h"

namespace nomlet {

class HeadlessGame;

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

class BotStrategy {
public:
    BotStrategy() = delete;

    // Plays the started `game` for `seconds` of game clock (breaks included) from `startMs` and
    // fills `report`.
    static void Play(HeadlessGame& game, const BotProfile& profile, uint64_t seed, int64_t startMs, double seconds, BotReport& report);
};

} // namespace nomlet
