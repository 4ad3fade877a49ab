#pragma once
// One entry of a leaderboard: the member, its score, its display name and head icon, its rank.

#include <cstdint>
#include <optional>
#include <string>

namespace nomlet::protocol {

struct LeaderboardMemberInfo {
    struct ExtraInfo {
        std::string name; // display name
        std::string url;  // head icon id in decimal
        template <typename Self, typename Visit>
        static void Fields(Self& self, Visit& visit) {
            visit("name", self.name);
            visit("url", self.url);
        }
    };

    std::string member;
    float score = 0;
    std::optional<ExtraInfo> extra;
    int32_t rank = 0;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("member", self.member);
        visit("score", self.score);
        visit("extra", self.extra);
        visit("rank", self.rank);
    }
};

} // namespace nomlet::protocol
