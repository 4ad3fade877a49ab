/*
 * Declares a request and its answer, each listing its JSON member names once in Fields.
 * MessageWriter and MessageReader walk that same list, so a renamed member changes both directions
 * together.
 */
#pragma once
// Posting the player's score to a leaderboard, and the boards that took it.

#include <optional>
#include <string>
#include <vector>

#include "protocol/KXResBase.h"
#include "protocol/LeaderboardMemberInfo.h"

namespace nomlet::protocol {

struct PushLeaderboardReq {
    std::string name; // leaderboard id
    // When unset, the member is left out of the request altogether.
    std::optional<LeaderboardMemberInfo> data;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("name", self.name);
        visit("data", self.data);
    }
};

struct PushLeaderboardRes : KXResBase {
    struct LeaderboardInfo {
        std::string name;
        std::string period;
        std::string order;
        std::string post_time;
        std::string status;

        template <typename Self, typename Visit>
        static void Fields(Self& self, Visit& visit) {
            visit("name", self.name);
            visit("period", self.period);
            visit("order", self.order);
            visit("post_time", self.post_time);
            visit("status", self.status);
        }
    };

    // Stays empty when the answer's member is absent or null; one malformed entry makes the whole
    // answer fail to read.
    std::vector<LeaderboardInfo> leaderboard;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        // Without this call, the fields the base lists would be neither written nor read.
        KXResBase::Fields(self, visit);
        visit("leaderboard", self.leaderboard);
    }
};

} // namespace nomlet::protocol
