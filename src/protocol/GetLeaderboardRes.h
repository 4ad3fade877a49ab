/*
 * Two records that describe themselves through a static Fields template, which hands a visitor
 * each member together with its name on the wire. One list therefore serves any visitor, whether
 * it reads the members or fills them.
 */
#pragma once
// Reading a leaderboard: a rank range (and the entries around the player) asked for, and the
// board's entries with the player's own rank.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/KXResBase.h"
#include "protocol/LeaderboardMemberInfo.h"

namespace nomlet::protocol {

struct GetLeaderboardReq {
    std::string name; // leaderboard id
    int32_t around = 0;
    int32_t from = 0; // first rank
    int32_t to = 0;   // last rank

    // Self is deduced, so the same body accepts a const record and a mutable one. A member left
    // out here stays invisible to visitors.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("name", self.name);
        visit("around", self.around);
        visit("from", self.from);
        visit("to", self.to);
    }
};

struct GetLeaderboardRes : KXResBase {
    struct LeaderboardInfo {
        std::vector<LeaderboardMemberInfo> around_data;
        std::vector<LeaderboardMemberInfo> rank_data;
        std::string name;
        int32_t self_rank = 0;
        std::string period;
        std::string order;
        std::string request_time;
        int32_t elapsed_seconds = 0;

        template <typename Self, typename Visit>
        static void Fields(Self& self, Visit& visit) {
            visit("around_data", self.around_data);
            visit("rank_data", self.rank_data);
            visit("name", self.name);
            visit("self_rank", self.self_rank);
            visit("period", self.period);
            visit("order", self.order);
            visit("request_time", self.request_time);
            visit("elapsed_seconds", self.elapsed_seconds);
        }
    };

    // Empty when no board was filled in, which differs from a board whose lists are empty; test it
    // before reading.
    std::optional<LeaderboardInfo> leaderboard;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        // This Fields hides the base's, so without the call the error member would not be visited.
        KXResBase::Fields(self, visit);
        visit("leaderboard", self.leaderboard);
    }
};

} // namespace nomlet::protocol
